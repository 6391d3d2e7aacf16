// A help request row: who asks for lives, how many they got of five, and the help button while the
// player can still give one (not their own request, not helped yet, not full).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/ChatRecord.h"
#include "ui/UIOnOff.h"

#include <memory>
#include <string>
#include <vector>

class TeamChatView;

class UIItemAskForHelp : public engine::Component {
public:
    static constexpr float PopSeconds = 0.3f;
    static constexpr float Overshoot = 2.f;

    // ---- template-set ----
    engine::Ref<engine::Image> m_bubble;
    std::vector<engine::Color> m_bubbleColors;  // 0 the player's own request, 1 the others'
    engine::Ref<engine::Image> m_barBg;
    std::vector<engine::Color> m_barBgColors;
    engine::Ref<engine::Text> m_nameText;
    engine::Ref<engine::Text> m_askText;
    engine::Ref<engine::Text> m_countText;
    engine::Ref<engine::Image> m_bar;           // filled horizontally
    engine::Ref<engine::Button> m_helpBtn;
    engine::Ref<UIOnOff> m_helpOnOff;
    engine::Ref<engine::Transform> m_heart;
    engine::Ref<engine::Transform> m_barRoot;   // moves to the middle when there is no button
    engine::Ref<engine::Button> m_button;       // the row

    engine::Ref<TeamChatView> m_view;
    std::shared_ptr<ChatRecord> m_data;
    bool m_self = false;
    bool m_enableHelp = false;

    void SetData(TeamChatView* view, std::shared_ptr<ChatRecord> data, bool self);
    void RefreshDisplay();
    int Count() const;
    void On_ClickHelp();

    void Awake() override;
    const char* TypeName() const override { return "UIItemAskForHelp"; }

private:
    void On_Click();
    engine::Vector3 m_barPos{0.f};
    bool m_barPosKnown = false;
    engine::Tween m_heartTween;
    engine::Tween m_barTween;
};
