/*
 * Supports coroutines at run time: stamps waits with the current time or count, reports escaped
 * exceptions and decides whether an awaiting coroutine may go on. Handles are plain ids, looked up
 * in the current engine's scheduler.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Component.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <exception>
#include <string>

namespace engine {

bool CoroutineHandle::IsRunning() const {
    Engine* engine = Engine::TryCurrent();
    CoroutineScheduler* scheduler = engine ? engine->FindSystem<CoroutineScheduler>() : nullptr;
    return scheduler && scheduler->IsRunning(*this);
}

void Coroutine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrows the exception in flight to learn its type; one not derived from std::exception
        // keeps the default text.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("Coroutine: an exception escaped (" + what + "); the coroutine and those awaiting it end");
    if (task) task->failed = true;
}

namespace detail {

WaitState MakeWait(WaitKind kind, double seconds) {
    WaitState w;
    w.kind = kind;
    w.seconds = seconds;
    // Only the start of the wait is recorded, on the clock or counter that fits its kind.
    const TimeState& t = Time::State();
    switch (kind) {
        case WaitKind::Seconds: w.since = t.time; break;
        case WaitKind::Realtime: w.since = t.unscaledTime; break;
        case WaitKind::Frame: w.stamp = t.frameCount; break;
        case WaitKind::FixedStep: w.stamp = t.fixedStepCount; break;
        default: break;
    }
    return w;
}

bool TaskRunning(uint64_t id) { return CoroutineHandle{id}.IsRunning(); }

bool MayContinue(Coroutine::promise_type& parent) {
    // The task's owner must exist and be active and enabled. The frame's own owner, if set, must
    // only exist and not be awaiting destruction, so it may be inactive.
    if (!parent.task) return false;
    auto* owner = static_cast<Component*>(ObjectRegistry::Resolve(parent.task->owner));
    if (!owner || !owner->isActiveAndEnabled()) return false;
    if (!parent.owner.IsNull()) {
        Object* frameOwner = ObjectRegistry::Resolve(parent.owner);
        if (!frameOwner || frameOwner->IsDestroyPending()) return false;
    }
    return true;
}

}  // namespace detail

}  // namespace engine
