/*
 * Brings hub pages into view by two routes that share the page states and the slider. A tab press
 * or a navigate event goes through ShowPage, whose coroutine loads or refreshes the page, waits
 * briefly and then moves the slider. A swipe moves the slider first, and Update notices the new
 * nearest page, loads it if needed and marks its tab. m_target and m_showing keep the two apart,
 * so that Update does not mark the tabs passed on the way to a chosen page.
 */
#include "meta/hub/MainSliderPage.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/resources/Instantiate.h"
#include "meta/SettingsDialog.h"
#include "meta/hub/HubMotion.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"
#include "ui/UISafeArea.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

namespace {
constexpr const char* kSliderModule = "MainSliderPage";
}

MainSliderPage* MainSliderPage::Current() {
    for (MainSliderPage* page : FindObjectsOfType<MainSliderPage>(false)) return page;
    return nullptr;
}

void MainSliderPage::Awake() {
    // The hub holds its scene: a dialog closed over it never reloads the scene.
    m_isScenePage = true;
    m_states.fill(PageState::NOT_LOADED);
    // A listener id of 0 means not subscribed, so a repeated Awake would not add a second handler;
    // OnDestroy removes by the same id.
    if (UITabControl* bar = m_tabBar.Get(); bar && !m_tabListener)
        m_tabListener = bar->m_OnSelectChanged.Add(this, &MainSliderPage::On_SelectTab);
    if (Button* b = m_settingsBtn.Get(); b && !m_settingsListener)
        m_settingsListener = b->onClick.Add(this, &MainSliderPage::On_ClickSettings);
}

void MainSliderPage::OnEnable() {
    UIPage::OnEnable();
    Listen(true);
}

void MainSliderPage::OnDisable() {
    Listen(false);
    // Left set, this flag would make Update return early after the page is enabled again.
    m_showing = false;  // its sequence ends with the page
    UIPage::OnDisable();
}

void MainSliderPage::OnDestroy() {
    Listen(false);
    if (UITabControl* bar = m_tabBar.Get(); bar && m_tabListener) bar->m_OnSelectChanged.Remove(m_tabListener);
    if (Button* b = m_settingsBtn.Get(); b && m_settingsListener) b->onClick.Remove(m_settingsListener);
    m_tabListener = m_settingsListener = 0;
    UIPage::OnDestroy();
}

// Repeated calls with the same value do nothing, which lets OnDisable and OnDestroy both switch
// the listeners off.
void MainSliderPage::Listen(bool on) {
    if (on == m_listening) return;
    if (on) {
        EventBus::Navigate.Add(this, &MainSliderPage::On_Navigate);
        EventBus::BuildMode.Add(this, &MainSliderPage::On_EnterBuild);
    } else {
        EventBus::Navigate.Remove(this, &MainSliderPage::On_Navigate);
        EventBus::BuildMode.Remove(this, &MainSliderPage::On_EnterBuild);
    }
    m_listening = on;
}

void MainSliderPage::Start() {
    Transform* content = m_content.Get();
    // With the wrong number of slots m_started stays false, so Update never acts on the slider
    // position.
    if (!content || content->childCount() != PageCount) {
        DebugLog::LogWarning("the slider content needs " + std::to_string(PageCount) + " page slots", kSliderModule);
        return;
    }
    if (UITabControl* bar = m_tabBar.Get()) bar->SelectItem(static_cast<int>(PageId::Main));
    if (RectTransform* bar = m_bottomBar.Get()) {
        // The bar is put at its hidden height first, so that the opening slide has a distance to
        // cover.
        bar->SetAnchoredPosition({bar->anchoredPosition().x, BottomBarHidden});
        SlideBottomBar(true, BottomBarFirstDelay);
    }
    ShowPage(static_cast<int>(PageId::Main), false);
    m_started = true;
}

void MainSliderPage::Update() {
    UIPageSlider* slider = m_pageSlider.Get();
    // Until ShowPage has moved the slider, where it stands says nothing.
    if (!m_started || !slider || m_showing) return;
    // The target is dropped once the slider has stopped scrolling; from then on a change of the
    // nearest page counts as a swipe.
    if (!slider->IsScrollingTo()) m_target = -1;
    // The slider position runs from 0 to 1 across five pages, so it is scaled by 4 and rounded:
    // 0.6 gives 2.4 and page 2, 0.7 gives 2.8 and page 3. The clamp keeps a drag past either end
    // on a real page.
    const int nearest = std::clamp(static_cast<int>(std::lround(slider->horizontalNormalizedPosition() * (PageCount - 1))),
                                   0, PageCount - 1);
    if (nearest == m_inView) return;
    m_inView = nearest;
    // The page ShowPage brings in is its business; pages passed on the way, or swiped to, are made here.
    if (nearest != m_target && m_states[static_cast<size_t>(nearest)] == PageState::NOT_LOADED) LoadPage(nearest);
    // During a scroll to a chosen page the tab bar already marks the goal, so it is left alone.
    if (m_target < 0) {
        if (UITabControl* bar = m_tabBar.Get()) bar->SelectItem(nearest);
    }
}

