// The "my team" tab: the player's team's badge, name and member count over its member rows (the
// player's own row in its own colours). The rows come from the team service, which fills m_dataList;
// the view asks for them every time it comes up.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/AccountInfoList.h"
#include "ui/GameObjPool.h"

#include <optional>
#include <string>
#include <vector>

class ListMembersView : public engine::Component {
public:
    std::string m_itemPrefab = "UI/1080/TeamMemberItem";
    std::string m_itemSelfPrefab = "UI/1080/TeamMemberSelfItem";
    engine::Ref<engine::Image> m_badge;
    engine::Ref<engine::Text> m_name;
    engine::Ref<engine::Text> m_count;
    engine::Ref<engine::Transform> m_content;
    engine::Ref<engine::Button> m_detailsBtn;
    engine::Ref<engine::GameObject> m_empty;

    std::string m_groupId;
    engine::Ref<GameObjPool> m_objPool;
    std::optional<AccountInfoList> m_dataList;

    void ListMembers();
    void RefreshDisplay();
    void On_ClickDetails();
    const std::vector<engine::Ref<engine::GameObject>>& Rows() const { return m_rows; }

    void Awake() override;
    void OnEnable() override;
    const char* TypeName() const override { return "ListMembersView"; }

private:
    std::vector<engine::Ref<engine::GameObject>> m_rows;
};
