// Where a template's rectTransform values go when no "RectTransform" type is registered (a build
// without the UI): kept on the object, so nothing is lost and clones carry them along.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransformValues : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.f, 0.f};
    Vector2 sizeDelta{100.f, 100.f};

    const char* TypeName() const override { return "RectTransformValues"; }
};

// Registers the component types of this module (RectTransformValues). Instantiate calls it itself.
void RegisterResourcesComponents();

}  // namespace engine
