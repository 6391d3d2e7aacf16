// A picture placed by a collect-area template: it gives its object a SpriteRenderer with these settings
// when it wakes, so the transporter, box and panel templates can lay out their art node by node.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class SpriteRenderer;
}

class CollectSprite : public engine::Component {
public:
    std::string m_sprite;
    engine::Vector2 m_size{1.f, 1.f};
    engine::Color m_color = engine::Color::White();
    int m_sortingLayer = 0;
    int m_sortingOrder = 0;
    bool m_flipX = false;

    // Null before Awake (or when the renderer was removed).
    engine::SpriteRenderer* Renderer() const;
    // Tints the picture; the next frame draws with it.
    void SetColor(const engine::Color& color);

    void Awake() override;
    const char* TypeName() const override { return "CollectSprite"; }

private:
    engine::Ref<engine::SpriteRenderer> m_renderer;
};
