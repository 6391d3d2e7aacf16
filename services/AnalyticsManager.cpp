/*
 * Turns the game's reports into calls on three service layers, which all write through the one
 * m_recorder. A level report first passes LevelFilt, then goes out as an event named after the
 * level, with the outcome in its label. Begin, complete and fail also reach the level-reporting
 * SDK; lose and continue are sent as events alone. The settings are resolved on first need and
 * then kept, so SetSettings must come before Init to change the app id that Init passes on.
 */
#include "services/AnalyticsManager.h"

#include "shell/DebugLog.h"

namespace {

// The player as the services keep them: the ticket is the name, and the rest is fixed because the game
// asks the player for none of it.
TalkingDataProfile ProfileOf(std::string_view uuid) {
    TalkingDataProfile profile;
    profile.name = std::string(uuid);
    profile.type = TalkingDataProfile::Type::Registered;
    profile.gender = TalkingDataProfile::Gender::Male;
    profile.age = 18;
    return profile;
}

// The member name, as the labels carry it; a value outside the enumeration shows as its number.
std::string FailReasonName(GameFailReason reason) {
    // With no default case here, a compiler's switch warning can point out a member added to
    // GameFailReason but not named.
    switch (reason) {
    case GameFailReason::Dead: return "Dead";
    case GameFailReason::OutOfSpace: return "OutOfSpace";
    case GameFailReason::TimeUp: return "TimeUp";
    case GameFailReason::OutOfMoves: return "OutOfMoves";
    case GameFailReason::Boom: return "Boom";
    case GameFailReason::MAX: return "MAX";
    }
    return std::to_string(static_cast<int>(reason));
}

std::string LevelEventId(int level) { return "level" + std::to_string(level); }

}  // namespace

void AnalyticsManager::SetSettings(AnalyticsSettings settings) {
    // Checked before it is stored, so m_settings holds only values of the right form.
    settings.Check("the settings given to AnalyticsManager");
    m_settings = std::move(settings);
}

const AnalyticsSettings& AnalyticsManager::Settings() {
    // Loads once, for whichever of Init and Register asks first; later changes to the environment
    // go unseen. The reference returned points into m_settings, so a later SetSettings changes
    // what it shows.
    if (!m_settings) m_settings = AnalyticsSettings::Load();
    return *m_settings;
}

void AnalyticsManager::Init() {
    if (m_inited) {
        DebugLog::LogWarning("Init: already initialised", LogModule);
        return;
    }
    DebugLog::Log("AnalyticsManager.Init", LogModule);
    const AnalyticsSettings& settings = Settings();
    m_talkingData.SetBackgroundTracking(true);
    m_talkingData.Init(settings.talkingDataAppId, AnalyticsSettings::TalkingDataChannel);
    // Added before Init, so a ready signal raised during Init would still find its listener.
    m_levelReport.AddReadyListener([] { DebugLog::Log("level report SDK ready", LogModule); });
    m_levelReport.Init();
    m_inited = true;
}

void AnalyticsManager::Login(std::string_view uuid) {
    DebugLog::Log("Login:" + std::string(uuid), LogModule);
    // Copied, because the view may not outlive the call; a second login replaces the ticket.
    m_ticket = std::string(uuid);
    m_talkingData.OnLogin(uuid, ProfileOf(uuid));
}

void AnalyticsManager::Register(std::string_view uuid) {
    DebugLog::Log("Register:" + std::string(uuid), LogModule);
    m_talkingData.OnRegister(uuid, ProfileOf(uuid), Settings().invitationCode);
    m_talkingData.CreateRole(uuid);
}

void AnalyticsManager::Event(std::string_view eventId) {
    DebugLog::Log("Event:" + std::string(eventId), LogModule);
    m_engineAnalytics.CustomEvent(eventId);
    // TalkingData gets the id again as a parameter, while the engine's analytics gets the bare
    // event.
    m_talkingData.OnEvent(eventId, {{"eventId", std::string(eventId)}});
}

void AnalyticsManager::Event(std::string_view eventId, std::string_view label) {
    DebugLog::Log("Event:" + std::string(eventId) + " label:" + std::string(label), LogModule);
    const AnalyticsParams params{{"label", std::string(label)}};
    m_engineAnalytics.CustomEvent(eventId, params);
    m_talkingData.OnEvent(eventId, params);
}

// Unlike the two overloads above, this one writes no debug log line.
void AnalyticsManager::Event(std::string_view eventId, const Attributes& attributes) {
    m_engineAnalytics.CustomEvent(eventId, attributes);
    m_talkingData.OnEvent(eventId, attributes);
}

// Each bound belongs to the band below it: 100 is tested by 5 and 200 by 10. So 25 is reported and
// 26 is not, 110 is and 105 is not, 600 is and 550 is not. Zero and negative levels pass the first
// test.
bool AnalyticsManager::LevelFilt(int level) {
    if (level <= 20) return true;
    if (level <= 100) return level % 5 == 0;
    if (level <= 200) return level % 10 == 0;
    if (level <= 500) return level % 50 == 0;
    return level % 100 == 0;
}

void AnalyticsManager::LevelEvent(int level, const std::string& label) { Event(LevelEventId(level), label); }

void AnalyticsManager::OnLevelBegin(int level, std::string_view /*uuid*/) {
    if (!LevelFilt(level)) return;
    LevelEvent(level, "-begin");
    m_levelReport.LevelStarted(LevelReportSdk::LevelType::Regular, level, std::nullopt, "");
}

void AnalyticsManager::OnLevelComplete(int level, int iStar, std::string_view uuid) {
    if (!LevelFilt(level)) return;
    // Level 25 with three stars gives a level pass for "25", then the event "level25" with label
    // "-pass-star:3", then the SDK's completion.
    m_talkingData.OnLevelPass(uuid, std::to_string(level));
    LevelEvent(level, "-pass-star:" + std::to_string(iStar));
    m_levelReport.LevelCompleted(LevelReportSdk::LevelType::Regular, level, std::nullopt, "");
}

void AnalyticsManager::OnLevelFail(int level, std::string_view strFailReason) {
    if (!LevelFilt(level)) return;
    // The reason is the caller's own text, put in the label unchanged, whereas lose and continue
    // name a GameFailReason.
    LevelEvent(level, "-fail-" + std::string(strFailReason));
    m_levelReport.LevelFailed(LevelReportSdk::LevelType::Regular, level, std::nullopt, "");
}

void AnalyticsManager::OnLevelLose(int level, GameFailReason reason) {
    if (!LevelFilt(level)) return;
    LevelEvent(level, "-lose-" + FailReasonName(reason));
}

void AnalyticsManager::OnLevelContinue(int level, GameFailReason reason) {
    if (!LevelFilt(level)) return;
    LevelEvent(level, "-continue-" + FailReasonName(reason));
}

void AnalyticsManager::ProfileSignIn(std::string_view) {}
void AnalyticsManager::SetAccount(std::string_view) {}
void AnalyticsManager::SetLevel(int) {}
void AnalyticsManager::SetAccountName(std::string_view) {}
void AnalyticsManager::SetGameServer(std::string_view) {}
void AnalyticsManager::SetAccountType(int) {}

void AnalyticsManager::OnAwake() {
    m_accepted = true;
    // Until this runs, the recorder writes each line straight to the file.
    m_recorder.SetBatching(true);
}

void AnalyticsManager::OnDestroy() {
    // Pausing comes before the flush, so the line it records goes out in the same write.
    if (m_accepted) m_talkingData.OnPause();
    m_recorder.Flush();
}
