/*
 * Moves values over time and calls back along the way. The makers in DOTween and DOVirtual build a
 * core and give it to StartTween, which stamps the clocks and lists it with TweenManager. On each
 * update pass the manager calls Step, which adds the frame time and passes an absolute time to
 * Goto; Goto takes off the delay, walks the loops and fires callbacks, while ApplyLoop writes the
 * value. A sequence drives its children through the same Goto, so the manager drops them once
 * nested. Killed cores stay listed until the outermost manager loop ends.
 */
#include "engine/core/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TweenManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace engine {

namespace detail {

void LogTweenWarning(const char* text) { Log::Warning(std::string("Tween: ") + text); }
float TweenClockScaled() { return Time::time(); }
float TweenClockUnscaled() { return Time::unscaledTime(); }

namespace {

// A huge step over tiny loops jumps to the landing loop instead of playing millions of them.
constexpr int kMaxLoopsPerStep = 10000;

// Calls a callback slot. The callback may replace itself (or kill the tween) while it runs, so it is
// moved out for the call and put back only if nothing took its place.
void Fire(TweenCore& core, TweenCore::Callback TweenCore::*slot) {
    if (!(core.*slot)) return;
    TweenCore::Callback cb = std::move(core.*slot);
    // A moved-from std::function holds an unspecified value, so it is emptied by hand; the test
    // after the call relies on that.
    core.*slot = nullptr;
    cb();
    if (!(core.*slot)) core.*slot = std::move(cb);
}

}  // namespace

// A tween with no target runs on its own. A target waiting to be destroyed already counts as gone,
// so its tweens stop before it is really removed.
bool TweenCore::TargetGone() const {
    if (m_target.IsNull()) return false;
    Object* o = ObjectRegistry::Resolve(m_target);
    return !o || o->IsDestroyPending();
}

// The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7. The zero-length
// test comes first, so even a zero-length tween set to loop forever has an end.
double TweenCore::TotalDuration() const {
    if (m_duration <= 0.0) return m_delay;
    if (Infinite()) return std::numeric_limits<double>::infinity();
    return m_delay + m_duration * static_cast<double>(m_loops);
}

// Both clocks are kept, because the choice between scaled and unscaled time is read at the first
// step.
void TweenCore::StampCreation(float scaledTime, float unscaledTime) {
    m_createdTime = scaledTime;
    m_createdUnscaledTime = unscaledTime;
}

void TweenCore::Play(float scaledTime, float unscaledTime) {
    if (!m_paused) return;
    m_paused = false;
    // Paused before its first step: count from now, not from when it was made.
    if (m_firstStep) StampCreation(scaledTime, unscaledTime);
}

// The target is checked before the pause, so a paused tween whose target is gone is killed as
// well. Nested cores return at once, since their sequence moves them.
void TweenCore::Step(const TimeState& time) {
    if (m_killed || m_nested) return;
    if (TargetGone()) {
        Kill();
        return;
    }
    if (m_paused) return;
    double dt;
    // The first step counts from the creation stamp, because the frame's delta may cover time
    // before the tween existed: made at 10.0 and stepped at 10.5, it moves by 0.5.
    if (m_firstStep) {
        m_firstStep = false;
        dt = m_unscaled ? static_cast<double>(time.unscaledTime) - m_createdUnscaledTime
                        : static_cast<double>(time.time) - m_createdTime;
    } else {
        dt = m_unscaled ? time.unscaledDeltaTime : time.deltaTime;
    }
    m_stepped = true;
    // Written this way round to catch NaN as well as negative steps; a NaN added to m_clock would
    // stay there for good.
    if (!(dt > 0.0)) dt = 0.0;
    m_clock += dt;
    Goto(m_clock, true);
}

// Turns a position in a loop into progress for the ease: 0.5 of 2 seconds gives 0.25, or 0.75 in a
// mirrored loop. A zero-length tween counts as finished once reached, which also avoids dividing
// by zero.
float TweenCore::LoopProgress(int loop, double pos) const {
    double p;
    if (pos < 0.0) p = 0.0;
    else if (m_duration <= 0.0) p = 1.0;
    else p = std::clamp(pos / m_duration, 0.0, 1.0);
    if (Mirrored(loop)) p = 1.0 - p;
    return static_cast<float>(p);
}

// Moves to an absolute time, forwards or back. A call made while a move is under way is dropped by
// the m_busy test, so a setter or callback cannot start a second walk inside the first.
void TweenCore::Goto(double time, bool fire) {
    if (m_killed || m_busy) return;
    const double total = TotalDuration();
    // Times before the start share the value -1, so going from one to another is caught as no move
    // by the equality test below.
    if (time < 0.0) time = -1.0;
    else if (time > total) time = total;
    if (time == m_elapsed) return;
    const double from = m_elapsed;
    const bool forward = time > from;
    m_elapsed = time;
    // Time inside the loops; -1 while still before the start or inside the delay.
    const double loopsFrom = (from < 0.0 || from < m_delay) ? -1.0 : from - m_delay;
    // With delay 1, duration 2 and 2 loops, time 0.5 gives -1, time 1 gives 0 and time 3.5 gives
    // 2.5, which GotoLoops places in loop 1.
    const double loopsTo = (time < 0.0 || time < m_delay) ? -1.0 : time - m_delay;

    m_busy = true;
    bool moved = false;
    // Inside the delay both are -1, so nothing is applied and Startup waits: the start value is
    // read when the delay is over, not when the tween is made.
    if (loopsTo != loopsFrom) {
        // Startup runs once, on the first move forward into the loops. onStart comes after it but
        // before the first value, and may kill the tween, hence the m_killed test that follows.
        if (forward && !m_started) {
            m_started = true;
            Startup();
            if (fire) Fire(*this, &TweenCore::m_onStart);
        }
        if (m_started && !m_killed) {
            GotoLoops(loopsFrom, loopsTo, fire);
            moved = true;
        }
    }
    // Cleared before onUpdate and onComplete, so a Complete from onUpdate acts at once, while one
    // from a setter, onStart or onStepComplete is queued and picked up at the end of this
    // function.
    m_busy = false;
    if (m_killed) return;
    if (moved && fire) {
        Fire(*this, &TweenCore::m_onUpdate);
        if (m_killed) return;
    }
    // A nested core is left alive at its end so that its sequence can rewind it for another loop.
    if (forward && time >= total) {
        m_complete = true;
        if (fire) Fire(*this, &TweenCore::m_onComplete);
        if (!m_nested) Kill();  // a finished top-level tween is done for good
        return;
    }
    if (m_completeRequested) {
        m_completeRequested = false;
        Complete();
    }
}

// Walks from the last position, kept in m_loop and m_loopPos, to the new one; from gives just the
// direction. With d = 2, going from 1 to 5 applies the end of loop 0, the end of loop 1 and then
// position 1 of loop 2, and onStepComplete fires twice.
void TweenCore::GotoLoops(double from, double to, bool fire) {
    const double d = m_duration;
    if (d <= 0.0) {
        // Zero length: at its end once reached, before its start otherwise.
        ApplyLoop(0, to < 0.0 ? -1.0 : 0.0, fire && to >= 0.0);
        m_loop = 0;
        m_loopPos = to < 0.0 ? -1.0 : 0.0;
        return;
    }
    const int lastLoop = Infinite() ? INT_MAX : m_loops - 1;
    int loop = m_loop;
    double pos = m_loopPos;
    if (to > from) {
        int crossed = 0;
        while (true) {
            double inLoop = to - static_cast<double>(loop) * d;
            // A time right on a boundary lands at the end of the earlier loop: with d = 2, time 4
            // is position 2 of loop 1. The next move forward then enters loop 2.
            if (inLoop <= d || loop >= lastLoop) {
                double landing = std::min(inLoop, d);
                ApplyLoop(loop, landing, fire);
                if (m_killed) return;
                // pos < d means no earlier move had reached this end, so it is not reported twice.
                if (landing >= d && pos < d && fire) Fire(*this, &TweenCore::m_onStepComplete);
                pos = landing;
                break;
            }
            if (pos < d) {
                ApplyLoop(loop, d, fire);
                if (m_killed) return;
                if (fire) Fire(*this, &TweenCore::m_onStepComplete);
                if (m_killed) return;
            }
            // Past the limit the loops in between are skipped along with their values and
            // callbacks. With d = 0.5 and time 10000 the quotient is 20000, but that loop starts
            // right at the target, so 19999 is used. The maximum with loop + 1 keeps the walk
            // moving on, and the minimum with lastLoop keeps the value in range for the cast.
            if (++crossed > kMaxLoopsPerStep) {
                double landingLoop = std::floor(to / d);
                if (landingLoop * d >= to) landingLoop -= 1.0;  // exactly on a boundary: end of the previous
                loop = static_cast<int>(std::min<double>(lastLoop, std::max<double>(loop + 1, landingLoop)));
            } else {
                ++loop;
            }
            EnterLoop(loop, true);
            if (m_killed) return;
            pos = 0.0;
        }
    } else {
        // Going back passes fire as false, so values are written without step callbacks. With d =
        // 2, going from 5 to 3 applies the start of loop 2, enters loop 1 at its end and lands at
        // position 1. Loop 0 has none before it, so a time below 0 goes on as -1.
        while (true) {
            double loopStart = static_cast<double>(loop) * d;
            if (to >= loopStart || loop == 0) {
                double landing = to < 0.0 ? -1.0 : to - loopStart;
                ApplyLoop(loop, landing, false);
                pos = landing;
                break;
            }
            if (pos > 0.0) ApplyLoop(loop, 0.0, false);
            if (m_killed) return;
            --loop;
            EnterLoop(loop, false);
            if (m_killed) return;
            pos = d;
        }
    }
    m_loop = loop;
    m_loopPos = pos;
}

// With complete, the tween first runs to its end, where Goto kills a top-level tween itself; hence
// the early return. Endless and nested tweens are killed where they stand.
void TweenCore::Kill(bool complete) {
    if (m_killed) return;
    if (complete && !m_nested && !Infinite()) {
        Complete();
        // Asked from its own callback: the completion is queued and kills it when done.
        if (m_completeRequested || m_killed) return;
    }
    // Set ahead of OnKilled and onKill, so a Kill made from either returns at once and onKill
    // fires one time.
    m_killed = true;
    OnKilled();
    Fire(*this, &TweenCore::m_onKill);
}

void TweenCore::Complete() {
    if (m_killed || m_nested || Infinite()) return;
    if (m_busy) {
        // Asked from one of its own callbacks: finish the current move first.
        m_completeRequested = true;
        return;
    }
    // The total includes the delay, so a waiting tween starts up and finishes in this one call.
    Goto(TotalDuration(), true);
}

namespace {

// ---- value arithmetic for the tweenable types ----
float Add(float a, float b) { return a + b; }
float Sub(float a, float b) { return a - b; }
float Scale(float a, float k) { return a * k; }
// Not clamped: an ease that overshoots to 1.1 takes 2 to 4 on to 4.2.
float Mix(float a, float b, float t) { return a + (b - a) * t; }
template <int N>
glm::vec<N, float> Add(const glm::vec<N, float>& a, const glm::vec<N, float>& b) { return a + b; }
template <int N>
glm::vec<N, float> Sub(const glm::vec<N, float>& a, const glm::vec<N, float>& b) { return a - b; }
template <int N>
glm::vec<N, float> Scale(const glm::vec<N, float>& a, float k) { return a * k; }
template <int N>
glm::vec<N, float> Mix(const glm::vec<N, float>& a, const glm::vec<N, float>& b, float t) {
    return a + (b - a) * t;
}
Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
Color Scale(const Color& a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
Color Mix(const Color& a, const Color& b, float t) { return Lerp(a, b, t); }

template <class T>
class ValueTween final : public TweenCore {
public:
    using Adjust = std::function<void(const T& start, T& end)>;

    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, Adjust adjust)
        : m_getter(std::move(getter)), m_setter(std::move(setter)), m_endValue(endValue), m_adjust(std::move(adjust)) {}

protected:
    void Startup() override {
        m_start = m_getter ? m_getter() : T{};
        // A relative tween treats the given value as a distance from the start. It also skips the
        // adjustment: a relative 360 degrees from 90 reaches 450, and wrapping would cut that turn
        // to nothing.
        m_end = m_relative ? Add(m_start, m_endValue) : m_endValue;
        if (m_adjust && !m_relative) m_adjust(m_start, m_end);
    }

    void ApplyLoop(int loop, double pos, bool) override {
        if (!m_setter) return;
        float e = Evaluate(m_ease, LoopProgress(loop, pos), m_overshoot, m_period);
        T v = Mix(m_start, m_end, e);
        // Loops count from 0, so the first one adds nothing. From 0 to 10 with a linear ease,
        // halfway through loop 2 the value is 5 + 2 * 10 = 25.
        if (m_loopType == LoopType::Incremental && loop > 0)
            v = Add(v, Scale(Sub(m_end, m_start), static_cast<float>(loop)));
        m_setter(v);
    }

private:
    std::function<T()> m_getter;
    std::function<void(T)> m_setter;
    T m_endValue;
    Adjust m_adjust;
    T m_start{};
    T m_end{};
};

// Rotations take the short way on the sphere. Incremental loops restart (there is no sensible sum of
// orientations to add up).
class QuaternionTween final : public TweenCore {
public:
    QuaternionTween(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion endValue)
        : m_getter(std::move(getter)), m_setter(std::move(setter)), m_endValue(endValue) {}

protected:
    void Startup() override {
        m_start = m_getter ? m_getter() : Quaternion(1.f, 0.f, 0.f, 0.f);
        // Multiplied on the right, so a relative turn is made about the start's own axes.
        m_end = m_relative ? m_start * m_endValue : m_endValue;
    }
    void ApplyLoop(int loop, double pos, bool) override {
        if (!m_setter) return;
        float e = Evaluate(m_ease, LoopProgress(loop, pos), m_overshoot, m_period);
        // Normalized because rounding can leave the result slightly off unit length.
        m_setter(glm::normalize(glm::slerp(m_start, m_end, e)));
    }

private:
    std::function<Quaternion()> m_getter;
    std::function<void(Quaternion)> m_setter;
    Quaternion m_endValue;
    Quaternion m_start{1.f, 0.f, 0.f, 0.f};
    Quaternion m_end{1.f, 0.f, 0.f, 0.f};
};

// A zero-length step that calls its function when reached going forward.
class CallbackTween final : public TweenCore {
public:
    explicit CallbackTween(std::function<void()> callback) : m_callback(std::move(callback)) {}

protected:
    void ApplyLoop(int, double pos, bool fire) override {
        // Silent rewinds pass fire as false, and a position below 0 is a move back past the start,
        // so neither calls the function. A restarting sequence rewinds it and can then call it
        // again.
        if (fire && pos >= 0.0 && m_callback) {
            auto cb = m_callback;  // it may kill the tween (and drop its captures) while running
            cb();
        }
    }

private:
    std::function<void()> m_callback;
};

// Walks evenly spaced offsets from a start value read at startup (shakes and punches).
class OffsetPathCore final : public TweenCore {
public:
    OffsetPathCore(std::function<void()> capture, std::function<void(Vector3)> apply, std::vector<Vector3> offsets)
        : m_capture(std::move(capture)), m_apply(std::move(apply)), m_offsets(std::move(offsets)) {
        m_ease = Ease::Linear;
    }

protected:
    void Startup() override {
        if (m_capture) m_capture();
    }
    void ApplyLoop(int loop, double pos, bool) override {
        if (!m_apply || m_offsets.empty()) return;
        float p = Evaluate(m_ease, LoopProgress(loop, pos), m_overshoot, m_period);
        size_t segments = m_offsets.size() - 1;
        if (segments == 0) {
            m_apply(m_offsets[0]);
            return;
        }
        // Clamped because x becomes an index. With 5 offsets there are 4 segments, and progress
        // 0.625 gives x = 2.5, halfway from offset 2 to 3. At progress 1, x is 4; capping i at 3
        // makes local 1, which is the last offset, and keeps i + 1 in range.
        float x = std::clamp(p, 0.f, 1.f) * static_cast<float>(segments);
        size_t i = std::min(static_cast<size_t>(x), segments - 1);
        float local = x - static_cast<float>(i);
        m_apply(m_offsets[i] + (m_offsets[i + 1] - m_offsets[i]) * local);
    }

private:
    std::function<void()> m_capture;
    std::function<void(Vector3)> m_apply;
    std::vector<Vector3> m_offsets;
};

}  // namespace

// Keeps children in order of start time and turns its own loop position into a time on their
// shared timeline; delay, loops and callbacks come from TweenCore as for a single value.
class SequenceCore final : public TweenCore {
public:
    SequenceCore() { m_ease = Ease::Linear; }

