// Draws a ring's band along its cable path: a soft shadow on the board, a darker rim, the band in the
// ring's colour and a thin shine toward the light (top left); special rings add white dashes. Every
// part is tinted by the material's "_Color", so the red flash and layer shading reach the whole band.
// The material gives the colours: "_MainColor" for the band and "_RimColor" for the rim (a darker
// band colour when unset), "_Special" 1 for the dashes, "_Mark" the small shape repeated along the band
// (ColourMark) that tells the colours apart without their hue.
//
// The parts take four consecutive sorting orders from sortingOrder(): shadow, rim, band, shine (dashes
// with the shine), so a ring one layer up (four orders higher) casts its shadow over the ring below.
#pragma once

#include "engine/graphics/Renderer.h"

#include <array>
#include <memory>
#include <vector>

class CableComponent;

class CableRenderer : public engine::Renderer {
public:
    static constexpr int OrdersPerRing = 4;

    float m_bandWidth = 0.14f;
    float m_rimWidth = 0.2f;
    float m_shineWidth = 0.036f;
    engine::Vector2 m_shadowOffset{0.03f, -0.055f};
    engine::Vector2 m_shineOffset{-0.011f, 0.016f};
    float m_shadowAlpha = 0.2f;
    float m_shineAlpha = 0.45f;
    float m_dashSpacing = 0.24f;  // special rings: one dash every this much band
    float m_dashLength = 0.09f;
    float m_markSpacing = 0.42f;  // one colour mark every this much band

    // The shapes that tell the six ring colours apart for players who cannot tell the hues apart; the
    // transporter of a colour shows the same shape on its crate.
    enum class ColourMark { None = 0, Dots = 1, Pairs = 2, Diamonds = 3, Bars = 4, Triangles = 5 };
    static constexpr int MarkKinds = 6;
    // "plain", "dots", …: the crate's picture of the mark is "Sprite/collect/mark_" + this.
    static const char* MarkName(ColourMark mark);

    // Marks and dashes a band carries at most: a band a hundred times longer than any board shows
    // stops there instead of filling memory.
    static constexpr size_t MaxMarksAlongBand = 2048;
    // A point of a closed path: on the segment from path[segment] to the next point, t of the way.
    struct PathPlace {
        size_t segment = 0;
        float t = 0.f;
    };
    // Every `spacing` world units along the closed path (measured in x and y), the first half a spacing
    // in; at most MaxMarksAlongBand. Segments of zero or non-finite length carry none.
    static std::vector<PathPlace> PlacesAlong(const std::vector<engine::Vector3>& path, float spacing);

    void Emit(const engine::RenderView& view, engine::DrawList& list) override;
    // The path grown by everything drawn beside it: the rim, the shadow and shine offsets, the marks.
    bool WorldBounds(engine::WorldRect& out) const override;
    const char* TypeName() const override { return "CableRenderer"; }

private:
    // Everything besides the path that shapes the meshes; equal inputs and path mean equal meshes.
    struct Inputs {
        engine::Matrix4 worldToScreen{1.f};
        float ppu = 0.f;
        engine::Color tint, main, rim;
        bool special = false;
        ColourMark mark = ColourMark::None;
        std::array<float, 3> widths{};
        std::array<engine::Vector2, 2> offsets{};
        std::array<float, 2> alphas{};
        std::array<float, 3> spacings{};
        bool operator==(const Inputs&) const = default;
    };

    const CableComponent* Cable() const;
    void Build(const std::vector<engine::Vector3>& path, const engine::RenderView& view, const Inputs& in);

    std::array<std::shared_ptr<const engine::ScreenMesh>, OrdersPerRing> m_parts;
    Inputs m_builtFrom;
    std::vector<engine::Vector3> m_builtPath;
};
