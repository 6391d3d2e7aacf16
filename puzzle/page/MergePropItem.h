// One button of the game page's booster bar: a padlock with "Lv.N" below the booster's start level,
// else the booster's icon with its stock on a badge (a plus when none is left, the tap then offers
// a purchase), or the free badge on the level that introduces it, whose first use costs nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <array>
#include <functional>
#include <string>

class MergePropItem : public engine::Component {
public:
    // While armed the button draws in its own layer above the booster mask.
    static constexpr int HighlightOrder = 110;

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_lockObj;   // padlock, shown while locked
    engine::Ref<engine::Image> m_icon;           // the booster, shown once unlocked
    engine::Ref<engine::Image> m_stateIcon;      // badge: the count, or a plus at 0
    engine::Ref<engine::Text> m_countText;
    engine::Ref<engine::Text> m_levelText;       // "Lv.9" while locked
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::GameObject> m_lightObj;  // glow while armed
    engine::Ref<engine::Canvas> m_canvas;        // own drawing layer, raised while armed
    engine::Ref<engine::GameObject> m_freeObj;   // "free" badge on the introducing level
    engine::Ref<engine::GameObject> m_bg;        // hidden while highlighted, the glow takes its place
    std::array<std::string, 2> m_stateSprite{"Sprite/props/badge_stock", "Sprite/props/badge_buy"};

    // ---- state ----
    int m_startLevel = 0;
    int m_propId = 0;
    int m_count = 0;
    bool m_isLocked = false;
    bool m_isFree = false;
    std::function<void(bool isFree)> m_clickAction;

    void Init(int propId, int count, int level, int startLevel, const std::string& strIcon,
              std::function<void(bool)> clickAction);
    int Count() const { return m_count; }
    // Shows the count; the first update after the free use ends the free mode.
    void SetCount(int count);
    int PropId() const { return m_propId; }
    bool IsFree() const { return m_isFree; }
    bool IsLocked() const { return m_isLocked; }
    bool CanTouch() const;
    void SetCanTouch(bool value);
    void Highlight(bool isTrue);
    bool IsHighlighted() const { return m_highlighted; }
    void On_ClickMe();
    // The texts in the current language ("Lv." on a locked button).
    void RefreshText();

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "MergePropItem"; }

private:
    void ShowState();

    int m_clickListener = 0;
    bool m_highlighted = false;
};