    // upper_bound puts a child behind others with the same start, so going forward the one added
    // last writes last. The length grows just when the child ends later: 1 second placed at 2
    // leaves a 5 second sequence at 5.
    void Place(double start, std::shared_ptr<TweenCore> core) {
        auto it = std::upper_bound(m_children.begin(), m_children.end(), start,
                                   [](double s, const Child& c) { return s < c.start; });
        double end = start + core->TotalDuration();
        core->m_nested = true;
        m_children.insert(it, Child{start, std::move(core)});
        m_duration = std::max(m_duration, end);
        m_lastStart = start;
    }
    // Leaves m_lastStart as it is, so callers set it afterwards through Place or SetLastStart.
    void Shift(double by) {
        for (auto& c : m_children) c.start += by;
        m_duration += by;
    }
    // The interval counts as the last item, so a Join after it starts along with the pause.
    void AddInterval(double seconds) {
        m_lastStart = m_duration;
        m_duration += seconds;
    }
    double LastStart() const { return m_lastStart; }
    void SetLastStart(double s) { m_lastStart = s; }

protected:
    void ApplyLoop(int loop, double pos, bool fire) override {
        const double d = m_duration;
        double t;
        if (pos < 0.0) {
            t = -1.0;
        } else if (d <= 0.0) {
            t = 0.0;
        } else if (Mirrored(loop) && pos >= d) {
            t = -1.0;  // the way back of a yoyo ends where the sequence began
        } else if (m_ease == Ease::Linear) {
            // Taken straight in double; LoopProgress returns a float, whose rounding could miss a
            // child's start by a little.
            t = Mirrored(loop) ? d - pos : pos;
        } else {
            double p = LoopProgress(loop, pos);
            // Clamped, so an ease that overshoots holds the timeline at its ends rather than
            // running past them.
            t = d * std::clamp<double>(Evaluate(m_ease, static_cast<float>(p), m_overshoot, m_period), 0.0, 1.0);
        }
        SeqGoto(t, fire);
    }

