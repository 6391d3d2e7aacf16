// The team list and the team search: rows of teams that the team service delivers into m_dataList.
// Without a search field (the team list tab) it asks for suggested teams when it comes up; with one
// (the search tab) the player searches for at least three characters (a CJK ideograph counts two).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "persistence/GroupInfoList.h"
#include "ui/GameObjPool.h"

#include <optional>
#include <string>
#include <vector>

class ListTeamsView : public engine::Component {
public:
    static constexpr int MinSearchChars = 3;
    static constexpr float TipSeconds = 2.f;

    // ---- template-set ----
    std::string m_listItemPrefab = "UI/1080/TeamItem";
    engine::Ref<engine::InputField> m_input;    // the search field, when searching
    engine::Ref<engine::Transform> m_content;   // row parent
    engine::Ref<engine::GameObject> m_empty;    // shown when there is nothing to list
    engine::Ref<engine::Button> m_searchBtn;
    engine::Ref<engine::Button> m_cancelBtn;

    engine::Ref<GameObjPool> m_objPool;
    std::optional<GroupInfoList> m_dataList;    // absent until a service fills it

    void On_ClickSearch();
    void OnCancelSearch();
    // Asks the team service; its answer fills m_dataList, then the list shows again.
    void SearchTeams(const std::string& keywords);
    // After the player's team changed.
    void UpdateGroupInfo();
    void RefreshDisplay();

    const std::vector<engine::Ref<engine::GameObject>>& Rows() const { return m_rows; }

    void Awake() override;
    void OnEnable() override;
    const char* TypeName() const override { return "ListTeamsView"; }

private:
    void ReturnRows();
    std::vector<engine::Ref<engine::GameObject>> m_rows;
};
