/*
 * Listens for the win and lose states while enabled and answers each with a delayed start of the
 * next or the same level. m_settled closes when a result is taken and opens again just before the
 * new game, so one level is rewarded once.
 */
#include "app/LevelLoop.h"

#include "persistence/DataManager.h"
#include "puzzle/StageScript.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/GameState.h"
#include "shell/boot/GlobalStatus.h"

namespace app {

void LevelLoop::OnEnable() { EventBus::GameState.Add(this, &LevelLoop::On_GameState); }
void LevelLoop::OnDisable() { EventBus::GameState.Remove(this, &LevelLoop::On_GameState); }

void LevelLoop::On_GameState(int state, int, int) {
    StageScript* s = stage.Get();
    if (!s || m_settled) return;
    if (state == static_cast<int>(GameState::WIN)) {
        m_settled = true;
        int next = s->mLevel + 1;
        // Saved before anything animates, so a crash now still keeps the win.
        PlayerProfile& profile = DataManager::Instance().GetProfile();
        // Winning an older level can't lower the progress: with 10 stored, a win on level 3 keeps
        // 10, though level 4 is played next.
        profile.level = std::max(profile.level, next);
        profile.AddReward(ItemCount(enGameProps::COIN, WinCoins));  // stops at the 32-bit limit
        DataManager::Instance().SaveProfile(profile);
        DebugLog::Log("level " + std::to_string(s->mLevel) + " won, next " + std::to_string(next), "LevelLoop");
        StartCoroutine(PlayNext(next));
    } else if (state == static_cast<int>(GameState::LOSE)) {
        m_settled = true;
        DebugLog::Log("level " + std::to_string(s->mLevel) + " lost, again", "LevelLoop");
        StartCoroutine(PlayNext(s->mLevel));
    }
}

engine::Coroutine LevelLoop::PlayNext(int level) {
    co_await engine::Wait::Seconds(NextLevelDelay);
    // Fetched again because the stage may have gone during the wait.
    StageScript* s = stage.Get();
    if (!s) co_return;
    Brisko::GlobalStatus::m_level = level;
    s->mLevel = level;
    m_settled = false;
    s->NewGame();
}

}  // namespace app