    void EnterLoop(int, bool forward) override {
        // A yoyo already stands where its next loop begins. Others must jump: without the rewind,
        // a new forward loop would begin as a move back from the end, and its early children would
        // be wound back instead of played.
        if (m_loopType == LoopType::Yoyo) return;
        // A restart rewinds silently to the beginning (or, going back, jumps to the end).
        SeqGoto(forward ? -1.0 : m_duration, false);
    }

    // Children are stopped where they stand, not completed, and their own onKill still fires.
    void OnKilled() override {
        for (auto& c : m_children) c.core->Kill();
    }

private:
    struct Child {
        double start;
        std::shared_ptr<TweenCore> core;
    };

    // Forward in start order, backward in reverse, so that when children touch the same value the
    // latest one in the direction of travel wins.
    void SeqGoto(double t, bool fire) {
        if (t == m_seqPos) return;
        const bool forward = t > m_seqPos;
        m_seqPos = t;
        const size_t n = m_children.size();
        for (size_t k = 0; k < n; ++k) {
            Child& c = m_children[forward ? k : n - 1 - k];
            TweenCore& child = *c.core;
            if (child.m_killed) continue;
            // Step passes over nested cores, so their targets are checked here.
            if (child.TargetGone()) {
                child.Kill();
                continue;
            }
            // Children get their own local time: at 5, a child placed at 3 is asked for 2. Goto
            // cuts that to the child's length and returns at once if the child is already there.
            child.Goto(t < c.start ? -1.0 : t - c.start, fire);
            if (m_killed) return;
        }
    }

