// Keeps levels coming in the main scene while it has no game page of its own: a win stores the next
// level and the 50 coins and plays it, a loss plays the same level again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

class StageScript;

namespace app {

class LevelLoop : public engine::Component {
public:
    static constexpr int WinCoins = 50;
    static constexpr float NextLevelDelay = 1.5f;

    engine::Ref<StageScript> stage;

    void OnEnable() override;
    void OnDisable() override;
    void On_GameState(int state, int param, int steps);

private:
    engine::Coroutine PlayNext(int level);
    bool m_settled = false;  // this level's result is in; a second report is ignored
};

}  // namespace app
