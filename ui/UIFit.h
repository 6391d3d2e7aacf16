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

}  // namespace UIFit