    std::vector<Child> m_children;
    double m_lastStart = 0.0;
    double m_seqPos = -1.0;
};

}  // namespace detail

using detail::TweenCore;

namespace {

double SafeDuration(float duration) {
    // Written as a negation so that NaN fails it too.
    if (!(duration >= 0.f)) {
        Log::Warning("Tween: a negative or NaN duration runs as 0");
        return 0.0;
    }
    return duration;
}

template <class Core>
Tween MakeValue(std::shared_ptr<Core> core, float duration) {
    core->m_duration = SafeDuration(duration);
    return StartTween(std::move(core));
}

}  // namespace

// This lists the tween without moving it; the first step comes from the manager's pass, so
// settings chained to the returned handle are in place by then. With no engine the core is marked
// killed, but the handle still holds it.
Tween StartTween(std::shared_ptr<TweenCore> core) {
    core->StampCreation(Time::time(), Time::unscaledTime());
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        Log::Error("Tween: made with no engine running; it will never play");
        core->m_killed = true;
        return Tween(std::move(core));
    }
    engine->System<TweenManager>().Add(core);
    return Tween(std::move(core));
}

// ---- Sequence ----

Sequence::Sequence() : TweenApi(StartTween(std::make_shared<detail::SequenceCore>()).Core()) {}

