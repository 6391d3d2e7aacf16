/*
 * Works out what one object asks of its layout group by scanning its components afresh on each
 * call; no result is kept between calls. Property does the scan for all three size queries,
 * passing every candidate value through one lambda that settles priorities. TakesPartInLayout is a
 * separate yes-or-no test. Both scans skip components that are disabled or waiting to be
 * destroyed.
 */
#include "engine/ui/LayoutUtility.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

float LayoutUtility::Property(const RectTransform& rt, int axis, Kind kind, float fallback) {
    float best = fallback;
    int bestPriority = -1000000;
    auto offer = [&](float value, int priority) {
        // A negative value means "no opinion". Written as a negated test so that NaN, which fails
        // every comparison, is dropped too.
        if (!(value >= 0.f)) return;
        // A higher priority replaces a larger value: 50 at priority 1 beats 200 at priority 0,
        // whichever comes first. At equal priority 80 and 120 give 120.
        if (priority > bestPriority) {
            best = value;
            bestPriority = priority;
        } else if (priority == bestPriority) {
            best = std::max(best, value);
        }
    };
    for (auto& c : rt.gameObject().components()) {
        if (!c->enabled() || c->IsDestroyPending()) continue;
        // Tested first, so a component that implements ILayoutElement answers only through it and
        // never reaches the Text or Image branch.
        if (auto* e = dynamic_cast<const ILayoutElement*>(c.get())) {
            float v = kind == Kind::Min ? e->minSize(axis)
                      : kind == Kind::Preferred ? e->preferredSize(axis)
                                                : e->flexibleSize(axis);
            offer(v, e->layoutPriority());
        } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
            // A label wants its text's size; it has no minimum and takes no spare room.
            if (kind == Kind::Preferred) offer(axis == 0 ? text->preferredWidth() : text->preferredHeight(), 0);
        } else if (auto* image = dynamic_cast<const Image*>(c.get())) {
            // An image without a sprite makes no offer, so it can't compete with another
            // component's value.
            if (kind == Kind::Preferred && !image->sprite().empty()) {
                Vector2 native = image->NativeSize();
                offer(native[axis], 0);
            }
        }
    }
    return best;
}

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis) { return Property(rt, axis, Kind::Min, 0.f); }

float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis) {
    // With a minimum of 120 and a preferred size of 80 the answer is 120.
    return std::max(GetMinSize(rt, axis), Property(rt, axis, Kind::Preferred, 0.f));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis) {
    return Property(rt, axis, Kind::Flexible, 0.f);
}

bool LayoutUtility::TakesPartInLayout(const RectTransform& rt) {
    const GameObject& go = rt.gameObject();
    if (!go.activeSelf() || go.IsDestroyPending()) return false;
    for (auto& c : go.components()) {
        if (!c->enabled() || c->IsDestroyPending()) continue;
        if (auto* ig = dynamic_cast<const ILayoutIgnorer*>(c.get()); ig && ig->ignoreLayout()) return false;
    }
    return true;
}

}  // namespace engine
