/*
 * Maps normalised time to eased progress and converts curve identifiers to and from their names.
 * Evaluate clamps the time once and picks a formula; simple curves are computed in place, while
 * the bounce, elastic and flash families go to helpers that rely on that clamp. The two shape
 * parameters are passed through unchanged and change meaning with the family: overshoot, amplitude
 * and period, or edge count and power. Name lookups in both directions scan one constant table,
 * and nothing here keeps mutable state.
 */
#include "engine/core/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.f;

// Four parabolas of equal curvature, each shifted to its own centre and raised so that neighbours
// meet at 1. The factor 7.5625 is 2.75 squared, so the first arc reaches 1 at t = 1/2.75; the
// second, half a unit (0.5/2.75) from its centre, gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The phase shift that makes an elastic curve start at 0 for the given amplitude.
float ElasticShift(float& amplitude, float period) {
    // Below 1 the arcsine of 1/amplitude is undefined, so the amplitude is raised to 1. It is
    // passed by reference because the caller must scale its sine by the same value; a quarter
    // period is what the general formula gives for amplitude 1.
    if (amplitude < 1.f) {
        amplitude = 1.f;
        return period / 4.f;
    }
    return period / kTwoPi * std::asin(1.f / amplitude);
}

float InElastic(float t, float a, float p) {
    // The exact ends are returned directly: the decaying exponential is still about 0.001 at the
    // far end, so the formula alone could miss 0 slightly.
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    // Zero selects the default period and keeps the divisions below defined.
    if (p == 0.f) p = 0.3f;
    float s = ElasticShift(a, p);
    t -= 1.f;
    return -(a * std::exp2(10.f * t) * std::sin((t - s) * kTwoPi / p));
}

float OutElastic(float t, float a, float p) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    if (p == 0.f) p = 0.3f;
    float s = ElasticShift(a, p);
    return a * std::exp2(-10.f * t) * std::sin((t - s) * kTwoPi / p) + 1.f;
}

float InOutElastic(float t, float a, float p) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    if (p == 0.f) p = 0.3f * 1.5f;
    float s = ElasticShift(a, p);
    // Time now runs from -1 to 1, with a growing wave before the middle and a decaying one after
    // it. Both halves give 0.5 at the centre, because the shift makes a * sin(-s * 2pi / p) equal
    // -1.
    t = t * 2.f - 1.f;
    if (t < 0.f) return -0.5f * (a * std::exp2(10.f * t) * std::sin((t - s) * kTwoPi / p));
    return a * std::exp2(-10.f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.f;
}