// Common gate of the building calls; a null tween stands for an interval or a callback. Adding a
// sequence to itself is refused, since it would then own itself and not be freed.
bool Sequence::CanAdd(const Tween* tween, const char* what) const {
    if (!m_core) return false;
    if (m_core->Locked() || m_core->m_killed) {
        Log::Warning(std::string("Sequence: ") + what + " on a sequence that already started, is nested or killed; ignored");
        return false;
    }
    if (!tween) return true;
    const auto& c = tween->Core();
    if (!c) {
        Log::Warning(std::string("Sequence: ") + what + " of an empty tween; ignored");
        return false;
    }
    if (c == m_core || c->Locked() || c->m_killed) {
        Log::Warning(std::string("Sequence: ") + what +
                     " of a tween that already runs, is killed, is in a sequence or is this sequence; ignored");
        return false;
    }
    // An endless child would make the sequence's length infinite and leave no end to append to.
    // The change is made on the tween itself.
    if (c->Infinite()) {
        Log::Warning(std::string("Sequence: ") + what + " of a tween that loops forever; it plays once");
        c->m_loops = 1;
    }
    return true;
}

namespace {
// Unchecked cast: it relies on the SequenceCore made in the Sequence constructor, and on CanAdd
// having refused an empty m_core.
detail::SequenceCore& Seq(const std::shared_ptr<TweenCore>& core) { return static_cast<detail::SequenceCore&>(*core); }
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    if (CanAdd(&tween, "Append")) Seq(m_core).Place(m_core->m_duration, tween.Core());
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (CanAdd(&tween, "Prepend")) {
        // Shift first, or the new tween would be moved along with the others.
        Seq(m_core).Shift(tween.Core()->TotalDuration());
        Seq(m_core).Place(0.0, tween.Core());
    }
    return *this;
}

