// The hub's team page: a tab bar over one view per tab. Without a team the player sees the team list,
// create and search tabs; with one, chat, my team and search. Below the team level (without a team)
// the "not open" view stands in for whatever tab was chosen, and without a network connection the
// no-network view does.
#pragma once

#include "engine/ui/Text.h"
#include "ui/UIPage.h"
#include "ui/UITabControl.h"

#include <array>
#include <chrono>
#include <vector>

class TeamPage : public UIPage {
public:
    enum TabId { TeamList = 0, CreateTeam = 1, Chat = 2, MyTeam = 3, Search = 4, NotOpen = 5, NoNet = 6 };
    static constexpr std::array<int, 3> no_team_tabControls{TeamList, CreateTeam, Search};
    static constexpr std::array<int, 3> team_tabControls{Chat, MyTeam, Search};

    // ---- template-set ----
    engine::Ref<UITabControl> m_tabControl;         // tabs 0 to 4
    std::vector<engine::Ref<engine::GameObject>> m_views;  // one per TabId
    engine::Ref<engine::GameObject> m_nonet;        // where the no-network dialog goes
    engine::Ref<engine::Text> m_notOpenText;

    engine::Ref<engine::GameObject> m_nonet_dlg;    // made once, kept
    int m_selectedTab = MyTeam;                     // the view showing

    // The tabs for the player's team state; selects the first and shows it.
    void RefreshDisplay() override;
    // Shows the view of `index`, or the not-open or no-network view in its place.
    void ShowPage(int index);
    void On_SelectTab(int index);
    void On_NetworkReachability();
    void On_GroupChange();

    // The tab the player asked for last (the view showing may stand in for it).
    int RequestedTab() const { return m_requestedTab; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    const char* TypeName() const override { return "TeamPage"; }

private:
    void On_TimeTick(std::chrono::system_clock::time_point now);
    int m_requestedTab = MyTeam;
    bool m_hadInternet = false;
    bool m_started = false;
};
