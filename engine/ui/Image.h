// A picture (sprite by resource path) or a plain colour panel. Simple stretches the picture over the
// rectangle; Sliced keeps the sprite's borders at their size (nine-slice) and, without a sprite, is a
// rounded panel with an optional soft shadow; Filled shows the fillAmount part (bars, radial timers).
#pragma once

#include "engine/render/Shapes.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

#include <optional>
#include <string>

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
    enum FillOrigin { OriginLeft = 0, OriginRight = 1, OriginBottom = 0, OriginTop = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    // Resource path of the picture ("Sprite/coin.svg"); empty for a colour panel.
    const std::string& sprite() const { return m_sprite; }
    void SetSprite(std::string path) { m_sprite = std::move(path); }
    // The sprite's own size in pixels as given; (0, 0) means "ask": see NativeSize.
    const Vector2& spriteSize() const { return m_spriteSize; }
    void SetSpriteSize(Vector2 size) { m_spriteSize = size; }
    // spriteSize when given, else what the UI system knows of the picture; (0, 0) when unknown.
    Vector2 NativeSize() const;
    // Nine-slice borders of the sprite in its pixels: left, bottom, right, top.
    const Vector4& spriteBorder() const { return m_spriteBorder; }
    void SetSpriteBorder(const Vector4& b) { m_spriteBorder = b; }

    Type type() const { return m_type; }
    void SetType(Type t) { m_type = t; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m) { m_fillMethod = m; }
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float f) { m_fillAmount = std::isnan(f) ? 0.f : Clamp01(f); }
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool v) { m_fillClockwise = v; }
    bool preserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool v) { m_preserveAspect = v; }

    // Colour panels: corner radius and shadow in canvas units.
    float cornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float r) { m_cornerRadius = r < 0.f ? 0.f : r; }
    const std::optional<PanelShadow>& shadow() const { return m_shadow; }
    void SetShadow(std::optional<PanelShadow> s) { m_shadow = s; }

    // Size the rectangle to the sprite's own size (nothing when that is unknown).
    void SetNativeSize();

    void Draw(const UIDrawContext& ctx) override;
    const char* TypeName() const override { return "Image"; }

    // The part of the unit square [0,1]^2 that a fill shows, as a convex polygon in draw order (counter-
    // clockwise or clockwise, always a fan from its first point); empty when nothing shows.
    static std::vector<Vector2> FillPolygon(FillMethod method, int origin, bool clockwise, float amount);

private:
    Rect DrawRect() const;
    void DrawSliced(const UIDrawContext& ctx, const Rect& r, const Color& color);
    void DrawPanel(const UIDrawContext& ctx, const Rect& r, const Color& color);

    std::string m_sprite;
    Vector2 m_spriteSize{0.f, 0.f};
    Vector4 m_spriteBorder{0.f};
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1.f;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
    float m_cornerRadius = 0.f;
    std::optional<PanelShadow> m_shadow;
};

}  // namespace engine
