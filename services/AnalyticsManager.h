// The game's analytics, forwarded to three services: the engine's analytics (custom events),
// TalkingData (events, the player's profile, level pass) and the publisher's level-reporting SDK
// (level started, completed, failed). The boot starts it, registers the install ticket once and logs
// it in; the game page reports level begin, win and loss; the ad manager counts ad requests.
//
// None of the three services is part of this build: each sits behind a small layer of ours that records
// what it is sent in "analytics.jsonl" in the data folder (see AnalyticsRecorder for the lines). The
// accepted manager holds its lines and writes them in batches, so a report costs its frame no file
// access; they are written when it goes, and AnalyticsRecorder::FlushAll writes them at any time.
#pragma once

#include "services/AnalyticsRecorder.h"
#include "services/AnalyticsSettings.h"
#include "services/EngineAnalytics.h"
#include "services/LevelReportSdk.h"
#include "services/TalkingDataService.h"
#include "shell/GameState.h"
#include "shell/Singleton.h"

#include <optional>
#include <string>
#include <string_view>

class AnalyticsManager : public Brisko::Singleton<AnalyticsManager> {
public:
    static constexpr const char* LogModule = "AnalyticsManager";
    using Attributes = AnalyticsParams;

    // Starts the services. A second call changes nothing: a service started twice would count a
    // second session.
    void Init();
    void Login(std::string_view uuid);
    // Registers the player with TalkingData (with the invitation code) and creates their role.
    void Register(std::string_view uuid);

    void Event(std::string_view eventId);
    void Event(std::string_view eventId, std::string_view label);
    void Event(std::string_view eventId, const Attributes& attributes);

    // Level reports; a level the filter leaves out sends nothing at all.
    void OnLevelBegin(int level, std::string_view uuid);
    void OnLevelComplete(int level, int iStar, std::string_view uuid);
    void OnLevelFail(int level, std::string_view strFailReason);
    void OnLevelLose(int level, GameFailReason reason);
    void OnLevelContinue(int level, GameFailReason reason);

    // Which levels are reported: every level up to 20, then ever fewer (every 5th up to 100, every 10th
    // up to 200, every 50th up to 500, every 100th above), so the funnel stays readable without a
    // report for each of thousands of levels.
    static bool LevelFilt(int level);

    // Accepted and ignored: the services take the player as the ticket at login instead.
    void ProfileSignIn(std::string_view userId);
    void SetAccount(std::string_view uuid);
    void SetLevel(int level);
    void SetAccountName(std::string_view name);
    void SetGameServer(std::string_view serverName);
    void SetAccountType(int type);

    bool IsInited() const { return m_inited; }
    // The ticket of the last login; empty before it.
    const std::string& LoggedInTicket() const { return m_ticket; }

    // Settings given before Init are used (once checked); otherwise Init loads them (AnalyticsSettings).
    void SetSettings(AnalyticsSettings settings);
    const AnalyticsSettings& Settings();
    // The folder of analytics.jsonl; by default the save store's data folder.
    void SetRecordFolder(std::filesystem::path folder) { m_recorder.SetFolder(std::move(folder)); }
    std::filesystem::path RecordPath() const { return m_recorder.FilePath(); }
    // Writes the held lines now.
    void FlushRecords() { m_recorder.Flush(); }

    void OnAwake() override;
    // TalkingData hears that the session pauses when the manager goes (with the application).
    void OnDestroy() override;

private:
    void LevelEvent(int level, const std::string& label);

    AnalyticsRecorder m_recorder;
    EngineAnalytics m_engineAnalytics{m_recorder};
    TalkingDataService m_talkingData{m_recorder};
    LevelReportSdk m_levelReport{m_recorder};
    std::optional<AnalyticsSettings> m_settings;
    bool m_inited = false;
    // Only the accepted instance speaks for the game; a second manager in a scene destroys itself and
    // must not pause the session on its way out.
    bool m_accepted = false;
    std::string m_ticket;
};
