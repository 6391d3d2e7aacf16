// The weekly task entry and dialog and the daily gift entry and dialog from their shipped templates,
// with the shipped tables and texts, over a driven clock and real preferences.
#include "config/LocManager.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/TextMeasurer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "meta/RegisterMetaComponents.h"
#include "meta/gift/DailyGift.h"
#include "meta/gift/DailyGiftDialog.h"
#include "meta/gift/DailyGiftEntry.h"
#include "meta/weekly/TaskChestDialog.h"
#include "meta/weekly/TaskChestEntry.h"
#include "meta/weekly/WeeklyTasks.h"
#include "persistence/LocalSettings.h"
#include "puzzle/page/PropsManager.h"
#include "shell/EventBus.h"
#include "shell/GameState.h"
#include "tests/meta/weekly/WeeklyFixture.h"
#include "ui/MessageBox.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"
#include "ui/UIText.h"

namespace {

using namespace engine;

constexpr float kStep = 1.f / 60.f;

class PlainMeasurer : public TextMeasurer {
public:
    TextLayout Layout(const std::vector<TextRun>& runs, const TextFormat& format, float) override {
        std::string text;
        for (auto& r : runs) text += r.text;
        TextLayout layout;
        layout.width = static_cast<float>(text.size()) * format.fontSize * 0.5f;
        layout.height = static_cast<float>(format.fontSize);
        return layout;
    }
};

class WeeklyViewsTest : public WeeklyClockTest {
protected:
    void SetUp() override {
        WeeklyClockTest::SetUp();
        Screen::SetSize(1080, 1920);
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        LocManager::Instance().Initlize();
        NumericManager::Instance().Load();
        NumericManager::Instance().LoadFeatureTables();
        RegisterMetaComponents();
        UIPage::ResetPageStack();
        Audio::SetDevice(&m_audio);
        engine.System<Input>();
        engine.System<UISystem>().SetTextMeasurer(&m_measurer);
        GameObject& cam = GameObject::Create("Main Camera");
        cam.SetTag(Camera::kMainCameraTag);
        cam.AddComponent<Camera>();
        Canvas& canvas = MakePageCanvas("Canvas");
        GameObject& base = GameObject::Create("Base", &canvas.transform());
        base.AddComponent<RectTransform>().StretchToParent();
        base.AddComponent<UIPage>().m_isScenePage = true;
        GameObject& pages = GameObject::Create("UIPages", &canvas.transform());
        pages.AddComponent<RectTransform>().StretchToParent();
        MakePageCanvasRoots();
        Frames(1);
    }
    void TearDown() override {
        engine.Clear();
        UIPage::ResetPageStack();
        Audio::SetDevice(nullptr);
        WeeklyClockTest::TearDown();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kStep);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kStep + 0.5f)); }

    template <class T>
    T* Entry(const char* name) {
        Template t = UIPage::LoadUIPrefab(name);
        EXPECT_TRUE(t) << name;
        GameObject* go = t ? TryInstantiate(t, &GameObject::Find("/Canvas/Base")->transform()) : nullptr;
        T* entry = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(entry, nullptr) << name;
        Frames(1);
        return entry;
    }
    template <class T>
    static T* Live() {
        for (T* page : FindObjectsOfType<T>()) {
            if (page->gameObject().activeInHierarchy()) return page;
        }
        return nullptr;
    }
    template <class T>
    static int LiveCount() {
        int n = 0;
        for (T* page : FindObjectsOfType<T>()) n += page->gameObject().activeInHierarchy() ? 1 : 0;
        return n;
    }
    static std::string Label(const Ref<engine::Text>& t) { return t ? t->text() : std::string("<none>"); }
    static int Coins() { return DataManager::Instance().GetProfile().coins; }

    Engine engine;
    shelltest::RecordingAudioDevice m_audio;
    PlainMeasurer m_measurer;
};

// ---- weekly tasks ----

