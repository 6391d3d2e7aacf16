// TalkingData as the game uses it: background tracking, start-up with the app id and the channel,
// events with a parameter map, the player's profile at login and registration (with the invitation
// code), role creation, level pass and the pause notification. The service is not part of this build;
// this layer records each call it is sent (service "talkingdata", see AnalyticsRecorder) and keeps the
// little state a caller can ask about.
#pragma once

#include "services/AnalyticsRecorder.h"

#include <string>
#include <string_view>

// The player as the service keeps them.
struct TalkingDataProfile {
    enum class Type { Anonymous, Registered };
    enum class Gender { Unknown, Male, Female };

    std::string name;
    Type type = Type::Anonymous;
    Gender gender = Gender::Unknown;
    int age = 0;
};

class TalkingDataService {
public:
    static constexpr std::string_view ServiceName = "talkingdata";

    explicit TalkingDataService(AnalyticsRecorder& recorder) : m_recorder(recorder) {}

    // Whether the service goes on counting the session while the game is in the background.
    void SetBackgroundTracking(bool on);
    void Init(std::string_view appId, std::string_view channel);
    bool IsInited() const { return m_inited; }

    void OnEvent(std::string_view eventId, const AnalyticsParams& params);
    void OnLogin(std::string_view account, const TalkingDataProfile& profile);
    void OnRegister(std::string_view account, const TalkingDataProfile& profile, std::string_view invitationCode);
    void CreateRole(std::string_view name);
    // The level id is text to the service.
    void OnLevelPass(std::string_view account, std::string_view levelId);
    void OnPause();

private:
    AnalyticsRecorder& m_recorder;
    bool m_inited = false;
};