// Shares the start of the item added last: after a 2 second Append to a sequence of 3, a joined 4
// second tween starts at 3 and the length becomes 7.
Sequence& Sequence::Join(const Tween& tween) {
    if (CanAdd(&tween, "Join")) Seq(m_core).Place(Seq(m_core).LastStart(), tween.Core());
    return *this;
}

// A negative or NaN time becomes 0. A time past the end leaves a gap: 1 second inserted at 5 into
// a sequence of 3 makes it 6.
Sequence& Sequence::Insert(float atTime, const Tween& tween) {
    if (CanAdd(&tween, "Insert")) Seq(m_core).Place(atTime > 0.f ? atTime : 0.0, tween.Core());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (CanAdd(nullptr, "AppendInterval")) Seq(m_core).AddInterval(SafeDuration(seconds));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (CanAdd(nullptr, "PrependInterval")) {
        Seq(m_core).Shift(SafeDuration(seconds));
        Seq(m_core).SetLastStart(0.0);
    }
    return *this;
}

// The callback core skips StartTween, so the manager does not list it and the sequence alone
// drives it.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (CanAdd(nullptr, "AppendCallback"))
        Seq(m_core).Place(m_core->m_duration, std::make_shared<detail::CallbackTween>(std::move(callback)));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    if (CanAdd(nullptr, "InsertCallback"))
        Seq(m_core).Place(atTime > 0.f ? atTime : 0.0, std::make_shared<detail::CallbackTween>(std::move(callback)));
    return *this;
}

// ---- DOTween ----

namespace DOTween {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return MakeValue(std::make_shared<detail::ValueTween<float>>(std::move(getter), std::move(setter), endValue, nullptr),
                     duration);
}

Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, float duration) {
    return MakeValue(
        std::make_shared<detail::ValueTween<Vector2>>(std::move(getter), std::move(setter), endValue, nullptr), duration);
}

Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration) {
    return MakeValue(
        std::make_shared<detail::ValueTween<Vector3>>(std::move(getter), std::move(setter), endValue, nullptr), duration);
}

Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
    return MakeValue(std::make_shared<detail::ValueTween<Color>>(std::move(getter), std::move(setter), endValue, nullptr),
                     duration);
}

Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion endValue,
         float duration) {
    return MakeValue(std::make_shared<detail::QuaternionTween>(std::move(getter), std::move(setter), endValue),
                     duration);
}

Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration) {
    auto alphaGetter = [getter] { return getter ? getter().a : 0.f; };
    // Reads the color again for each value, so red, green and blue changed elsewhere during the
    // fade are kept.
    auto alphaSetter = [getter, setter](float a) {
        if (!getter || !setter) return;
        Color c = getter();
        c.a = a;
        setter(c);
    };
    return To(alphaGetter, alphaSetter, endAlpha, duration);
}