// Below the opening level the entry says when it opens, and a tap tells it again instead of the
// dialog; with the week's ladder done it says so, and a tap shows the ladder.
TEST_F(WeeklyViewsTest, ClosedEntryTellsWhy) {
    const struct {
        int level, index;
        const char* text;
        bool finished;
    } cases[] = {{10, 0, "UNLOCKS AT LEVEL 11", false}, {14, 10, "ALL TASKS COMPLETED!", true}};
    Timer::Save(enTimer::WeeklyTaskResetTime, m_now);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetLevel(c.level);
        LocalSettings::SetTaskIndex(c.index);
        auto* entry = Entry<TaskChestEntry>(TaskChestEntry::TemplateName);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->m_opened);
        EXPECT_EQ(entry->m_finished, c.finished);
        EXPECT_FALSE(entry->m_openedView->activeSelf());
        EXPECT_TRUE(entry->m_notOpenedView->activeSelf());
        EXPECT_EQ(Label(entry->m_notOpenedText), c.text);

        entry->On_Click();
        Seconds(0.5f);
        MessageBox* box = Live<MessageBox>();
        TaskChestDialog* dlg = Live<TaskChestDialog>();
        if (c.finished) {
            EXPECT_EQ(box, nullptr);
            ASSERT_NE(dlg, nullptr);
            dlg->Close();
        } else {
            EXPECT_EQ(dlg, nullptr);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->gameObject().name().rfind(TaskChestEntry::SimpleDialogName, 0), 0u) << box->gameObject().name();
            EXPECT_NE(Label(box->m_text).find("11"), std::string::npos);
            box->Close();
        }
        Destroy(entry->gameObject());
        Seconds(0.3f);
    }
}

// Targets 10 and 20 with 8 collected and 25 coming in: the entry flies them in, ends on the third task
// with 3, stores that at once and owes the two rewards until its popup or its end pays them.
TEST_F(WeeklyViewsTest, DeltaCarriesOverAndIsPaidOnce) {
    SetLevel(14);
    Timer::Save(enTimer::WeeklyTaskResetTime, m_now);
    PrefStore::Instance().SetInt(WeeklyTasks::OpenTipKey(), 1);
    LocalSettings::SetTaskIndex(0);
    LocalSettings::SetTaskProgress(8);
    PrefStore::Instance().SetInt(WeeklyTasks::DeltaName, 25);
    const int coins = Coins();
    const int boosters = PropsManager::Count(101);

    auto* entry = Entry<TaskChestEntry>(TaskChestEntry::TemplateName);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetCurrentCount(), 33);
    bool done = false;
    entry->CheckDeltaAnimation([&] { done = true; });
    Seconds(4.f);
    EXPECT_TRUE(done);
    EXPECT_EQ(entry->m_taskIndex, 2);
    EXPECT_EQ(entry->m_progress, 3);
    EXPECT_EQ(Label(entry->m_totalText), " / 30");
    EXPECT_EQ(LocalSettings::TaskIndex(), 2);
    EXPECT_EQ(LocalSettings::TaskProgress(), 3);
    EXPECT_EQ(PrefStore::Instance().GetInt(WeeklyTasks::DeltaName, -1), 0);
    EXPECT_TRUE(entry->CheckPopup()) << "rewards are owed";

    // Shown again before the payout: nothing is counted twice, the owed rewards are still there.
    entry->gameObject().SetActive(false);
    entry->gameObject().SetActive(true);
    EXPECT_EQ(entry->m_taskIndex, 2);
    EXPECT_EQ(entry->m_rewards, (std::vector<ItemCount>{{1, 30}, {101, 1}}));

    Destroy(entry->gameObject());
    Frames(1);
    EXPECT_EQ(Coins(), coins + 30);
    EXPECT_EQ(PropsManager::Count(101), boosters + 1);
    EXPECT_EQ(PrefStore::Instance().GetString(WeeklyTasks::RewardsKey, "?"), "");
}

// An entry that goes while its items are still flying in keeps them.
TEST_F(WeeklyViewsTest, ItemsInFlightAreKeptWhenTheEntryGoes) {
    SetLevel(14);
    Timer::Save(enTimer::WeeklyTaskResetTime, m_now);
    LocalSettings::SetTaskProgress(8);
    PrefStore::Instance().SetInt(WeeklyTasks::DeltaName, 5);
    const int coins = Coins();
    auto* entry = Entry<TaskChestEntry>(TaskChestEntry::TemplateName);
    ASSERT_NE(entry, nullptr);
    entry->CheckDeltaAnimation({});
    Seconds(0.2f);
    Destroy(entry->gameObject());
    Frames(1);
    EXPECT_EQ(LocalSettings::TaskIndex(), 1);
    EXPECT_EQ(LocalSettings::TaskProgress(), 3);
    EXPECT_EQ(Coins(), coins + 30);
}

