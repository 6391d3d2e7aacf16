/*
 * Checks the easing curves as pure functions: Evaluate gets an ease, a progress and up to two
 * shape parameters, and no engine is needed. The tests go from what the curves share (0 at the
 * start, 1 at the end, clamping outside) to exact values, and then to how the parameters bend the
 * Back, Elastic and Flash families. Where no closed value is handy, Peak and Trough sample a curve
 * densely and the tests compare the extremes. The third argument changes meaning by family:
 * overshoot for Back, amplitude for Elastic, number of flashes for Flash.
 */
#include "engine/core/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// Kept by hand: an ease missing here is skipped by both the endpoint test and the name round trip,
// so a new enum value has to be added to this list too.
constexpr Ease kAllEases[] = {
    Ease::Linear,     Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,     Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,    Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,     Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InElastic,  Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,    Ease::InOutBack,    Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce, Ease::Flash,    Ease::InFlash,    Ease::OutFlash,     Ease::InOutFlash,
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(std::string(EaseName(e)));
        // One flash rises once and stays up: the Flash family's "end" value for an odd count.
        float amplitude = (e >= Ease::Flash) ? 1.f : kDefaultOvershoot;
        EXPECT_NEAR(Evaluate(e, 0.f, amplitude), 0.f, 1e-5f);
        EXPECT_NEAR(Evaluate(e, 1.f, amplitude), 1.f, 1e-5f);
        // Outside [0, 1] the progress is clamped, not extrapolated.
        EXPECT_NEAR(Evaluate(e, -0.5f, amplitude), 0.f, 1e-5f);
        // Progress 1.5 has to give the value at 1. A curve that extrapolated would fail here,
        // since Linear alone would return 1.5.
        EXPECT_NEAR(Evaluate(e, 1.5f, amplitude), 1.f, 1e-5f);
    }
}

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the curve formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and at
    // 0.75 it is 1 - 2 * 0.25^2 = 0.875. InExpo at 0.5 is 2^-5 = 0.03125. An Out curve mirrors its
    // In curve, so InBounce at 0.5 is 1 - 0.765625 = 0.234375. OutBounce at 1 / 2.75 is the first
    // touch of the end value.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f},   {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f}, {Ease::InQuint, 0.5f, 0.03125f}, {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::InSine, 0.5f, 1.f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)}, {Ease::InOutSine, 0.25f, 0.5f - 0.5f * std::sqrt(0.5f)},
        {Ease::InExpo, 0.5f, 0.03125f},    {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 1.f - std::sqrt(0.75f)}, {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, 0.5f * (1.f - std::sqrt(0.75f))},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f}, {Ease::OutBounce, 1.f / 2.75f, 1.f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
        // Symmetric curves pass through the middle.
        {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InOutQuad, 0.5f, 0.5f},     {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InOutExpo, 0.5f, 0.5f},     {Ease::InOutCirc, 0.5f, 0.5f},     {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBounce, 0.5f, 0.5f},   {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        // Leaves out the shape parameters, so the Back and Elastic rows hold for the defaults of
        // Evaluate and change with them.
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

// Highest of 1001 samples, both ends included. The result can lie slightly below the true maximum
// but not above it, so a "greater than" check on it is sound. The start value is far below what
// the curves return, so the first sample replaces it.
float Peak(Ease e, float overshoot, float period = 0.f) {
    float best = -1e9f;
    for (int i = 0; i <= 1000; ++i) best = std::max(best, Evaluate(e, i / 1000.f, overshoot, period));
    return best;
}

float Trough(Ease e, float overshoot, float period = 0.f) {
    float best = 1e9f;
    for (int i = 0; i <= 1000; ++i) best = std::min(best, Evaluate(e, i / 1000.f, overshoot, period));
    return best;
}

TEST(EaseTest, BackOvershootIsSettable) {
    EXPECT_GT(Peak(Ease::OutBack, kDefaultOvershoot), 1.05f);
    EXPECT_GT(Peak(Ease::OutBack, 3.f), Peak(Ease::OutBack, kDefaultOvershoot));
    EXPECT_LT(Trough(Ease::InBack, kDefaultOvershoot), -0.05f);
    EXPECT_GT(Peak(Ease::InOutBack, 2.f), 1.f);
    EXPECT_LT(Trough(Ease::InOutBack, 2.f), 0.f);
    // No overshoot: no Back at all.
    EXPECT_LE(Peak(Ease::OutBack, 0.f), 1.f + 1e-6f);
    // With overshoot 0 the curve must stay inside [0, 1]; the margin of 1e-6 only absorbs
    // rounding.
    EXPECT_GE(Trough(Ease::InBack, 0.f), -1e-6f);
}

TEST(EaseTest, ElasticAmplitudeAndPeriodShapeTheWobble) {
    EXPECT_GT(Peak(Ease::OutElastic, 1.f), 1.f);
    EXPECT_GT(Peak(Ease::OutElastic, 2.f), Peak(Ease::OutElastic, 1.f));
    EXPECT_LT(Trough(Ease::InElastic, 1.f), 0.f);
    // A shorter period wobbles more often: count the crossings of the end value.
    auto crossings = [](float period) {
        int n = 0;
        // Subtracting the end value 1 turns "crosses the end value" into "changes sign". The curve
        // starts at 0, so prev starts at -1.
        float prev = Evaluate(Ease::OutElastic, 0.f, 1.f, period) - 1.f;
        for (int i = 1; i <= 2000; ++i) {
            float v = Evaluate(Ease::OutElastic, i / 2000.f, 1.f, period) - 1.f;
            // A sample exactly on the end value counts as not below it, so coming down from above
            // and just touching 1 adds no crossing.
            if ((prev < 0.f) != (v < 0.f)) ++n;
            prev = v;
        }
        return n;
    };
    EXPECT_GT(crossings(0.1f), crossings(0.4f));
}

TEST(EaseTest, FlashCountsFlashesAndItsPowerBendsThem) {
    // Peaks are the top of each rising edge: at (2k + 1) / count.
    for (int count = 1; count <= 6; ++count) {
        SCOPED_TRACE("count " + std::to_string(count));
        int peaks = 0;
        // The odd-numbered edges rise. With count 5, k runs over 0, 1 and 2 and the peaks lie at
        // 0.2, 0.6 and 1, which matches (5 + 1) / 2 = 3. With count 4 they lie at 0.25 and 0.75,
        // and the curve ends back at 0.
        for (int k = 0; 2 * k + 1 <= count; ++k) {
            float at = (2.f * k + 1.f) / count;
            EXPECT_NEAR(Evaluate(Ease::Flash, at, static_cast<float>(count)), 1.f, 1e-5f);
            ++peaks;
        }
        EXPECT_EQ(peaks, (count + 1) / 2);
        // Between peaks the value goes all the way back down.
        if (count >= 2) {
            EXPECT_NEAR(Evaluate(Ease::Flash, 2.f / count, static_cast<float>(count)), 0.f, 1e-5f);
        }
        float end = (count % 2 == 1) ? 1.f : 0.f;
        for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
            // The power may fade flashes along the way, but it must not move the two ends: a tween
            // has to finish on the same value whatever the power is.
            for (float power : {-1.f, 0.f, 1.f}) {
                EXPECT_NEAR(Evaluate(e, 1.f, static_cast<float>(count), power), end, 1e-5f);
                EXPECT_NEAR(Evaluate(e, 0.f, static_cast<float>(count), power), 0.f, 1e-5f);
            }
        }
    }
    // Four flashes: fading power shrinks the later flashes, negative power the early ones.
    auto peakAt = [](float t, float power) { return Evaluate(Ease::Flash, t, 4.f, power); };
    // With four flashes the two peaks are at 0.25 and 0.75, so comparing them shows which end of
    // the curve the power shrinks.
    EXPECT_GT(peakAt(0.25f, 1.f), peakAt(0.75f, 1.f));
    EXPECT_LT(peakAt(0.25f, -1.f), peakAt(0.75f, -1.f));
    // The shaped variants differ from the plain triangle between the edges.
    EXPECT_LT(Evaluate(Ease::InFlash, 0.125f, 4.f), Evaluate(Ease::Flash, 0.125f, 4.f));
    // Progress 0.125 is halfway up the first of four edges. At a peak or a zero the shaped
    // variants would agree with the plain one and the comparison would show nothing.
    EXPECT_GT(Evaluate(Ease::OutFlash, 0.125f, 4.f), Evaluate(Ease::Flash, 0.125f, 4.f));
}

TEST(EaseTest, NamesRoundTrip) {
    for (Ease e : kAllEases) EXPECT_EQ(EaseFromName(EaseName(e)), e);
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    // Lookup is case sensitive, and an unknown or empty name gives an empty optional rather than a
    // default ease.
    EXPECT_FALSE(EaseFromName("outback").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}

}  // namespace
