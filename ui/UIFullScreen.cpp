/*
 * Fits the element to the main canvas's full corners, ignoring the safe area; the canvas itself is
 * skipped.
 */
#include "ui/UIFullScreen.h"

#include "ui/UIFit.h"

using namespace engine;

void UIFullScreen::Fit() {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    RectTransform* canvas = UIFit::MainCanvasRect();
    if (!rt || !canvas || canvas == rt) return;
    Vector3 lo, hi;
    UIFit::CanvasCorners(*canvas, false, lo, hi);
    UIFit::FitEdgesToWorld(*rt, lo, hi, 1.f);
}