Tween ToEuler(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endDegrees,
              float duration, RotateMode mode) {
    detail::ValueTween<Vector3>::Adjust adjust;
    if (mode == RotateMode::Fast) {
        adjust = [](const Vector3& start, Vector3& end) {
            for (int i = 0; i < 3; ++i) {
                float diff = end[i] - start[i];
                // Takes off whole turns so the way is at most half a turn. From 350 to 10 the
                // difference is -340, which becomes 20, so the end is 370. Exactly 180 becomes
                // -180, as std::round goes away from zero at a half.
                diff -= 360.f * std::round(diff / 360.f);
                end[i] = start[i] + diff;
            }
        };
    }
    return MakeValue(std::make_shared<detail::ValueTween<Vector3>>(std::move(getter), std::move(setter), endDegrees,
                                                                   std::move(adjust)),
                     duration);
}

engine::Sequence Sequence() { return engine::Sequence(); }

int Kill(ObjectId target, bool complete) {
    Engine* engine = Engine::TryCurrent();
    // A null target is refused because it would match tweens that have no target.
    if (!engine || target.IsNull()) return 0;
    TweenManager* manager = engine->FindSystem<TweenManager>();
    return manager ? manager->KillTarget(target, complete) : 0;
}

int KillAll(bool complete) {
    Engine* engine = Engine::TryCurrent();
    TweenManager* manager = engine ? engine->FindSystem<TweenManager>() : nullptr;
    return manager ? manager->KillAll(complete) : 0;
}

bool IsTweening(ObjectId target) {
    Engine* engine = Engine::TryCurrent();
    TweenManager* manager = engine ? engine->FindSystem<TweenManager>() : nullptr;
    return manager && manager->IsTweening(target);
}

}  // namespace DOTween

namespace DOVirtual {

Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    auto core = std::make_shared<detail::CallbackTween>(std::move(callback));
    // The wait is the delay of a zero-length core, so the callback runs when the delay is over.
    // Even a delay of 0 waits for the manager's pass.
    core->m_delay = static_cast<float>(SafeDuration(delay));
    core->m_unscaled = ignoreTimeScale;
    return StartTween(std::move(core));
}

Tween Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate) {
    // Shared by both functions: the getter gives from at startup, and the setter keeps the latest
    // value there.
    auto value = std::make_shared<float>(from);
    return DOTween::To([value] { return *value; },
                       [value, cb = std::move(onVirtualUpdate)](float v) {
                           *value = v;
                           if (cb) cb(v);
                       },
                       to, duration);
}

}  // namespace DOVirtual

// ---- shakes and punches ----

std::vector<Vector3> ShakeOffsets(float duration, const Vector3& strength, bool planar, int vibrato,
                                  float randomness, bool fadeOut) {
    // Counts segments, with zero offsets at both ends: vibrato 10 for 0.5 seconds gives 5 segments
    // and 4 shakes. The least is 2, which leaves one shake and keeps n - 1 above zero for the fade
    // division.
    int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * std::max(duration, 0.f)));
    randomness = std::clamp(randomness, 0.f, 180.f);
    std::vector<Vector3> offsets;
    offsets.reserve(static_cast<size_t>(n) + 1);
    offsets.emplace_back(0.f);
    // Each shake heads roughly opposite the last one, turned by up to `randomness` degrees.
    float angle = Random::Range(0.f, 360.f);
    for (int i = 0; i < n - 1; ++i) {
        if (i > 0) angle = angle - 180.f + Random::Range(-randomness, randomness);
        float fade = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(n - 1) : 1.f;
        float c = std::cos(angle * Deg2Rad);
        float s = std::sin(angle * Deg2Rad);
        if (planar) {
            // One strength: shake in the screen plane only, since z orders what is drawn in front.
            offsets.emplace_back(c * strength.x * fade, s * strength.x * fade, 0.f);
        } else {
            // z swings from side to side by at least half its faded strength, whatever the angle
            // used for x and y.
            float side = (i % 2 == 0) ? 1.f : -1.f;
            float z = side * Random::Range(0.5f, 1.f);
            offsets.emplace_back(c * strength.x * fade, s * strength.y * fade, z * strength.z * fade);
        }
    }
    offsets.emplace_back(0.f);
    return offsets;
}

