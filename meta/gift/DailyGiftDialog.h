// The daily gift dialog: the seven days of the cycle as day items (DailyGiftUIItem), today's chest to
// open, the ones collected with what they gave, the ones ahead closed.
#pragma once

#include "config/ConfigItems.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/ItemCount.h"
#include "ui/UIDialog.h"

#include <optional>
#include <string>
#include <vector>

class DailyGiftDialog;

class DailyGiftUIItem : public engine::Component {
public:
    static constexpr const char* CollectedPicture = "ui2/rect5";
    static constexpr const char* OpenPicture = "ui2/listbg9";
    static constexpr const char* ClosedPicture = "ui2/listbg8";

    // ---- template-set ----
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::Text> m_title;
    engine::Ref<engine::Text> m_actionText;
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Image> m_icon2;
    engine::Ref<engine::GameObject> m_tick;
    engine::Ref<engine::AspectRatioFitter> m_iconFitter;

    // ---- state ----
    engine::Ref<DailyGiftDialog> m_dialog;
    int m_index = 0;
    bool m_collected = false;
    std::optional<ChestPoolItem> m_row;
    std::vector<ItemCount> m_items;

    void Init(DailyGiftDialog* dialog, int index, bool collected, const ChestPoolItem& row);
    bool Collected() const { return m_collected; }
    void SetCollected();
    // The tap: the click, then the dialog collects this day.
    void On_ClickMe();
    bool ButtonEnabled() const;

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "DailyGiftUIItem"; }

private:
    void Refresh();
    void SetIcon(engine::Image* icon, const std::string& spriteName, bool fitAspect);
    int m_clickListener = 0;
};

class DailyGiftDialog : public UIDialog {
public:
    static constexpr const char* TemplateName = "DailyGiftDialog";

    // ---- template-set ----
    std::vector<engine::Ref<DailyGiftUIItem>> m_items;  // the seven days in order
    engine::Ref<engine::Text> m_tipText;                // optional line under the days

    std::string m_status;

    static bool IsClaimable();
    static bool CheckReset(bool forceReset);

    void Show() override;
    using UIDialog::Show;
    void RefreshDisplay() override;
    // Day `index` was tapped: what it gave is credited (nothing for a day not yet opened), the day is
    // marked and stored, and its chest page opens; the day shows collected once the chest is claimed.
    void On_CollectDailyGift(int index, const std::vector<ItemCount>& items);

    const char* TypeName() const override { return "DailyGiftDialog"; }
};
