// Runs the top-level tweens of the engine, in creation order, after the coroutines of each frame.
// Reach it with Engine::Current().System<TweenManager>(); DOTween:: and the DOxxx helpers use it.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Tween.h"

#include <memory>
#include <vector>

namespace engine {

class TweenManager : public EngineSystem {
public:
    // Each frame resumes coroutines (CoroutineScheduler::kOrder 100) before it steps tweens.
    static constexpr int kOrder = 200;

    void Add(std::shared_ptr<detail::TweenCore> core);
    int KillTarget(ObjectId target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(ObjectId target) const;
    // Top-level tweens still alive (nested ones count as part of their sequence).
    size_t ActiveCount() const;

    void OnAfterUpdate() override;
    // Tweens whose targets were destroyed at the end of this frame die here, so whoever awaits them
    // is woken in the next frame's coroutine pass.
    void OnFrameEnd() override;

private:
    void Sweep();

    std::vector<std::shared_ptr<detail::TweenCore>> m_tweens;
    int m_depth = 0;  // loops over m_tweens on the stack
};

}  // namespace engine
