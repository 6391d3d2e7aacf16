// Small moves of the hub's bars: a relative slide of a rect's anchored position, and the blocking
// overlay the hub raises while things move.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Tween.h"
#include "engine/ui/RectTransform.h"

namespace hub {

// Slides `rt`'s anchored position by `by` over `duration` seconds after `delay`, with `ease`
// (overshoot 3, as every bar of the hub moves).
engine::Tween SlideBy(engine::RectTransform& rt, engine::Vector2 by, float duration, float delay, engine::Ease ease);
// Slides `rt`'s anchored position to `to`.
engine::Tween SlideTo(engine::RectTransform& rt, engine::Vector2 to, float duration, float delay, engine::Ease ease);

// The guide page bare, blocking every press: for `seconds` (above 0), or until BlockInput(false).
void BlockInputFor(float seconds);
void BlockInput(bool on);

}  // namespace hub
