// Offers a pack of a booster for coins, opened when the player taps a booster that has none left.
// Buying pays at once and hands the pack to the game page (GetProp), which adds it to the stock and
// flies the icons to the button; too few coins say so and change nothing.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

class BuyPropsDialog : public UIDialog {
public:
    // ---- template-set ----
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Text> m_priceText;
    engine::Ref<engine::Text> m_countText;  // "x3", only for packs of more than one
    engine::Ref<engine::Button> m_buyButton;

    int m_propId = 0;

    void SetProp(int propId);
    void On_ClickBuy();

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "BuyPropsDialog"; }

private:
    int m_buyListener = 0;
};
