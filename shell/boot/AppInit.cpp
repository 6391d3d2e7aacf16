#include "shell/boot/AppInit.h"

#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/core/Time.h"
#include "persistence/DataManager.h"
#include "persistence/Guid.h"
#include "persistence/LocalSettings.h"
#include "services/AnalyticsManager.h"
#include "shell/DebugLog.h"
#include "services/SocialSdk.h"
#include "shell/managers/Timer.h"

void AppInit::LoadTables() {
    // A table that does not decode is logged and treated as missing; the boot goes on to the saves,
    // the clock and analytics.
    GameRes::Init();
    LocManager::AlwaysUpper = true;
}

void AppInit::LoadNumericTables() {
    // The hub's tables (chests, weekly tasks, team badges) come up with the board's.
    NumericManager::Instance().Load();
    NumericManager::Instance().LoadFeatureTables();
}

std::string AppInit::NewPlayerName() { return "City_" + Guid::NewText().substr(0, 6); }

void AppInit::LoadSavedData() {
    DataManager& data = DataManager::Instance();
    data.Init();
    PlayerProfile& profile = data.GetProfile();
    if (!profile.playerName || profile.playerName->empty()) {
        profile.playerName = NewPlayerName();
        data.SaveProfile(profile);
        // Written now rather than with the next flush: the name is the player's identity from here on.
        data.FlushAll();
    }
    Timer::Init();
}

void AppInit::PrepareAnalytics() {
    const std::string ticket = LocalSettings::TicketId();
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    if (!analytics) return;
    analytics->Init();
    if (!LocalSettings::TalkingDataRegistered()) {
        analytics->Register(ticket);
        LocalSettings::SetTalkingDataRegistered(true);
    }
    analytics->Login(ticket);
}

void AppInit::StartSocialSdk() {
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
        return;
    }
    SocialSdk::Init(
        [] {
            // The engine's UI event system is not a scene object, so the SDK's own input dispatcher
            // cannot clash with it and there is nothing to move aside.
            if (SocialSdk::IsInitialized()) SocialSdk::ActivateApp();
        },
        [](bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.f : 0.f); });
}