// At level 11 the first popup introduces the tasks; its button opens the dialog.
TEST_F(WeeklyViewsTest, FirstPopupAtLevelElevenIntroduces) {
    SetLevel(11);
    auto* entry = Entry<TaskChestEntry>(TaskChestEntry::TemplateName);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->CheckPopup());
    bool after = false;
    entry->Popup([&] { after = true; });
    Seconds(0.5f);
    MessageBox* box = Live<MessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Label(box->m_text), LocManager::t(enLanguage::KEY_UNLOCK_WEEKLY_TASK));
    EXPECT_EQ(PrefStore::Instance().GetInt("OpenTaskTip", 0), 1);
    box->Buttons[0]->gameObject().parent()->GetComponent<Button>()->onClick.Invoke();
    Seconds(0.5f);
    EXPECT_TRUE(after);
    EXPECT_NE(Live<TaskChestDialog>(), nullptr);
    EXPECT_FALSE(entry->CheckPopup()) << "once per player";
}

TEST_F(WeeklyViewsTest, DialogShowsTheLadder) {
    const struct {
        int index, progress;
        bool finished;
    } cases[] = {{2, 3, false}, {10, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        GameObject* go = UIPage::CreateFromPrefab(TaskChestEntry::DialogName, true);
        ASSERT_NE(go, nullptr);
        auto* dlg = go->GetComponent<TaskChestDialog>();
        ASSERT_NE(dlg, nullptr);
        dlg->SetState(c.index, c.progress);
        dlg->Popup();
        Seconds(0.4f);
        const auto& tasks = WeeklyTasks::Tasks();
        ASSERT_EQ(dlg->m_rows.size(), tasks.size());
        EXPECT_EQ(dlg->m_finishedText->gameObject().activeSelf(), c.finished);
        EXPECT_EQ(dlg->m_slider->gameObject().activeSelf(), !c.finished);
        if (!c.finished) EXPECT_EQ(Label(dlg->m_counterText), "3 / 30");
        for (int i = 0; i < static_cast<int>(tasks.size()); ++i) {
            SCOPED_TRACE(i);
            TaskCell* cell = dlg->m_rows[static_cast<size_t>(i)].Get();
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(Label(cell->m_numberText), std::to_string(i + 1));
            EXPECT_EQ(cell->m_tick->activeSelf(), i < c.index);
            EXPECT_EQ(cell->m_lock->activeSelf(), i > c.index);
            EXPECT_EQ(cell->m_rewardItem->gameObject().activeSelf(), i >= c.index);
        }
        dlg->Close();
        Seconds(0.3f);
    }
}

// The game's result reaches the weekly count: a win counts once, a loss not at all.
TEST_F(WeeklyViewsTest, WinsOfTheGameAddToTheWeeklyCount) {
    SetLevel(15);
    // The state event alone is no win: the game page announces each win once, with its level.
    EventBus::GameState.Invoke(static_cast<int>(GameState::LOSE), 0, 0);
    EventBus::GameState.Invoke(static_cast<int>(GameState::WIN), 0, 0);
    EXPECT_EQ(PrefStore::Instance().GetInt(WeeklyTasks::DeltaName, 0), 0);
    EventBus::LevelWon.Invoke(14);
    EXPECT_EQ(PrefStore::Instance().GetInt(WeeklyTasks::DeltaName, 0), 1);
    EventBus::LevelWon.Invoke(10);  // the win of level 10 opens the ladder but is not part of it
    EXPECT_EQ(PrefStore::Instance().GetInt(WeeklyTasks::DeltaName, 0), 1);
}

// The entry's own button is the way in: one press, one dialog.
TEST_F(WeeklyViewsTest, EntryButtonOpensOneDialog) {
    SetLevel(14);
    Timer::Save(enTimer::WeeklyTaskResetTime, m_now);
    auto pressEntry = [this](GameObject& entry) {
        Button* button = entry.GetComponent<Button>();
        ASSERT_NE(button, nullptr);
        button->onClick.Invoke();
        Seconds(0.5f);
    };
    auto* task = Entry<TaskChestEntry>(TaskChestEntry::TemplateName);
    ASSERT_NE(task, nullptr);
    pressEntry(task->gameObject());
    EXPECT_EQ(LiveCount<TaskChestDialog>(), 1);
    auto* gift = Entry<DailyGiftEntry>(DailyGiftEntry::TemplateName);
    ASSERT_NE(gift, nullptr);
    pressEntry(gift->gameObject());
    EXPECT_EQ(LiveCount<DailyGiftDialog>(), 1);
}

// ---- daily gift ----

TEST_F(WeeklyViewsTest, GiftEntryHidesBelowItsLevel) {
    SetLevel(11);
    auto* entry = Entry<DailyGiftEntry>(DailyGiftEntry::TemplateName);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->gameObject().activeSelf());
}

