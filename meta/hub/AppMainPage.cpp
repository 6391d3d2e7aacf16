/*
 * Runs the hub page: level row, play buttons, side entries, sliding bars and build mode. Awake
 * makes what lasts, which is the counters, entries and button listeners. Each OnEnable subscribes
 * to the events, redraws the level and restarts BatchTasks, which slides the bars in and then runs
 * the entries' popups in turn. RunPopups and WaitForPage share m_taskCount, raised before
 * something opens and lowered by its close callback. The build buttons only raise an event;
 * On_BuildMode makes the change.
 */
#include "meta/hub/AppMainPage.h"

#include "meta/ads/GetMoreLivesDialog.h"

#include "config/LocManager.h"
#include "config/SpriteManager.h"
#include "config/enLanguage.h"
#include "engine/core/Scene.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "meta/SettingsDialog.h"
#include "meta/hub/HubMotion.h"
#include "meta/hub/UILevelRoundItem.h"
#include "persistence/DataManager.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/JamPage.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"
#include "ui/ProfileAssetCounters.h"
#include "ui/UIDialog.h"
#include "ui/UIText.h"

#include <string>
#include <utility>

using namespace engine;

namespace {

constexpr const char* kMainModule = "AppMainPage";

Template ShippedEntryTemplate(std::string_view name) {
    const std::string path = std::string(AppMainPage::EntryFolder) + std::string(name);
    // An empty template is the answer for an entry that does not exist, and LoadEntries then hides
    // its slot instead of failing.
    if (!Resources::Exists(path)) return Template();
    return Resources::Template(path);
}

void PopUpRefillDialog(int cost) {
    DebugLog::Log("refill dialog at " + std::to_string(cost) + " coins", kMainModule);
    if (!GetMoreLivesDialog::Open(cost)) DebugLog::LogWarning("no lives and no refill dialog to offer more", kMainModule);
}

}  // namespace

// ---- life cycle ----

void AppMainPage::Awake() {
    LoadCounters();
    LoadEntries();
    BindButtons(true);
}

void AppMainPage::OnEnable() {
    UIPage::OnEnable();
    Listen(true);
    SetUpLevel();
    // An intro still running from an earlier enable is stopped first; two at once would move the
    // same bars and count the same popups.
    if (m_intro.IsValid()) StopCoroutine(m_intro);
    m_intro = StartCoroutine(BatchTasks());
}

void AppMainPage::OnDisable() {
    Listen(false);
    UIPage::OnDisable();
}

void AppMainPage::OnDestroy() {
    Listen(false);
    BindButtons(false);
    UIPage::OnDestroy();
}

void AppMainPage::Listen(bool on) {
    // OnDisable and OnDestroy both switch listening off, so a repeated call must do nothing. The
    // flag also keeps a handler from being added twice.
    if (on == m_listening) return;
    if (on) {
        EventBus::Navigate.Add(this, &AppMainPage::On_Navigate);
        EventBus::BuildMode.Add(this, &AppMainPage::On_BuildMode);
        LocManager::onLangChanged.Add(this, &AppMainPage::RefreshCaption);
    } else {
        EventBus::Navigate.Remove(this, &AppMainPage::On_Navigate);
        EventBus::BuildMode.Remove(this, &AppMainPage::On_BuildMode);
        LocManager::onLangChanged.Remove(this, &AppMainPage::RefreshCaption);
    }
    m_listening = on;
}

void AppMainPage::BindButtons(bool on) {
    if (!on) {
        for (auto& [button, id] : m_buttonListeners) {
            // The button may have been destroyed before the page; its Ref then gives null and
            // there is nothing to remove.
            if (Button* b = button.Get()) b->onClick.Remove(id);
        }
        m_buttonListeners.clear();
        return;
    }
    // A filled list means the buttons are already bound.
    if (!m_buttonListeners.empty()) return;
    auto bind = [this](const Ref<Button>& ref, void (AppMainPage::*method)()) {
        // Each button is kept with its listener id, since the id is what removal needs. A button
        // the template leaves out is skipped.
        if (Button* b = ref.Get()) m_buttonListeners.emplace_back(ref, b->onClick.Add(this, method));
    };
    bind(m_playBtn, &AppMainPage::On_ClickPlay);
    // Both play buttons lead to the same handler; SetUpLevel shows one of them, depending on the
    // level.
    bind(m_bossPlayBtn, &AppMainPage::On_ClickPlay);
    bind(m_buildBtn, &AppMainPage::On_ClickBuild);
    bind(m_buildDoneBtn, &AppMainPage::On_ClickBuildDone);
    bind(m_settingsBtn, &AppMainPage::On_ClickSettings);
    if (Button* done = m_buildDoneBtn.Get()) done->gameObject().SetActive(false);
}

