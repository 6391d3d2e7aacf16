// Timed sequences as C++20 coroutines, owned by a component and resumed by the CoroutineScheduler.
//
//   Coroutine LineControlScript::MovePoint(int index, bool blocked) {
//       co_await Generate(true);                      // runs another coroutine to its end
//       co_await Wait::Seconds(0.5f);                 // scaled time
//       bool done = co_await transform().DOLocalMoveZ(z0, 0.2f);   // until completed (true) or killed
//   }
//   CoroutineHandle h = StartCoroutine(MovePoint(i, blocked));    // StopCoroutine(h), StopAllCoroutines()
//
// StartCoroutine runs the body at once up to its first wait. After that the scheduler resumes waiting
// coroutines after Update, in the order they were started (fixed-step waits right after each physics
// step). When the owner is destroyed, deactivated or disabled, its coroutines are ended without running
// another line: their frames are destroyed (locals' destructors run), and so are the nested ones.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Tween.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class CoroutineScheduler;

namespace Wait {
// Until `seconds` of scaled time have passed (resumes in the first frame at or after that time; zero or
// less waits one frame).
struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
};
// The same on unscaled time: keeps counting at time scale 0.
struct Realtime {
    explicit Realtime(float s) : seconds(s) {}
    float seconds;
};
// Until the next frame's pass.
struct Frame {};
// Until right after the next physics step that begins after the wait.
struct FixedStep {};
// Checked at each pass (and once at the await, so a true predicate does not wait at all).
struct Until {
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct While {
    explicit While(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
}  // namespace Wait

// Names a started coroutine. Awaiting one waits until it ends, however it ends.
struct CoroutineHandle {
    uint64_t id = 0;

    bool IsValid() const { return id != 0; }
    // False once it returned, was stopped or lost its owner.
    bool IsRunning() const;
    friend bool operator==(const CoroutineHandle&, const CoroutineHandle&) = default;
};

namespace detail {
struct CoroutineTask;
struct WaitAwaiter;
struct NestedAwaiter;
struct TweenAwaiter;
struct FinalAwaiter;
}  // namespace detail

// The return type of a coroutine. Owns its frame until StartCoroutine takes it (or an await runs it).
class Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(m_handle); }
    bool IsDone() const { return !m_handle || m_handle.done(); }

private:
    friend class CoroutineScheduler;
    friend struct detail::NestedAwaiter;
    explicit Coroutine(Handle h) : m_handle(h) {}
    void Reset();

    Handle m_handle;
};

struct Coroutine::promise_type {
    promise_type() = default;
    // A coroutine that is a member of an engine object (or takes one first) remembers it, so a nested
    // frame of an object that died is never resumed.
    // (Spelled as a requires-expression: a lambda's closure is still incomplete while its body is parsed.)
    template <class Self, class... Args>
        requires requires(Self& s) { static_cast<const Object&>(s); }
    explicit promise_type(Self& self, Args&&...) : owner(static_cast<const Object&>(self).GetInstanceID()) {}

    Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    detail::FinalAwaiter final_suspend() noexcept;
    void return_void() {}
    void unhandled_exception();

    // Only these can be awaited; anything else is a compile error rather than a coroutine that hangs.
    detail::WaitAwaiter await_transform(Wait::Seconds wait);
    detail::WaitAwaiter await_transform(Wait::Realtime wait);
    detail::WaitAwaiter await_transform(Wait::Frame wait);
    detail::WaitAwaiter await_transform(Wait::FixedStep wait);
    detail::WaitAwaiter await_transform(Wait::Until wait);
    detail::WaitAwaiter await_transform(Wait::While wait);
    detail::WaitAwaiter await_transform(CoroutineHandle handle);
    detail::NestedAwaiter await_transform(Coroutine&& nested);
    detail::NestedAwaiter await_transform(Coroutine& nested);
    detail::TweenAwaiter await_transform(const Tween& tween);
    detail::TweenAwaiter await_transform(const Sequence& sequence);

    detail::CoroutineTask* task = nullptr;  // set when it runs under the scheduler
    ObjectId owner;
    Handle parent;  // the coroutine awaiting this one
    Handle child;   // the coroutine this one awaits
};

namespace detail {

enum class WaitKind : uint8_t { None, Frame, Seconds, Realtime, FixedStep, Until, While, Tween, Task };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double since = 0.0;   // the clock when the wait began
    double seconds = 0.0;
    long long stamp = 0;  // frame or physics step when the wait began
    std::function<bool()> predicate;
    std::shared_ptr<TweenCore> tween;
    uint64_t taskId = 0;
};

// One started coroutine with everything it awaits below it.
struct CoroutineTask {
    uint64_t id = 0;
    ObjectId owner;
    uint32_t ownerDeactivations = 0;  // the owner's count when it started: any OnDisable since ends us
    Coroutine root;
    std::coroutine_handle<> leaf;  // the frame that is suspended and will be resumed
    WaitState wait;
    bool running = false;
    bool ended = false;
    bool stopRequested = false;  // stopped (or lost its owner) while it was running
    bool failed = false;         // an exception escaped it
};