// The Flash family is a triangle wave of `count` edges (rising, falling, rising, ...), each edge shaped
// by the variant's curve; falling edges are rising edges played backwards. An odd count ends at 1, an
// even one back at 0. The power bends the wave towards that final value (power > 0: flashes fade out)
// or towards 0 (power < 0: flashes grow), continuously in time so no edge jumps.
float FlashEase(Ease ease, float t, float count, float power) {
    // Rounded to whole edges and at least one, so a count of zero or less acts as a single rising
    // edge.
    int n = std::max(1, static_cast<int>(std::lround(count)));
    float u = t * static_cast<float>(n);
    // At t = 1 the floor equals n, which would begin an edge past the end; the cap keeps the last
    // edge with local at 1.
    int step = std::min(static_cast<int>(std::floor(u)), n - 1);
    float local = u - static_cast<float>(step);
    // Odd steps fall. With 4 edges and t = 0.3, u is 1.2, so step is 1, local 0.2 and phase 0.8.
    float phase = (step % 2 == 0) ? local : 1.f - local;
    float w = phase;
    switch (ease) {
        case Ease::InFlash: w = phase * phase; break;
        case Ease::OutFlash: w = phase * (2.f - phase); break;
        case Ease::InOutFlash:
            w = phase < 0.5f ? 2.f * phase * phase : 1.f - 2.f * (1.f - phase) * (1.f - phase);
            break;
        default: break;
    }
    power = std::clamp(power, -1.f, 1.f);
    if (power > 0.f) {
        // The distance from the final value shrinks as t grows. With two edges and power 1, the
        // peak at t = 0.5 is halved to 0.5.
        float end = (n % 2 == 1) ? 1.f : 0.f;
        return end + (w - end) * (1.f - power * t);
    }
    // The factor reaches 1 at t = 1, so the final value is unaffected by the power.
    if (power < 0.f) return w * (1.f + power * (1.f - t));
    return w;
}

}  // namespace

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    // Times outside the range hold the end values, and the circular curves never take the square
    // root of a negative number.
    t = std::clamp(t, 0.f, 1.f);
    const float s = overshootOrAmplitude;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1.f;
            return u * u * u + 1.f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.f * t * t * t;
            float u = 2.f * t - 2.f;
            return 0.5f * u * u * u + 1.f;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1.f;
            return 1.f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.f * t * t * t * t;
            float u = t - 1.f;
            return 1.f - 8.f * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1.f;
            return u * u * u * u * u + 1.f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.f * t * t * t * t * t;
            float u = 2.f * t - 2.f;
            return 0.5f * u * u * u * u * u + 1.f;
        }
        // The exponential gives 2^-10 at t = 0, not 0, so the end is special-cased; the other two
        // exponential curves do likewise.
        case Ease::InExpo: return t == 0.f ? 0.f : std::exp2(10.f * (t - 1.f));
        case Ease::OutExpo: return t == 1.f ? 1.f : 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            if (t == 0.f || t == 1.f) return t;
            if (t < 0.5f) return 0.5f * std::exp2(20.f * t - 10.f);
            return 1.f - 0.5f * std::exp2(-20.f * t + 10.f);
        case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: {
            float u = t - 1.f;
            return std::sqrt(1.f - u * u);
        }
        case Ease::InOutCirc: {
            float u = 2.f * t;
            if (u < 1.f) return -0.5f * (std::sqrt(1.f - u * u) - 1.f);
            u -= 2.f;
            return 0.5f * (std::sqrt(1.f - u * u) + 1.f);
        }
        case Ease::InElastic: return InElastic(t, s, period);
        case Ease::OutElastic: return OutElastic(t, s, period);
        case Ease::InOutElastic: return InOutElastic(t, s, period);
        // Negative while t < s / (s + 1), which is the pull back before moving forward: with s =
        // 1, t = 0.25 gives -0.03125. An s of 0 leaves a plain cubic.
        case Ease::InBack: return t * t * ((s + 1.f) * t - s);
        case Ease::OutBack: {
            float u = t - 1.f;
            return u * u * ((s + 1.f) * u + s) + 1.f;
        }
        case Ease::InOutBack: {
            float k = s * 1.525f;
            float u = 2.f * t;
            // At u = 1 both halves give 0.5 whatever k is, so changing the overshoot cannot open a
            // gap in the middle.
            if (u < 1.f) return 0.5f * (u * u * ((k + 1.f) * u - k));
            u -= 2.f;
            return 0.5f * (u * u * ((k + 1.f) * u + k) + 2.f);
        }
        // The other bounce variants mirror or halve OutBounce, so a change to its arcs alters all
        // three.
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f : OutBounce(2.f * t - 1.f) * 0.5f + 0.5f;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return FlashEase(ease, t, s, period);
    }
    // Reached only by a value without a case above, which then behaves as linear.
    return t;
}

namespace {
struct EaseEntry {
    Ease ease;
    std::string_view name;
};
// Both lookups depend on this table, so a new curve needs an entry here as well as a case in
// Evaluate. Keep the size in step: too small fails to compile, but too large silently adds zeroed
// entries with empty names.
constexpr std::array<EaseEntry, 35> kEaseNames{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"}, {Ease::OutSine, "OutSine"}, {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"}, {Ease::OutQuad, "OutQuad"}, {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"}, {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"}, {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"}, {Ease::OutQuint, "OutQuint"}, {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"}, {Ease::OutExpo, "OutExpo"}, {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"}, {Ease::OutCirc, "OutCirc"}, {Ease::InOutCirc, "InOutCirc"},
    {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"}, {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"}, {Ease::OutBack, "OutBack"}, {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"}, {Ease::InOutBounce, "InOutBounce"},
    {Ease::Flash, "Flash"}, {Ease::InFlash, "InFlash"}, {Ease::OutFlash, "OutFlash"},
    {Ease::InOutFlash, "InOutFlash"},
}};
}  // namespace

std::string_view EaseName(Ease ease) {
    for (const auto& e : kEaseNames)
        if (e.ease == ease) return e.name;
    // An unlisted value cannot be told apart from Linear by its name.
    return "Linear";
}

// The match is exact and case-sensitive; an unknown name gives no value, leaving the fallback to
// the caller.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& e : kEaseNames)
        if (e.name == name) return e.ease;
    return std::nullopt;
}

}  // namespace engine
