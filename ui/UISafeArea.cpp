/*
 * Converts the screen's safe area into edge offsets for this element in canvas units. Fit runs at
 * start and on every update, so a rotation or a changed safe area is picked up. It does nothing on
 * the canvas itself or while the screen has no size.
 */
#include "ui/UISafeArea.h"

#include "engine/camera/Screen.h"
#include "ui/UIFit.h"

#include <cmath>

using namespace engine;

void UISafeArea::Fit() {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    RectTransform* canvas = rt ? UIFit::CanvasRectOf(*rt) : nullptr;
    if (!rt || !canvas || canvas == rt) return;
    Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (!(screen.x > 0.f && screen.y > 0.f)) return;
    Vector2 toCanvas = canvas->rect().size() / screen;
    ScreenRect safe = Screen::safeArea();
    Vector2 wantMin = Vector2(safe.x, safe.y) * toCanvas;
    if (expandPortriatBottom) wantMin.y = 0.f;
    // The top right offsets are measured back from the far corner, so insets come out negative: on
    // a 1920 high screen with a 960 high canvas, a safe top at 1820 gives (1820 - 1920) * 0.5 =
    // -50.
    Vector2 wantMax = (Vector2(safe.Right(), safe.Top()) - screen) * toCanvas;
    Vector2 curMin = rt->offsetMin(), curMax = rt->offsetMax();
    Vector2 newMin = curMin, newMax = curMax;
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(curMin[i] - wantMin[i]) > 1.f) newMin[i] = wantMin[i];
        if (std::fabs(curMax[i] - wantMax[i]) > 1.f) newMax[i] = wantMax[i];
    }
    if (newMin != curMin) rt->SetOffsetMin(newMin);
    if (newMax != curMax) rt->SetOffsetMax(newMax);
}
