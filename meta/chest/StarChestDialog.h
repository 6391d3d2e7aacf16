// How far the next star chest is: the chest, a bar that grows to the share of stars collected, the
// count "{0} / {1}" and how many stars are still needed.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

#include <string>

class StarChestDialog : public UIDialog {
public:
    static constexpr float BarSeconds = 0.3f;

    // ---- template-set ----
    engine::Ref<engine::Text> m_progressText;
    engine::Ref<engine::RectTransform> m_progressBar;  // its width is the share of the bar's full width
    engine::Ref<engine::Transform> m_itemImg;          // the chest picture, grown in
    engine::Ref<engine::Text> m_needText;              // how many are still needed
    float m_barWidth = 600.f;                         // the bar's full width
    engine::Ref<engine::Button> m_okBtn;
    engine::Ref<engine::Text> m_okText;

    // The "StarChestDialog" for `current` of `full` stars; null (logged) without the template.
    static StarChestDialog* Open(int current, int full);

    void SetProgress(int current, int full);
    // The bar's width for the counts.
    float BarWidth() const { return m_targetWidth; }

    const char* TypeName() const override { return "StarChestDialog"; }

private:
    float m_targetWidth = 0.f;
};
