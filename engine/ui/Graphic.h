// Base of every UI element that draws: a colour, a hit-test switch, and a way to put itself into the
// draw list in screen pixels. Selectables tint a graphic through `tint`, which multiplies the colour, so
// game code that sets the colour never fights the button state.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/DrawList.h"

namespace engine {

class Canvas;
class RectTransform;

// Everything a graphic needs to draw itself once.
struct UIDrawContext {
    DrawList* list = nullptr;
    DrawKey key;
    float alpha = 1.f;              // the CanvasGroups above it, multiplied
    Matrix4 localToScreen{1.f};     // the element's local space -> screen pixels (x, y)
    float pixelScale = 1.f;         // screen pixels per local unit
};

class Graphic : public Component {
public:
    Graphic() { AddUiRole(kUiGraphic); }
    const Color& color() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    void SetAlpha(float a) { m_color.a = a; }
    const Color& tint() const { return m_tint; }
    void SetTint(const Color& c) { m_tint = c; }
    // Off: pointers pass through to whatever lies below.
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool v) { m_raycastTarget = v; }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) this object, or null: then it is not drawn.
    Canvas* canvas() const;

    // The colour to draw with: colour times tint, alpha times `groupAlpha`.
    Color DrawColor(float groupAlpha) const;

    virtual void Draw(const UIDrawContext& ctx) = 0;
    // Whether a point in local space hits the element (the rectangle by default).
    virtual bool HitTest(Vector2 localPoint) const;

    // Local (x, y) on the element's plane for a screen point; false when the element is degenerate
    // (scale 0, seen edge-on).
    static bool ScreenToLocal(const Matrix4& localToScreen, Vector2 screen, Vector2& local);
    // Screen pixels per local unit along the element's axes (the square root of the area scale).
    static float PixelScaleOf(const Matrix4& localToScreen);
    // The element's local space -> screen pixels through its canvas.
    Matrix4 LocalToScreenMatrix() const;

private:
    Color m_color = Color::White();
    Color m_tint = Color::White();
    bool m_raycastTarget = true;
};

}  // namespace engine