// The checks that need the scheduler and the component (in Coroutine.cpp).
WaitState MakeWait(WaitKind kind, double seconds);
bool TaskRunning(uint64_t id);
// Whether the frame awaiting a finished nested coroutine may run on.
bool MayContinue(Coroutine::promise_type& parent);

struct WaitAwaiter {
    Coroutine::promise_type* promise;
    WaitState wait;
    bool ready = false;

    bool await_ready() const noexcept { return ready && !(promise->task && promise->task->stopRequested); }
    void await_suspend(Coroutine::Handle h) {
        CoroutineTask* task = h.promise().task;
        task->wait = std::move(wait);
        task->leaf = h;
    }
    void await_resume() const noexcept {}
};

struct NestedAwaiter {
    Coroutine::promise_type* promise;
    Coroutine::Handle nested;

    bool await_ready() const noexcept { return !nested || nested.done(); }
    std::coroutine_handle<> await_suspend(Coroutine::Handle h) {
        auto& np = nested.promise();
        np.task = h.promise().task;
        np.parent = h;
        h.promise().child = nested;
        h.promise().task->leaf = nested;
        if (np.task->stopRequested) return std::noop_coroutine();
        return nested;  // runs it now, up to its first wait
    }
    void await_resume() noexcept { promise->child = {}; }
};

struct TweenAwaiter {
    Coroutine::promise_type* promise;
    std::shared_ptr<TweenCore> tween;

    static bool Settled(TweenCore& core) {
        if (!core.m_complete && !core.m_killed && core.TargetGone()) core.Kill();
        return core.m_complete || core.m_killed;
    }
    bool await_ready() const {
        if (promise->task && promise->task->stopRequested) return false;
        return !tween || Settled(*tween);
    }
    void await_suspend(Coroutine::Handle h) {
        CoroutineTask* task = h.promise().task;
        task->wait = WaitState{};
        task->wait.kind = WaitKind::Tween;
        task->wait.tween = tween;
        task->leaf = h;
    }
    // true if it completed, false if it was killed first.
    bool await_resume() const noexcept { return tween && tween->m_complete; }
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Coroutine::Handle h) noexcept {
        auto& p = h.promise();
        if (p.parent && p.task && !p.task->failed && !p.task->stopRequested) {
            if (MayContinue(p.parent.promise())) return p.parent;
            p.task->stopRequested = true;
        }
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// ---- inline definitions ----

inline Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        Reset();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

inline void Coroutine::Reset() {
    if (m_handle) {
        m_handle.destroy();
        m_handle = {};
    }
}

inline detail::FinalAwaiter Coroutine::promise_type::final_suspend() noexcept { return {}; }

inline detail::WaitAwaiter Coroutine::promise_type::await_transform(Wait::Seconds wait) {
    if (wait.seconds <= 0.f) return {this, detail::MakeWait(detail::WaitKind::Frame, 0.0)};
    return {this, detail::MakeWait(detail::WaitKind::Seconds, wait.seconds)};
}

inline detail::WaitAwaiter Coroutine::promise_type::await_transform(Wait::Realtime wait) {
    if (wait.seconds <= 0.f) return {this, detail::MakeWait(detail::WaitKind::Frame, 0.0)};
    return {this, detail::MakeWait(detail::WaitKind::Realtime, wait.seconds)};
}

inline detail::WaitAwaiter Coroutine::promise_type::await_transform(Wait::Frame) {
    return {this, detail::MakeWait(detail::WaitKind::Frame, 0.0)};
}

inline detail::WaitAwaiter Coroutine::promise_type::await_transform(Wait::FixedStep) {
    return {this, detail::MakeWait(detail::WaitKind::FixedStep, 0.0)};
}

inline detail::WaitAwaiter Coroutine::promise_type::await_transform(Wait::Until wait) {
    detail::WaitAwaiter a{this, detail::MakeWait(detail::WaitKind::Until, 0.0)};
    a.ready = !wait.predicate || wait.predicate();
    a.wait.predicate = std::move(wait.predicate);
    return a;
}

inline detail::WaitAwaiter Coroutine::promise_type::await_transform(Wait::While wait) {
    detail::WaitAwaiter a{this, detail::MakeWait(detail::WaitKind::While, 0.0)};
    a.ready = !wait.predicate || !wait.predicate();
    a.wait.predicate = std::move(wait.predicate);
    return a;
}

inline detail::WaitAwaiter Coroutine::promise_type::await_transform(CoroutineHandle handle) {
    detail::WaitAwaiter a{this, detail::MakeWait(detail::WaitKind::Task, 0.0)};
    a.wait.taskId = handle.id;
    // Awaiting itself would never end: treat it as already over.
    bool self = task && task->id == handle.id;
    a.ready = self || !detail::TaskRunning(handle.id);
    return a;
}

inline detail::NestedAwaiter Coroutine::promise_type::await_transform(Coroutine&& nested) {
    return {this, nested.m_handle};
}

inline detail::NestedAwaiter Coroutine::promise_type::await_transform(Coroutine& nested) {
    return {this, nested.m_handle};
}

inline detail::TweenAwaiter Coroutine::promise_type::await_transform(const Tween& tween) {
    return {this, tween.Core()};
}

inline detail::TweenAwaiter Coroutine::promise_type::await_transform(const Sequence& sequence) {
    return {this, sequence.Core()};
}

}  // namespace engine
