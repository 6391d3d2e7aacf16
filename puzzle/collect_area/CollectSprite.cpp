/*
 * Creates or reuses the object's SpriteRenderer on waking and copies the template's picture
 * settings to it; later colour changes go to the stored setting and to the live renderer.
 */
#include "puzzle/collect_area/CollectSprite.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/SpriteRenderer.h"

void CollectSprite::Awake() {
    auto* sprite = GetComponent<engine::SpriteRenderer>();
    if (!sprite) sprite = &gameObject().AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(m_sprite);
    sprite->SetSize(m_size);
    sprite->SetColor(m_color);
    sprite->SetSortingLayer(m_sortingLayer);
    sprite->SetSortingOrder(m_sortingOrder);
    sprite->flipX = m_flipX;
    m_renderer = engine::Ref<engine::SpriteRenderer>(sprite);
}

engine::SpriteRenderer* CollectSprite::Renderer() const { return m_renderer.Get(); }

void CollectSprite::SetColor(const engine::Color& color) {
    // Stored first, so a tint set before Awake is applied when the renderer appears.
    m_color = color;
    if (auto* sprite = m_renderer.Get()) sprite->SetColor(color);
}
