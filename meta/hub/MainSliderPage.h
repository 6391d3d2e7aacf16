// The hub: five full-screen pages (shop, life bank, main, team, leaderboard) on a page slider under a
// tab bar. A page is made from its template the first time its tab is shown and kept from then on;
// later visits only refresh it. The bottom bar slides away while the main page is in build mode. The
// back action on the hub ends the game.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIPage.h"
#include "ui/UIPageSlider.h"
#include "ui/UITabControl.h"

#include <array>
#include <functional>
#include <string_view>

class MainSliderPage : public UIPage {
public:
    enum class PageId { Shop = 0, LifeBank = 1, Main = 2, Team = 3, Leaderboard = 4, MAX = 5 };
    enum class PageState { NOT_LOADED = 0, VISIBLE = 1, HIDDEN = 2 };

    static constexpr int PageCount = static_cast<int>(PageId::MAX);
    static constexpr std::array<std::string_view, PageCount> PageNames{"ShopPage", "LifeBankPage", "MergeMainPage",
                                                                       "TeamPage", "RankPage"};
    // Where the bottom bar waits off screen, and how it moves.
    static constexpr float BottomBarHidden = -500.f;
    static constexpr float BottomBarSlide = 0.3f;
    static constexpr float BottomBarFirstDelay = 0.1f;
    static constexpr float BottomBarEnterDelay = 0.2f;
    static constexpr float TabBlockSeconds = 0.5f;
    static constexpr float PageSettle = 0.1f;

    // ---- template-set ----
    engine::Ref<engine::RectTransform> m_bottomBar;  // the tab bar's rectangle
    engine::Ref<engine::Transform> m_content;        // one child slot per page
    engine::Ref<UIPageSlider> m_pageSlider;
    engine::Ref<UITabControl> m_tabBar;
    engine::Ref<engine::GameObject> m_cover;         // optional: hides the content until the first page is in
    engine::Ref<engine::Button> m_settingsBtn;       // optional

    // Where the pages' templates come from (tests hand in their own); by default the UI templates.
    static inline std::function<engine::Template(std::string_view name)> PageTemplateSource;

    // The current hub, if one is up.
    static MainSliderPage* Current();

    void On_Navigate(int page, int tab, int section);
    void On_SelectTab(int index);
    // Shows page `index`: loads it the first time, then scrolls (animate) or jumps there.
    void ShowPage(int index, bool animate);
    // Makes page `i` from its template in its slot; the state stays NOT_LOADED when that fails.
    void LoadPage(int i);
    void On_EnterBuild(bool isEnter);
    void On_ClickSettings();
    // The back action on the hub: the game ends.
    void Close() override;

    PageState State(int i) const { return InRange(i) ? m_states[static_cast<size_t>(i)] : PageState::NOT_LOADED; }
    UIPage* Page(int i) const { return InRange(i) ? m_pages[static_cast<size_t>(i)].Get() : nullptr; }

    void Awake() override;
    void Start() override;
    // The page a swipe brings into view is made and its tab marked, so a swipe never shows an
    // empty slot and the tab bar always tells where the player is.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "MainSliderPage"; }

private:
    static bool InRange(int i) { return i >= 0 && i < PageCount; }
    engine::Coroutine ShowPageSequence(int index, bool animate);
    void Listen(bool on);
    void SlideBottomBar(bool isEnter, float delay);

    std::array<PageState, PageCount> m_states{};
    std::array<engine::Ref<UIPage>, PageCount> m_pages{};
    bool m_listening = false;
    bool m_started = false;
    int m_inView = static_cast<int>(PageId::Main);
    int m_target = -1;       // the page ShowPage is bringing in, until it is there
    bool m_showing = false;  // ShowPage has not moved the slider yet
    int m_tabListener = 0;
    int m_settingsListener = 0;
};
