// What an element asks of a layout group: the minimum, preferred and flexible size along an axis, put
// together from every layout element on the object (the highest priority with an opinion wins, ties
// take the largest), with labels reporting their text size and pictures their sprite's size.
#pragma once

#include "engine/ui/RectTransform.h"

namespace engine {

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rt, int axis);
    // Never below the minimum.
    static float GetPreferredSize(const RectTransform& rt, int axis);
    static float GetFlexibleSize(const RectTransform& rt, int axis);
    // Active, and no enabled ILayoutIgnorer on it says to leave it out.
    static bool TakesPartInLayout(const RectTransform& rt);

private:
    enum class Kind { Min, Preferred, Flexible };
    static float Property(const RectTransform& rt, int axis, Kind kind, float fallback);
};

}  // namespace engine
