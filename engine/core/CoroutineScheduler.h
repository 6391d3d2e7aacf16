// Runs the started coroutines of the engine: after Update in start order, fixed-step waits after each
// physics step. Reach it with Engine::Current().System<CoroutineScheduler>(); components use
// StartCoroutine / StopCoroutine / StopAllCoroutines.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Engine.h"

#include <memory>
#include <vector>

namespace engine {

class CoroutineScheduler : public EngineSystem {
public:
    // Before the TweenManager (200): each frame resumes coroutines, then steps tweens.
    static constexpr int kOrder = 100;

    CoroutineScheduler() = default;
    ~CoroutineScheduler() override;
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs `coroutine` up to its first wait and keeps it going while `owner` is active and enabled.
    // An inactive owner, or an empty coroutine, starts nothing (logged) and gives an invalid handle.
    CoroutineHandle Start(Component& owner, Coroutine coroutine);
    // Only the owner that started it can stop it. Returns whether it was running.
    bool Stop(const Component& owner, CoroutineHandle handle);
    int StopAll(const Component& owner);
    bool IsRunning(CoroutineHandle handle) const;
    size_t RunningCount() const;

    void OnFixedStep() override;
    void OnAfterUpdate() override;
    // Ends the coroutines of owners destroyed (or deactivated) during the frame.
    void OnFrameEnd() override;

private:
    enum class Phase { FixedStep, AfterUpdate, FrameEnd };

    void Pass(Phase phase);
    bool OwnersAlive(const detail::CoroutineTask& task) const;
    bool Ready(detail::CoroutineTask& task, Phase phase);
    void Resume(detail::CoroutineTask& task);
    void End(detail::CoroutineTask& task);
    void Sweep();
    detail::CoroutineTask* Find(uint64_t id) const;

    std::vector<std::unique_ptr<detail::CoroutineTask>> m_tasks;  // in start order (ids ascend)
    uint64_t m_nextId = 1;
    int m_depth = 0;  // > 0 while a pass or a resumption is on the stack: removals wait for the sweep
    bool m_needsSweep = false;
};

}  // namespace engine
