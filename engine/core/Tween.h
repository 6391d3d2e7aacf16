// Tweens are values: a Tween (or Sequence) is a copyable handle on shared state that the TweenManager
// runs, top-level tweens in creation order, after the coroutines of each frame.
//
//   Sequence().Append(t.DOScale(1.1f, 0.2f))
//             .Join(t.DOLocalMoveX(0, 0.5f).SetEase(Ease::OutBack, 2.f))
//             .AppendInterval(0.3f).AppendCallback([this] { ... })
//             .SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
//
// Timing rules, pinned by the tests:
// - A tween made during a frame starts counting from the moment it was made: one made in Update moves
//   first in the next frame, one made before the frame's clock advanced (a FixedUpdate, input) moves in
//   this one. Start values are read when the tween actually starts (after its delay), so tweens chained
//   in a sequence start from where the previous one ended.
// - However large a step is, every step it skips is played to its end value in order and every callback
//   it passes fires exactly once; loops carry their leftover time into the next loop.
// - Callbacks inside a sequence fire when it passes them going forward (a yoyo's way back is silent).
// - A tween whose target died is killed before its next step and never touches it again; a killed or
//   completed tween is inactive for good (IsActive() false), and IsComplete() tells which of the two.
#pragma once

#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

// Fast turns the short way round on each axis; FastBeyond360 goes exactly to the angles given.
enum class RotateMode { Fast, FastBeyond360 };

struct TimeState;

namespace detail {

// The shared state behind Tween handles. Top-level cores are stepped by the TweenManager; nested ones
// are driven by their sequence.
class TweenCore {
public:
    using Callback = std::function<void()>;

    virtual ~TweenCore() = default;

    // Settings (the handle's setters write these)
    Ease m_ease = Ease::OutQuad;
    float m_overshoot = kDefaultOvershoot;
    float m_period = 0.f;
    int m_loops = 1;  // -1: forever
    LoopType m_loopType = LoopType::Restart;
    float m_delay = 0.f;
    double m_duration = 0.0;  // one loop, without the delay
    bool m_unscaled = false;
    bool m_relative = false;
    ObjectId m_target;
    Callback m_onStart, m_onUpdate, m_onStepComplete, m_onComplete, m_onKill;

    // State
    bool m_killed = false;
    bool m_complete = false;  // reached its end at least once
    bool m_paused = false;
    bool m_nested = false;    // owned by a sequence
    bool m_stepped = false;   // the manager has stepped it (its timing is fixed from then on)
    bool m_started = false;   // start values captured

    bool IsActive() const { return !m_killed; }
    // Its timing is fixed: it has played, stepped or joined a sequence.
    bool Locked() const { return m_stepped || m_nested || m_started; }
    bool Infinite() const { return m_loops < 0; }
    // True once the target was set and has died (or is about to, at the end of this frame).
    bool TargetGone() const;
    double TotalDuration() const;  // delay + loops; +inf for endless loops
    double Elapsed() const { return m_elapsed < 0.0 ? 0.0 : m_elapsed; }

    // Called at creation with the clocks of that moment, so the first step counts from then.
    void StampCreation(float scaledTime, float unscaledTime);
    // One frame of the manager: checks the target, advances by the frame's (scaled or unscaled) time.
    void Step(const TimeState& time);
    // Moves to `time` (delay included; negative = before it started), playing every loop in between.
    void Goto(double time, bool fireCallbacks);
    // complete = true plays it to its end first (see Complete) where that is possible.
    void Kill(bool complete = false);
    // To the end, firing what it passes, then killed. No effect on endless loops or nested tweens.
    void Complete();
    // A paused tween that starts playing resumes counting from now.
    void Play(float scaledTime, float unscaledTime);

protected:
    virtual void Startup() {}
    // Shows loop `loop` at `pos` seconds into it (pos < 0: before the start; zero-length tweens get 0 at
    // their end).
    virtual void ApplyLoop(int loop, double pos, bool fire) = 0;
    // Entering `loop` across a loop boundary, forwards or backwards.
    virtual void EnterLoop(int loop, bool forward) {
        (void)loop;
        (void)forward;
    }
    virtual void OnKilled() {}