void MainSliderPage::On_Navigate(int page, int, int) {
    if (!InRange(page)) return;
    if (UITabControl* bar = m_tabBar.Get()) bar->SelectItem(page);
    On_SelectTab(page);
}

void MainSliderPage::On_SelectTab(int index) {
    hub::BlockInputFor(TabBlockSeconds);
    ShowPage(index, true);
}

void MainSliderPage::ShowPage(int index, bool animate) {
    if (!InRange(index)) return;
    m_target = index;
    // Set before the coroutine starts: during the settle wait the slider is not scrolling yet, and
    // Update would otherwise take that for an arrival and clear m_target.
    m_showing = true;
    StartCoroutine(ShowPageSequence(index, animate));
}

Coroutine MainSliderPage::ShowPageSequence(int index, bool animate) {
    const auto i = static_cast<size_t>(index);
    switch (m_states[i]) {
        case PageState::HIDDEN:
            if (UIPage* page = m_pages[i].Get()) page->gameObject().SetActive(true);
            m_states[i] = PageState::VISIBLE;
            break;
        case PageState::VISIBLE:
            if (UIPage* page = m_pages[i].Get()) page->RefreshDisplay();
            break;
        case PageState::NOT_LOADED:
            LoadPage(index);
            break;
    }
    // The page is made or refreshed before this wait, so it has 0.1 seconds to settle before the
    // slider moves.
    co_await Wait::Seconds(PageSettle);
    // The slider is looked up after the wait, since a reference taken before it could have gone
    // stale.
    UIPageSlider* slider = m_pageSlider.Get();
    if (animate) {
        if (slider) slider->ScrollTo(index);
    } else {
        if (slider) slider->JumpTo(index);
        // The cover goes away on a jump, which is how Start shows the main page.
        if (GameObject* cover = m_cover.Get()) cover->SetActive(false);
    }
    m_showing = false;
}

void MainSliderPage::LoadPage(int i) {
    if (!InRange(i)) return;
    Transform* content = m_content.Get();
    Transform* slot = content && i < content->childCount() ? content->GetChild(i) : nullptr;
    const std::string_view name = PageNames[static_cast<size_t>(i)];
    if (!slot) return;
    // A page that cannot be made leaves its slot as it was (a placeholder stays up) and is tried
    // again on the next visit.
    engine::Template tpl = PageTemplateSource ? PageTemplateSource(name) : LoadUIPrefab(name);
    if (!tpl) {
        DebugLog::Log("page \"" + std::string(name) + "\" is not there yet; tried again on the next visit", kSliderModule);
        return;
    }
    // Runs from the last child down, because each immediate destroy shortens the list and would
    // shift the indices still to come.
    for (int c = slot->childCount() - 1; c >= 0; --c) {
        if (Transform* child = slot->GetChild(c)) DestroyImmediate(child->gameObject());
    }
    GameObject* go = TryInstantiate(tpl, slot);
    if (!go) return;
    if (auto* rt = dynamic_cast<RectTransform*>(&go->transform())) rt->StretchToParent();
    UIPage* page = go->GetComponent<UIPage>();
    // A template without a page component gets a plain UIPage, so the slot can still be shown,
    // refreshed and tracked like the others.
    if (!page) page = &go->AddComponent<UIPage>();
    if (!go->GetComponent<UISafeArea>()) go->AddComponent<UISafeArea>();
    page->AttachTo(slot);
    page->Show();
    m_pages[static_cast<size_t>(i)] = page;
    // Marked only at the end, so that each early return above leaves the page NOT_LOADED and open
    // to another try.
    m_states[static_cast<size_t>(i)] = PageState::VISIBLE;
}

void MainSliderPage::SlideBottomBar(bool isEnter, float delay) {
    RectTransform* bar = m_bottomBar.Get();
    if (!bar) return;
    // A slide still running or waiting out its delay would fight the new one over the same
    // position. Both directions aim at fixed heights, 0 and -500, so a slide cut off halfway still
    // ends in the right place.
    DOTween::Kill(*bar);
    const float x = bar->anchoredPosition().x;
    if (isEnter) {
        hub::SlideTo(*bar, {x, 0.f}, BottomBarSlide, delay, Ease::OutBack);
    } else {
        hub::SlideTo(*bar, {x, BottomBarHidden}, BottomBarSlide, delay, Ease::InBack);
    }
}

void MainSliderPage::On_EnterBuild(bool isEnter) { SlideBottomBar(!isEnter, isEnter ? 0.f : BottomBarEnterDelay); }

void MainSliderPage::On_ClickSettings() {
    AudioManager::Click();
    if (GameObject* go = CreateFromPrefab(UIConst::SettingsDialog, true)) {
        if (auto* dialog = go->GetComponent<SettingsDialog>()) dialog->Popup();
    }
}

void MainSliderPage::Close() {
    // The hub stays as it is for the last frame: closing it as a page would load the main scene again.
    DebugLog::Log("back on the hub: the game ends", kSliderModule);
    Application::Quit();
}
