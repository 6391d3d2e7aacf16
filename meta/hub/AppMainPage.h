// The hub's main page: the level path with the play button (the boss play button on every tenth
// level), four bars around it with the asset counters, the settings and build buttons and the feature
// entries, which slide in each time the page comes up. Entries that have something to show pop up one
// after another while the page blocks other presses; the last one closing frees the page.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ui/ChestEntry.h"
#include "ui/UIPage.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class AppMainPage : public UIPage {
public:
    enum class TabId { Play = 0, MAX = 1 };

    static constexpr int RefillCost = 100;
    static constexpr float BarSlide = 0.3f;
    static constexpr float BarStagger = 0.2f;
    static constexpr float BarOvershoot = 3.f;
    static constexpr float BuildBlockSeconds = 0.5f;
    static constexpr float BuildLeaveDelay = 0.5f;
    static constexpr float WaitStep = 0.05f;
    static constexpr const char* HubMusic = "merge/bgmmain";

    // The feature entries the page offers, each made from "UI/1080/Entry/<name>" into the slot of the
    // same name in the left or right column; a feature whose template is not there is left out.
    static constexpr std::array<std::string_view, 8> EntryNames{
        "LevelChestEntry", "StarChestEntry", "StarEntry",     "TaskChestEntry",
        "DailyGiftEntry",  "StarMatchEntry", "DiscoveryEntry", "ChallengeChestEntry"};
    static constexpr const char* EntryFolder = "UI/1080/Entry/";
    // Where the entries' templates come from (tests hand in their own); by default the resources.
    static inline std::function<engine::Template(std::string_view name)> EntryTemplateSource;
    // Opens the lives refill dialog at this cost; by default the "GetMoreLivesDialog" template.
    static inline std::function<void(int cost)> OpenRefillDialog;

    // ---- template-set ----
    std::string m_mainScene = "MergeMain";
    std::string m_gameScene = "Quarrystep";
    engine::Ref<engine::RectTransform> m_topBar;
    engine::Ref<engine::RectTransform> m_topLeftBar;
    engine::Ref<engine::RectTransform> m_topRightBar;
    engine::Ref<engine::RectTransform> m_bottomBar;
    float m_topDelta = 400.f;
    float m_sideDelta = 300.f;
    float m_bottomDelta = 500.f;
    engine::Ref<engine::Button> m_playBtn;
    engine::Ref<engine::Button> m_bossPlayBtn;
    engine::Ref<engine::Text> m_playText;      // "Level n" on the play button
    engine::Ref<engine::Text> m_bossPlayText;  // and on the boss play button
    engine::Ref<engine::Button> m_buildBtn;    // optional
    engine::Ref<engine::Button> m_buildDoneBtn;  // optional: shown in build mode, leaves it
    engine::Ref<engine::Button> m_settingsBtn;   // optional
    engine::Ref<engine::Transform> m_levelRoot;  // the round items, current level first
    engine::Ref<engine::Transform> m_countersSlot;  // the main asset-counter bar goes here
    engine::Ref<engine::Transform> m_leftEntries;   // entry slots, by entry name
    engine::Ref<engine::Transform> m_rightEntries;
    std::vector<engine::Ref<ChestEntry>> m_entries;

    int m_level = 0;
    int m_popCount = 0;
    int m_taskCount = 0;
    bool m_isBuilding = false;

    void On_ClickPlay();
    void On_ClickBuild();
    void On_ClickBuildDone();
    void On_ClickSettings();
    void On_BuildMode(bool isEnter);
    void On_Navigate(int page, int tab, int section);
    // Moves the four bars in (isEnter) or out by their distances.
    void SlideUI(bool isEnter, float duration, float delay);
    // Shows `page` (a dialog pops up), counts it until it closes and waits while anything is counted.
    engine::Coroutine WaitForPage(UIPage* page);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "AppMainPage"; }

private:
    void Listen(bool on);
    void SetUpLevel();
    void RefreshCaption();
    void LoadEntries();
    void LoadCounters();
    void MoveBarsOut();
    void BindButtons(bool on);
    engine::Coroutine BatchTasks();
    engine::Coroutine RunPopups();
    // The bars' places on the page, read once before they first move.
    void RememberBarHomes();

    std::array<engine::Vector2, 4> m_barHomes{};
    bool m_homesKnown = false;
    bool m_entriesLoaded = false;
    bool m_listening = false;
    std::vector<std::pair<engine::Ref<engine::Button>, int>> m_buttonListeners;
    engine::CoroutineHandle m_intro;
};