    // Normalised progress of `pos` in `loop`, mirrored on the way back of a yoyo.
    float LoopProgress(int loop, double pos) const;
    bool Mirrored(int loop) const { return m_loopType == LoopType::Yoyo && (loop % 2) == 1; }

private:
    void GotoLoops(double from, double to, bool fire);

    double m_elapsed = -1.0;  // position the values show; -1 = never started
    double m_clock = 0.0;     // the manager's running time for this tween
    int m_loop = 0;
    double m_loopPos = -1.0;
    bool m_firstStep = true;
    float m_createdTime = 0.f;
    float m_createdUnscaledTime = 0.f;
    bool m_busy = false;
    bool m_completeRequested = false;
};

void LogTweenWarning(const char* text);
float TweenClockScaled();
float TweenClockUnscaled();

}  // namespace detail

class Tween;

// The settings and controls shared by Tween and Sequence; each setter returns the handle it was called
// on, so chains keep their type.
template <class Self>
class TweenApi {
public:
    Self& SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.f) {
        if (m_core) {
            m_core->m_ease = ease;
            m_core->m_overshoot = overshootOrAmplitude;
            m_core->m_period = period;
        }
        return Me();
    }
    // count -1 loops forever; count 0 counts as 1. A sequence plays Incremental as Restart.
    Self& SetLoops(int count, LoopType type = LoopType::Restart);
    Self& SetDelay(float seconds);
    // true: runs on unscaled time, so it keeps going at time scale 0. Inside a sequence only the
    // sequence's own setting counts.
    Self& SetUpdate(bool ignoreTimeScale) {
        if (m_core) m_core->m_unscaled = ignoreTimeScale;
        return Me();
    }
    Self& SetTarget(ObjectId target) {
        if (m_core) m_core->m_target = target;
        return Me();
    }
    Self& SetTarget(const Object& target) { return SetTarget(target.GetInstanceID()); }
    template <class T>
    Self& SetTarget(const Ref<T>& target) {
        return SetTarget(target.Id());
    }
    // The end value is an offset from the start value instead.
    Self& SetRelative(bool relative = true) {
        if (m_core) m_core->m_relative = relative;
        return Me();
    }
    Self& OnStart(std::function<void()> cb) { return SetCallback(&detail::TweenCore::m_onStart, std::move(cb)); }
    Self& OnUpdate(std::function<void()> cb) { return SetCallback(&detail::TweenCore::m_onUpdate, std::move(cb)); }
    Self& OnStepComplete(std::function<void()> cb) {
        return SetCallback(&detail::TweenCore::m_onStepComplete, std::move(cb));
    }
    Self& OnComplete(std::function<void()> cb) { return SetCallback(&detail::TweenCore::m_onComplete, std::move(cb)); }
    Self& OnKill(std::function<void()> cb) { return SetCallback(&detail::TweenCore::m_onKill, std::move(cb)); }

    // complete = true sends it to its end first (callbacks fire), as Complete() does.
    void Kill(bool complete = false) {
        if (m_core) m_core->Kill(complete);
    }
    void Complete() {
        if (m_core) m_core->Complete();
    }
    // Pause and Play act on top-level tweens; a nested one follows its sequence.
    Self& Pause() {
        if (m_core) m_core->m_paused = true;
        return Me();
    }
    Self& Play();

    bool IsValid() const { return m_core != nullptr; }
    bool IsActive() const { return m_core && m_core->IsActive(); }
    bool IsComplete() const { return m_core && m_core->m_complete; }
    bool IsPlaying() const { return IsActive() && !m_core->m_paused; }
    float Duration(bool includeLoops = true) const;
    float Elapsed() const { return m_core ? static_cast<float>(m_core->Elapsed()) : 0.f; }
    ObjectId Target() const { return m_core ? m_core->m_target : ObjectId{}; }

    const std::shared_ptr<detail::TweenCore>& Core() const { return m_core; }

protected:
    TweenApi() = default;
    explicit TweenApi(std::shared_ptr<detail::TweenCore> core) : m_core(std::move(core)) {}

    Self& Me() { return static_cast<Self&>(*this); }
    Self& SetCallback(detail::TweenCore::Callback detail::TweenCore::*slot, std::function<void()> cb) {
        if (m_core) (*m_core).*slot = std::move(cb);
        return Me();
    }

    std::shared_ptr<detail::TweenCore> m_core;
};