// The entry starts the cycle, pops the dialog up once at level 12, and the dialog opens today's chest
// only; collecting marks the day at once, so a second tap gets nothing.
TEST_F(WeeklyViewsTest, GiftDialogOpensTodayOnly) {
    SetLevel(12);
    auto* entry = Entry<DailyGiftEntry>(DailyGiftEntry::TemplateName);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->m_tip->activeSelf());
    EXPECT_EQ(Label(entry->m_text), "DAILY GIFT");
    ASSERT_TRUE(entry->CheckPopup());
    entry->Popup({});
    Seconds(0.5f);
    EXPECT_EQ(PrefStore::Instance().GetInt(DailyGift::TipKey(), 0), 1);
    DailyGiftDialog* dlg = Live<DailyGiftDialog>();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->m_items.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dlg->m_items[static_cast<size_t>(i)]->ButtonEnabled(), i == 0);
        EXPECT_EQ(Label(dlg->m_items[static_cast<size_t>(i)]->m_title), "DAY " + std::to_string(i + 1));
    }
    dlg->On_CollectDailyGift(0, {});
    EXPECT_EQ(DailyGift::Status(), "1000000");
    EXPECT_FALSE(dlg->m_items[0]->ButtonEnabled());
    dlg->On_CollectDailyGift(0, {});
    EXPECT_EQ(DailyGift::Status(), "1000000");
    Frames(2);
    // The entry follows the clock: no gift now, the time to midnight, counting down.
    EventBus::TimeTick.Invoke(Timer::ToTimePoint(m_now));
    EXPECT_FALSE(entry->m_tip->activeSelf());
    EXPECT_EQ(Label(entry->m_text), "14:00:00");
    m_now = At(2026, 12, 2, 10, 1, 30);
    EventBus::TimeTick.Invoke(Timer::ToTimePoint(m_now));
    EXPECT_EQ(Label(entry->m_text), "13:58:30");
}

// A collected day shows what its chest holds, and the next day's chest opens on its date.
TEST_F(WeeklyViewsTest, CollectedDayShowsItsContents) {
    SetLevel(20);
    DailyGift::CheckReset(false);
    ASSERT_TRUE(DailyGift::MarkCollected(0));
    m_now = At(2026, 12, 3, 9);
    DailyGiftEntry::OpenDialog({});
    Seconds(0.5f);
    DailyGiftDialog* dlg = Live<DailyGiftDialog>();
    ASSERT_NE(dlg, nullptr);
    DailyGiftUIItem* day1 = dlg->m_items[0].Get();
    EXPECT_TRUE(day1->Collected());
    EXPECT_TRUE(day1->m_tick->activeSelf());
    EXPECT_FALSE(day1->ButtonEnabled());
    EXPECT_EQ(Label(day1->m_actionText), UIText::ToUpper(LocManager::t(enLanguage::KEY_COLLECTED)));
    EXPECT_NE(day1->m_icon->sprite().find("ui2/gold"), std::string::npos) << day1->m_icon->sprite();
    EXPECT_TRUE(dlg->m_items[1]->ButtonEnabled());
    EXPECT_FALSE(dlg->m_items[2]->ButtonEnabled());
}

// A day whose chest row the table lacks is left out rather than shown empty.
TEST_F(WeeklyViewsTest, DayWithoutChestRowIsHidden) {
    SetLevel(20);
    NumericManager::Instance().mChestPoolDict.erase(DailyGift::FirstChestId + 3);
    DailyGiftEntry::OpenDialog({});
    Seconds(0.5f);
    DailyGiftDialog* dlg = Live<DailyGiftDialog>();
    ASSERT_NE(dlg, nullptr);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(dlg->m_items[static_cast<size_t>(i)]->gameObject().activeSelf(), i != 3) << i;
}

}  // namespace