// ---- counters and entries ----

void AppMainPage::LoadCounters() {
    Transform* slot = m_countersSlot.Get();
    // A slot that already has a child keeps it, so counters placed there beforehand are not
    // doubled.
    if (!slot || slot->childCount() > 0) return;
    if (!CreateFromPrefab("ProfileAssetCounters", false, slot))
        DebugLog::LogWarning("no asset counters for the main page", kMainModule);
}

void AppMainPage::LoadEntries() {
    if (m_entriesLoaded) return;
    // Set before the loop, so the entries are built once and a failed one is not tried again.
    m_entriesLoaded = true;
    const auto& source = EntryTemplateSource ? EntryTemplateSource : ShippedEntryTemplate;
    for (std::string_view name : EntryNames) {
        Transform* slot = nullptr;
        for (const Ref<Transform>& column : {m_leftEntries, m_rightEntries}) {
            // The left column is searched first, and once a slot is found the right one is not
            // asked.
            if (Transform* c = column.Get(); c && !slot) slot = c->Find(name);
        }
        if (!slot) continue;  // this page has no place for it
        Template tpl = source(name);
        if (!tpl) {
            slot->gameObject().SetActive(false);
            DebugLog::Log(std::string(name) + " is not offered yet", kMainModule);
            continue;
        }
        GameObject* go = TryInstantiate(tpl, slot);
        ChestEntry* entry = go ? go->GetComponent<ChestEntry>() : nullptr;
        if (!entry) {
            if (go) Destroy(*go);
            slot->gameObject().SetActive(false);
            DebugLog::LogWarning(std::string(name) + " has no entry component", kMainModule);
            continue;
        }
        if (auto* rt = dynamic_cast<RectTransform*>(&go->transform())) rt->SetAnchoredPosition({0.f, 0.f});
        m_entries.emplace_back(entry);
    }
}

// ---- set-up and intro ----

void AppMainPage::SetUpLevel() {
    PlayerProfile& profile = DataManager::Instance().GetProfile();
    // A profile that never played starts at level 1: kept in memory, saved with the next change.
    if (profile.level < 1) profile.level = 1;
    m_level = profile.level;
    if (Transform* root = m_levelRoot.Get()) {
        // Counts only children that carry a UILevelRoundItem, so another child in the row does not
        // use up a level. At level 12 the items get 12, 13, 14 and so on, and only the first is
        // passed true.
        int i = 0;
        for (int c = 0; c < root->childCount(); ++c) {
            Transform* child = root->GetChild(c);
            auto* item = child ? child->gameObject().GetComponent<UILevelRoundItem>() : nullptr;
            if (!item) continue;
            item->Init(m_level + i, i == 0);
            ++i;
        }
    }
    const bool boss = UILevelRoundItem::IsBossLevel(m_level);
    if (Button* b = m_playBtn.Get()) b->gameObject().SetActive(!boss);
    if (Button* b = m_bossPlayBtn.Get()) b->gameObject().SetActive(boss);
    RefreshCaption();
}

void AppMainPage::RefreshCaption() {
    const std::string caption = LocManager::t(enLanguage::KEY_LEVEL) + std::to_string(m_level);
    for (const Ref<engine::Text>& ref : {m_playText, m_bossPlayText}) {
        if (engine::Text* t = ref.Get()) {
            t->SetText(UIText::ToUpper(caption));
            UIText::TagLanguage(*t);
        }
    }
}

void AppMainPage::RememberBarHomes() {
    // The homes are read once, before the bars are first moved. Reading them again later could
    // take a shifted position for home, and the bars would drift with each enable.
    if (m_homesKnown) return;
    m_homesKnown = true;
    const Ref<RectTransform>* bars[] = {&m_topBar, &m_topLeftBar, &m_topRightBar, &m_bottomBar};
    for (size_t i = 0; i < 4; ++i) {
        if (RectTransform* rt = bars[i]->Get()) m_barHomes[i] = rt->anchoredPosition();
    }
}

