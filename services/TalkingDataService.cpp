/*
 * Turns each call into one recorder line: OnEvent writes an event, the others write calls with
 * their arguments as fields. Login and registration share a helper that nests the profile under
 * one key. The only state kept here is the flag Init sets; the other methods do not check it, so
 * they record before Init as well.
 */
#include "services/TalkingDataService.h"

namespace {

const char* TypeName(TalkingDataProfile::Type type) {
    return type == TalkingDataProfile::Type::Registered ? "registered" : "anonymous";
}

const char* GenderName(TalkingDataProfile::Gender gender) {
    switch (gender) {
    case TalkingDataProfile::Gender::Male: return "male";
    case TalkingDataProfile::Gender::Female: return "female";
    // Unknown shares the return below with a value outside the enum, so a string comes back in
    // every case. Without a default label, compilers can warn when a new enumerator is not handled
    // here.
    case TalkingDataProfile::Gender::Unknown: break;
    }
    return "unknown";
}

AnalyticsRecorder::Fields ProfileFields(const TalkingDataProfile& profile) {
    AnalyticsRecorder::Fields fields;
    fields["name"] = profile.name;
    fields["type"] = TypeName(profile.type);
    fields["gender"] = GenderName(profile.gender);
    // Written as it stands, so a profile whose age was never set shows 0.
    fields["age"] = profile.age;
    return fields;
}

}  // namespace

void TalkingDataService::SetBackgroundTracking(bool on) {
    m_recorder.Write(ServiceName, "call", "backgroundTracking", {{"enabled", on}});
}

void TalkingDataService::Init(std::string_view appId, std::string_view channel) {
    m_inited = true;
    m_recorder.Write(ServiceName, "call", "init", {{"appId", appId}, {"channel", channel}});
}

void TalkingDataService::OnEvent(std::string_view eventId, const AnalyticsParams& params) {
    m_recorder.Write(ServiceName, "event", eventId, {{"params", params}});
}

void TalkingDataService::OnLogin(std::string_view account, const TalkingDataProfile& profile) {
    m_recorder.Write(ServiceName, "call", "login", {{"account", account}, {"profile", ProfileFields(profile)}});
}

void TalkingDataService::OnRegister(std::string_view account, const TalkingDataProfile& profile,
                                    std::string_view invitationCode) {
    m_recorder.Write(ServiceName, "call", "register",
                     {{"account", account}, {"profile", ProfileFields(profile)}, {"invitationCode", invitationCode}});
}

void TalkingDataService::CreateRole(std::string_view name) {
    m_recorder.Write(ServiceName, "call", "createRole", {{"role", name}});
}

void TalkingDataService::OnLevelPass(std::string_view account, std::string_view levelId) {
    m_recorder.Write(ServiceName, "call", "levelPass", {{"account", account}, {"level", levelId}});
}

void TalkingDataService::OnPause() { m_recorder.Write(ServiceName, "call", "pause"); }
