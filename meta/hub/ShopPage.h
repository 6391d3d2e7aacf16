// The hub's shop: the three boosters for coins, priced and packed as the booster table says. A
// purchase takes the coins and adds the pack to the stock at once; too few coins say so and change
// nothing.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/UIPage.h"

#include <array>
#include <vector>

class ShopPage : public UIPage {
public:
    static constexpr std::array<int, 3> BoosterIds{101, 102, 103};

    // ---- template-set ----
    engine::Ref<engine::Transform> m_list;         // the rows go here
    engine::Ref<engine::GameObject> m_rowTemplate; // an inactive row: Icon, Name, Desc, Pack, Stock, Buy/Price
    engine::Ref<engine::Text> m_coinText;          // optional: the player's coins

    // Buys one pack of booster `propId`; false when it was not sold (no row, too few coins).
    bool Buy(int propId);

    void RefreshDisplay() override;
    void OnEnable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "ShopPage"; }

private:
    void Rebuild();
    void OnLangChanged() { RefreshDisplay(); }
    std::vector<engine::Ref<engine::GameObject>> m_rows;
    bool m_listening = false;
};
