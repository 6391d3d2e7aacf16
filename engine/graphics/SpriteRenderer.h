// A picture (SVG or PNG by resource path) on a world-space rectangle centred on the object.
#pragma once

#include "engine/graphics/Renderer.h"

#include <memory>
#include <string>

namespace engine {

class SpriteRenderer : public Renderer {
public:
    const std::string& sprite() const { return m_sprite; }
    void SetSprite(std::string resourcePath) { m_sprite = std::move(resourcePath); }
    // Size in world units before the object's scale.
    const Vector2& size() const { return m_size; }
    void SetSize(const Vector2& size) { m_size = size; }
    const Color& color() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    bool flipX = false;
    bool flipY = false;

    // The largest raster a sprite asks for, per side in pixels.
    static constexpr int kMaxRasterSide = 4096;

    void Emit(const RenderView& view, DrawList& list) override;
    bool WorldBounds(WorldRect& out) const override;
    const char* TypeName() const override { return "SpriteRenderer"; }

private:
    // The quad drawn last time and what it was made from.
    struct Cache {
        std::shared_ptr<const ScreenMesh> mesh;
        Matrix4 toScreen{0.f};
        Vector2 size{0.f};
        Color color;
        bool flipX = false;
        bool flipY = false;
        TextureRef texture;
    };
    Cache m_cache;
    std::string m_sprite;
    Vector2 m_size{1.f, 1.f};
    Color m_color = Color::White();
};

}  // namespace engine
