/*
 * Takes the clip rectangle from the object's RectTransform; without one, returns a default
 * ScreenRect.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"

namespace engine {

ScreenRect RectMask2D::ClipRect() const {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!rt) return {};
    return rt->GetScreenRect();
}

}  // namespace engine
