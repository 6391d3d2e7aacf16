/*
 * Resizes the sprite every frame to a square that covers the parent camera's view, and does
 * nothing without that camera or a sprite.
 */
#include "puzzle/board/BoardWallpaper.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/SpriteRenderer.h"

#include <algorithm>

void BoardWallpaper::LateUpdate() {
    engine::Transform* parent = transform().parent();
    auto* camera = parent ? parent->gameObject().GetComponent<engine::Camera>() : nullptr;
    auto* sprite = GetComponent<engine::SpriteRenderer>();
    if (!camera || !sprite) return;
    // The orthographic size is half the view's height: size 10 at aspect 0.5625 gives 20 by 11.25,
    // so the side is 20.
    const float height = 2.f * camera->orthographicSize();
    const float width = height * camera->aspect();
    // The picture keeps its square proportions and covers the view.
    const float side = std::max(width, height);
    sprite->SetSize({side, side});
}
