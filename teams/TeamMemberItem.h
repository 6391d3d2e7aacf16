// A row of a member list: the rank badge (gold, silver, bronze for the first three), the position,
// the member's name, the lives they gave (helps) and their level; the leader marker; and, inside a
// member list, the marker of a player the player has blocked.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/AccountInfo.h"

#include <string>
#include <vector>

class TeamMemberItem : public engine::Component {
public:
    static constexpr const char* RankSprites[4] = {"Sprite/ui2/round5", "Sprite/ui2/round6", "Sprite/ui2/round7",
                                                   "Sprite/ui2/round8"};

    engine::Ref<engine::Image> m_rankIcon;
    engine::Ref<engine::Image> m_outline;   // ring around the rank badge
    engine::Ref<engine::Image> m_shadow;    // under the rank badge
    std::vector<engine::Color> mRankPosColors;  // positions 1, 2, 3, all others
    engine::Ref<engine::Text> m_posText;
    engine::Ref<engine::Text> m_nameText;
    engine::Ref<engine::Text> m_helpText;
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::GameObject> m_leaderObj;
    engine::Ref<engine::GameObject> mBlockObj;

    AccountInfo m_data;
    int m_index = 0;
    bool m_inMemberList = true;
    bool m_leader = false;

    void SetData(const AccountInfo& data, int index, bool leader, bool inMemberList);
    void RefreshDisplay();
    // 0, 1, 2 for the first three positions, 3 for the rest.
    static int RankSlot(int index) { return index >= 0 && index < 3 ? index : 3; }

    const char* TypeName() const override { return "TeamMemberItem"; }
};
