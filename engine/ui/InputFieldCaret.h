// Draws the caret and the selection of the InputField above it. It sits on a "Caret" child of the
// field's label, covering the label exactly, so the field's geometry in label space is its own space.
#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

class InputFieldCaret : public Graphic {
public:
    void Awake() override { SetRaycastTarget(false); }
    void Draw(const UIDrawContext& ctx) override;
    bool HitTest(Vector2) const override { return false; }
    const char* TypeName() const override { return "InputFieldCaret"; }
};

}  // namespace engine