void AppMainPage::MoveBarsOut() {
    RememberBarHomes();
    // From their homes, not from wherever an interrupted slide left them.
    const Vector2 out[] = {{0.f, m_topDelta}, {-m_sideDelta, 0.f}, {m_sideDelta, 0.f}, {0.f, -m_bottomDelta}};
    const Ref<RectTransform>* bars[] = {&m_topBar, &m_topLeftBar, &m_topRightBar, &m_bottomBar};
    for (size_t i = 0; i < 4; ++i) {
        if (RectTransform* rt = bars[i]->Get()) {
            // A slide still running would overwrite the position set on the next line.
            DOTween::Kill(*rt);
            rt->SetAnchoredPosition(m_barHomes[i] + out[i]);
        }
    }
}

// The offsets undo those of MoveBarsOut. With m_topDelta at 200 the top bar is put at home + 200,
// gets -200 coming in and +200 going out. The moves are offsets and not target positions, so
// entering is only right when the bars are out, and leaving when they are home.
void AppMainPage::SlideUI(bool isEnter, float duration, float delay) {
    const float s = isEnter ? 1.f : -1.f;
    const Ease ease = isEnter ? Ease::OutBack : Ease::InBack;
    // Coming in, the top bar leads and the others follow; going out, it is the last to go.
    const float topDelay = isEnter ? delay : delay + BarStagger;
    const float sideDelay = isEnter ? delay + BarStagger : delay;
    if (RectTransform* rt = m_topBar.Get()) hub::SlideBy(*rt, {0.f, -s * m_topDelta}, duration, topDelay, ease);
    if (RectTransform* rt = m_topLeftBar.Get()) hub::SlideBy(*rt, {s * m_sideDelta, 0.f}, duration, sideDelay, ease);
    if (RectTransform* rt = m_topRightBar.Get()) hub::SlideBy(*rt, {-s * m_sideDelta, 0.f}, duration, sideDelay, ease);
    if (RectTransform* rt = m_bottomBar.Get()) hub::SlideBy(*rt, {0.f, s * m_bottomDelta}, duration, sideDelay, ease);
}

Coroutine AppMainPage::BatchTasks() {
    // The level row stays hidden through the three waits below, 0.7 seconds in all, while the bars
    // come in.
    if (Transform* root = m_levelRoot.Get()) root->gameObject().SetActive(false);
    MoveBarsOut();
    co_await Wait::Seconds(0.1f);

    AudioManager::PlayMusic(AudioManager::GetAudio(HubMusic));
    // Refreshed before the popup check, because RefreshDisplay may hide an entry, as the daily
    // gift does below its opening level, and a hidden entry is not asked for a popup.
    for (const Ref<ChestEntry>& ref : m_entries) {
        if (ChestEntry* e = ref.Get()) e->RefreshDisplay();
    }
    SlideUI(true, BarSlide, 0.f);

    m_popCount = 0;
    for (const Ref<ChestEntry>& ref : m_entries) {
        ChestEntry* e = ref.Get();
        if (e && e->gameObject().activeInHierarchy() && e->CheckPopup()) ++m_popCount;
    }
    // Input is shut as soon as a popup is known to be due, so the player cannot tap in the time
    // before it opens. RunPopups lifts the block at its end.
    if (m_popCount > 0) hub::BlockInput(true);

    co_await Wait::Seconds(0.5f);
    ProfileAssetCounters::SetMainPos();
    co_await Wait::Seconds(0.1f);
    if (Transform* root = m_levelRoot.Get()) root->gameObject().SetActive(true);

    if (m_popCount > 0) co_await RunPopups();
}

