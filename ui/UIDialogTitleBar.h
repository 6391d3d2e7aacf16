// The title bar of a dialog: the title and the close button (X), both optional.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class UIDialogTitleBar : public engine::Component {
public:
    engine::Ref<engine::Text> m_title;
    engine::Ref<engine::Button> m_btnX;

    // Shows or hides the close button, when there is one.
    void ShowX(bool visible);

    const char* TypeName() const override { return "UIDialogTitleBar"; }
};
