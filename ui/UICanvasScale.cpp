/*
 * Chooses the scaler's match from the screen size at start; later size changes are not followed.
 */
#include "ui/UICanvasScale.h"

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"

using namespace engine;

void UICanvasScale::Start() {
    auto* scaler = GetComponent<CanvasScaler>();
    if (!scaler) return;
    int w = Screen::width(), h = Screen::height();
    if (w > h) {
        // Integer division: 1136/640 gives 1, so a 2400x1080 screen (2) matches height.
        int design = defaultHeight > 0 ? defaultWidth / defaultHeight : 0;
        int screen = h > 0 ? w / h : 0;
        scaler->SetMatchWidthOrHeight(design < screen ? 1.f : 0.f);
    } else {
        scaler->SetMatchWidthOrHeight(0.5f);
    }
}