Coroutine AppMainPage::RunPopups() {
    // One after another: each entry's popup has closed before the next one opens.
    const std::vector<Ref<ChestEntry>> entries = m_entries;
    // Walks a copy, so a change to m_entries during one of the waits cannot upset the loop.
    for (const Ref<ChestEntry>& ref : entries) {
        // m_popCount holds the popups still to come: with two due among five entries, the loop
        // ends after the second closes.
        if (m_popCount <= 0) break;
        ChestEntry* e = ref.Get();
        if (!e || !e->gameObject().activeInHierarchy() || !e->HasPopup()) continue;
        ++m_taskCount;
        Ref<AppMainPage> self(this);
        // Shared with the callback, which may be called after this pass of the loop is over; a
        // plain local would be gone by then.
        auto finished = std::make_shared<bool>(false);
        e->Popup([self, finished] {
            if (*finished) return;  // a popup that calls back twice counts once
            *finished = true;
            if (self) --self->m_taskCount;
        });
        // Looks again every WaitStep seconds. The flag ends the wait for this very popup, even if
        // m_taskCount is held up by something else.
        while (m_taskCount > 0 && !*finished) {
            // An entry that goes away with its popup open ends its wait.
            if (!ref) {
                --m_taskCount;
                *finished = true;
                break;
            }
            co_await Wait::Seconds(WaitStep);
        }
        --m_popCount;
    }
    // An entry counted in BatchTasks may have been hidden or destroyed since and skipped above,
    // which leaves the count over zero, so it is cleared here.
    m_popCount = 0;
    hub::BlockInput(false);
}

// Opens a page and finishes once it has closed; a null page finishes at once and leaves the count
// alone. The count is shared, so the wait also lasts while another popup is open.
Coroutine AppMainPage::WaitForPage(UIPage* page) {
    if (!page) co_return;
    ++m_taskCount;
    Ref<AppMainPage> self(this);
    // Set before the page opens, so that a page closing straight away still lowers the count.
    page->SetCloseCallback([self] {
        if (self) --self->m_taskCount;
    });
    if (auto* dialog = dynamic_cast<UIDialog*>(page)) dialog->Popup();
    else page->Show();
    while (m_taskCount > 0) co_await Wait::Seconds(WaitStep);
}

// ---- buttons and events ----

void AppMainPage::On_ClickPlay() {
    AudioManager::PlayGame();
    const PlayerProfile& profile = DataManager::Instance().GetProfile();
    // Without lives the refill dialog takes the place of the game and the scene stays.
    // OpenRefillDialog, when set, replaces the built-in dialog.
    if (profile.life == 0) {
        (OpenRefillDialog ? OpenRefillDialog : PopUpRefillDialog)(RefillCost);
        return;
    }
    DebugLog::Log("play level " + std::to_string(m_level), kMainModule);
    // The level and the return scene are handed over in statics, as LoadScene is given only the
    // scene's name, so both are set before it.
    JamPage::RequestedLevel = m_level;
    DotWinDialog::ReturnScene = m_mainScene;
    SpriteManager::ClearCache();
    SceneManager::LoadScene(m_gameScene);
}

void AppMainPage::On_ClickBuild() {
    AudioManager::Click();
    if (m_isBuilding) return;
    // m_isBuilding is not touched here; it changes in On_BuildMode, so build mode started
    // elsewhere through the event is handled the same way.
    EventBus::BuildMode.Invoke(true);
}

void AppMainPage::On_ClickBuildDone() {
    AudioManager::Click();
    if (!m_isBuilding) return;
    EventBus::BuildMode.Invoke(false);
}

void AppMainPage::On_ClickSettings() {
    AudioManager::Click();
    if (GameObject* go = CreateFromPrefab(UIConst::SettingsDialog, true)) {
        if (auto* dialog = go->GetComponent<SettingsDialog>()) dialog->Popup();
    }
}

void AppMainPage::On_BuildMode(bool isEnter) {
    // A repeated event must stop here: the slides are offsets, and a second one in the same
    // direction would push the bars twice as far.
    if (isEnter == m_isBuilding) return;
    hub::BlockInputFor(BuildBlockSeconds);
    if (isEnter) SlideUI(false, BarSlide, 0.f);
    else SlideUI(true, BarSlide, BuildLeaveDelay);
    m_isBuilding = isEnter;
    if (Button* done = m_buildDoneBtn.Get()) done->gameObject().SetActive(isEnter);
}

void AppMainPage::On_Navigate(int page, int tab, int) {
    // Goes through the button's handler, so the lives check also holds for navigation. Other pages
    // and tabs are ignored.
    if (page == 2 && tab == static_cast<int>(TabId::Play)) On_ClickPlay();
}
