// Shared arithmetic of the fitting components.
#pragma once

#include "engine/core/Platform.h"
#include "engine/ui/RectTransform.h"

namespace UIFit {

// "/Canvas"'s rectangle, or null when the scene has no main canvas (the fitting components then idle).
engine::RectTransform* MainCanvasRect();
// The root canvas's rectangle that `rt` is drawn in, else the main canvas's.
engine::RectTransform* CanvasRectOf(const engine::RectTransform& rt);

// Moves each of the element's four edges (left, bottom, right, top, in its parent's space and taking its
// own scale into account) onto the rectangle the two world points span, an edge only when it is more
// than `threshold` parent units away. True when something moved.
bool FitEdgesToWorld(engine::RectTransform& rt, engine::Vector3 worldMin, engine::Vector3 worldMax, float threshold);

// The world points of a canvas's lower-left and upper-right corners, shrunk to the screen's safe area
// when `safeArea` is set.
void CanvasCorners(const engine::RectTransform& canvas, bool safeArea, engine::Vector3& worldMin,
                   engine::Vector3& worldMax);

// Keeps `mask` over the whole rectangle `page` was stretched over (its parent: for a page with a canvas
// of its own, the whole screen), whatever insets the page itself gets from the safe area or a scaler:
// a dimming mask must darken and catch the strip under a notch too. True when something moved.
bool CoverPageArea(engine::RectTransform& mask, const engine::RectTransform& page, float threshold);

}  // namespace UIFit