std::vector<Vector3> PunchOffsets(float duration, const Vector3& punch, int vibrato, float elasticity) {
    int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * std::max(duration, 0.f)));
    elasticity = std::clamp(elasticity, 0.f, 1.f);
    std::vector<Vector3> offsets;
    offsets.reserve(static_cast<size_t>(n) + 1);
    offsets.emplace_back(0.f);
    // Out to the punch, back past the start by `elasticity` of it, and so on, dying away.
    for (int i = 0; i < n - 1; ++i) {
        // A punch of 10 with elasticity 0.5 and n = 5 gives 10, -3.75, 5 and -1.25. With
        // elasticity 0 the swings back stop at the start.
        float fade = 1.f - static_cast<float>(i) / static_cast<float>(n - 1);
        float side = (i % 2 == 0) ? 1.f : -elasticity;
        offsets.push_back(punch * (fade * side));
    }
    offsets.emplace_back(0.f);
    return offsets;
}

Tween PathTween(std::function<void()> capture, std::function<void(Vector3)> apply, std::vector<Vector3> offsets,
                float duration) {
    return MakeValue(std::make_shared<detail::OffsetPathCore>(std::move(capture), std::move(apply), std::move(offsets)),
                     duration);
}

// ---- TweenManager ----

void TweenManager::Add(std::shared_ptr<TweenCore> core) { m_tweens.push_back(std::move(core)); }

void TweenManager::OnAfterUpdate() {
    const TimeState& time = Time::State();
    ++m_depth;
    // Tweens made by callbacks during the pass are appended and wait for the next frame.
    const size_t n = m_tweens.size();
    for (size_t i = 0; i < n; ++i) {
        // The vector may grow meanwhile but nothing leaves it before the sweep, so the core stays alive.
        TweenCore* core = m_tweens[i].get();
        core->Step(time);
    }
    --m_depth;
    Sweep();
}

// Catches targets that went away after the update pass, so their tweens do not linger until the
// next one.
void TweenManager::OnFrameEnd() {
    ++m_depth;
    const size_t n = m_tweens.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenCore> core = m_tweens[i];
        if (!core->m_killed && !core->m_nested && core->TargetGone()) core->Kill();
    }
    --m_depth;
    Sweep();
}

// Tweens inside a sequence are passed over, so a child with this target plays on unless its
// sequence is killed. The count includes tweens whose completion is queued behind a callback still
// running.
int TweenManager::KillTarget(ObjectId target, bool complete) {
    int killed = 0;
    ++m_depth;
    const size_t n = m_tweens.size();
    for (size_t i = 0; i < n; ++i) {
        // Held by value because Kill runs callbacks that can add tweens and move the vector's
        // storage.
        std::shared_ptr<TweenCore> core = m_tweens[i];
        if (core->m_killed || core->m_nested || !(core->m_target == target)) continue;
        core->Kill(complete);
        ++killed;
    }
    --m_depth;
    Sweep();
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    ++m_depth;
    // Fixed before the loop, so tweens made by the kill callbacks survive.
    const size_t n = m_tweens.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenCore> core = m_tweens[i];
        if (core->m_killed || core->m_nested) continue;
        core->Kill(complete);
        ++killed;
    }
    --m_depth;
    Sweep();
    return killed;
}

// Paused and delayed tweens count too; those inside a sequence do not.
bool TweenManager::IsTweening(ObjectId target) const {
    if (target.IsNull()) return false;
    for (const auto& core : m_tweens)
        if (!core->m_killed && !core->m_nested && core->m_target == target) return true;
    return false;
}

// A sequence counts as one, whatever it holds.
size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (const auto& core : m_tweens) n += (!core->m_killed && !core->m_nested) ? 1 : 0;
    return n;
}

void TweenManager::Sweep() {
    // Callbacks can reach the manager from inside its own loops; those walk by index and only ever see
    // the list grow, so removal waits until the outermost one is done.
    if (m_depth > 0) return;
    m_tweens.erase(std::remove_if(m_tweens.begin(), m_tweens.end(),
                                  [](const std::shared_ptr<TweenCore>& c) { return c->m_killed || c->m_nested; }),
                   m_tweens.end());
}

}  // namespace engine