// A single tween (or any tween, seen through its common controls). Default-constructed: empty.
class Tween : public TweenApi<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenApi(std::move(core)) {}
};

// Tweens and callbacks placed on one timeline. `Sequence()` makes a new empty sequence that the
// manager runs (so a default-constructed member makes one too: hold `Sequence{nullptr}` or a Tween
// until you need it); tweens added to it leave the manager and play as part of it. Add everything
// before the sequence first runs (in the frame it was made).
class Sequence : public TweenApi<Sequence> {
public:
    Sequence();
    explicit Sequence(std::nullptr_t) {}

    operator Tween() const { return Tween(m_core); }

    Sequence& Append(const Tween& tween);
    Sequence& Prepend(const Tween& tween);
    // At the start of the last tween, interval or callback added.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atTime, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

private:
    bool CanAdd(const Tween* tween, const char* what) const;
};

namespace DOTween {

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);
Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion endValue,
         float duration);
// Colour and alpha fades, for DOColor / DOFade one-liners on graphics.
inline Tween ToColor(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                     float duration) {
    return To(std::move(getter), std::move(setter), endValue, duration);
}
Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration);
// Euler angles in degrees, turning the short way round unless mode says otherwise.
Tween ToEuler(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endDegrees,
              float duration, RotateMode mode = RotateMode::Fast);

engine::Sequence Sequence();

// Kills the top-level tweens with this target; returns how many.
int Kill(ObjectId target, bool complete = false);
inline int Kill(const Object& target, bool complete = false) { return Kill(target.GetInstanceID(), complete); }
template <class T>
int Kill(const Ref<T>& target, bool complete = false) {
    return Kill(target.Id(), complete);
}
int KillAll(bool complete = false);
bool IsTweening(ObjectId target);
inline bool IsTweening(const Object& target) { return IsTweening(target.GetInstanceID()); }

}  // namespace DOTween

namespace DOVirtual {
// Calls `callback` after `delay` seconds; by default on unscaled time.
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);
Tween Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate);
}  // namespace DOVirtual

// Makes a tween from `core` and hands it to the running engine's TweenManager (internal building block
// for the DOxxx helpers).
Tween StartTween(std::shared_ptr<detail::TweenCore> core);

// Shake and punch paths: offsets from the start value, which the tween walks through and ends at zero.
// Randomness comes from engine::Random, so a seeded run shakes the same way.
std::vector<Vector3> ShakeOffsets(float duration, const Vector3& strength, bool planar, int vibrato,
                                  float randomness, bool fadeOut);
std::vector<Vector3> PunchOffsets(float duration, const Vector3& punch, int vibrato, float elasticity);
// A tween through `offsets` (evenly spaced in time) applied by `apply`, after `capture` reads the start.
Tween PathTween(std::function<void()> capture, std::function<void(Vector3)> apply,
                      std::vector<Vector3> offsets, float duration);

// ---- template definitions ----

template <class Self>
Self& TweenApi<Self>::SetLoops(int count, LoopType type) {
    if (!m_core) return Me();
    if (m_core->Locked()) {
        detail::LogTweenWarning("SetLoops on a tween that is already running or nested; ignored");
        return Me();
    }
    m_core->m_loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    m_core->m_loopType = type;
    return Me();
}

template <class Self>
Self& TweenApi<Self>::SetDelay(float seconds) {
    if (!m_core) return Me();
    if (m_core->Locked()) {
        detail::LogTweenWarning("SetDelay on a tween that is already running or nested; ignored");
        return Me();
    }
    m_core->m_delay = seconds > 0.f ? seconds : 0.f;
    return Me();
}

template <class Self>
Self& TweenApi<Self>::Play() {
    if (m_core) m_core->Play(detail::TweenClockScaled(), detail::TweenClockUnscaled());
    return Me();
}

template <class Self>
float TweenApi<Self>::Duration(bool includeLoops) const {
    if (!m_core) return 0.f;
    return static_cast<float>(includeLoops ? m_core->TotalDuration() : m_core->m_duration);
}

}  // namespace engine
