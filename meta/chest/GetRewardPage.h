// A list of rewards shown at once over a dimmed screen (a task's prize, a gift): the title springs in,
// the rewards grow one after another, then a line asks for a tap. The tap sends every reward flying to
// its counter (EventBus::FlyAward) and closes the page. The page does not credit anything itself: the
// claim action, run as the page shows, is where the caller pays the rewards out.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/ItemCount.h"
#include "ui/UIItemCount.h"
#include "ui/UIPage.h"

#include <functional>
#include <string>
#include <vector>

class GetRewardPage : public UIPage {
public:
    static constexpr const char* kModule = "GetRewardPage";
    static constexpr float MaskAlpha = 0.7f;
    static constexpr float ItemScale = 1.5f;

    // ---- template-set ----
    engine::Ref<engine::Image> m_mask;
    engine::Ref<engine::Transform> m_itemParent;
    engine::Ref<engine::Text> m_bottomText;
    engine::Ref<engine::Text> m_titleText;
    // The rewards stand in centred rows of up to m_columns, one cell apart (reference pixels).
    int m_columns = 3;
    float m_cellWidth = 300.f;
    float m_cellHeight = 380.f;
    engine::Color m_countColor = engine::Color(1.f, 1.f, 1.f, 1.f);  // the counts, over the dimmed screen

    // Where reward `index` of `count` stands in the item parent.
    engine::Vector3 CellPosition(int index, int count) const;

    // Creates the page "GetRewardPage" with these rewards, claim action, close callback (when given)
    // and title (shown as given), and shows it. Null (logged) without the template.
    static GetRewardPage* CreateGetRewardPage(std::vector<ItemCount> rewards, const std::string& title,
                                              std::function<void()> onClaim, std::function<void()> onClose);

    void SetTaskList(std::vector<ItemCount> rewards, std::function<void()> onClaim);
    void SetTitle(const std::string& title);

    void Show() override;
    void Update() override;

    bool CanTouch() const { return m_canTouch; }
    const std::vector<ItemCount>& Rewards() const { return m_rewards; }
    const std::vector<engine::Ref<UIItemCount>>& ShowItems() const { return m_showItems; }

    const char* TypeName() const override { return "GetRewardPage"; }

private:
    std::vector<ItemCount> m_rewards;
    std::vector<engine::Ref<UIItemCount>> m_showItems;
    std::function<void()> m_claimAction;
    bool m_canTouch = false;
    bool m_shown = false;
};
