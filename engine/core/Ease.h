// Easing curves on normalised progress: t in [0, 1] goes in, eased progress comes out (0 at t = 0 and
// 1 at t = 1 for every curve but the Flash family, which ends at 0 after an even number of flashes).
// Pure functions, so tweens, sequences and tests share them without a clock.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

// Back overshoot and Elastic amplitude when the caller gives none.
inline constexpr float kDefaultOvershoot = 1.70158f;

// overshootOrAmplitude: the overshoot of Back, the amplitude of Elastic (values below 1 act as 1), the
// number of flashes of the Flash family (rounded, at least 1). period: the period of Elastic (0 picks
// 0.3, or 0.45 for InOut); for the Flash family the power in [-1, 1]: 0 keeps every flash full, 1 makes
// them fade towards the end value, -1 makes them start weak and grow.
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.f);

// Names as written in templates and tables ("OutBack"); nullopt for an unknown name.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
