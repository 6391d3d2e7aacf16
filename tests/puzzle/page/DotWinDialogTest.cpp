// The win dialog from its shipped template over a plain page scene, with the shipped tables, texts and
// pictures: the way to the next board element, the title's parts, and the coin flight that pays the
// reward and starts the next level, also when coins or the dialog vanish on the way.
#include "../../ui/UiFrameworkTestSupport.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "config/RegisterConfigComponents.h"
#include "config/enLocalization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/DotWinDialog.h"
#include "ui/ProfileAssetCount.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/UIConst.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace engine;
using uifw::UiFrameworkTest;

constexpr float kDt = 1.f / 60.f;

class DotWinDialogTest : public UiFrameworkTest {
public:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        Random::InitState(11);
        m_root = std::filesystem::temp_directory_path() / ("knotwell_windlg_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        m_previousData = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_root);
        DataManager::Instance().GetProfile() = PlayerProfile{};
        ASSERT_TRUE(PrefStore::Instance().Open(m_root));
        LocManager::Instance().Initlize();
        m_language = LocManager::Instance().GetLanguage();
        NumericManager::Instance().Load();
        RegisterConfigComponents();
        RegisterPuzzlePageComponents();
        DebugLog::ClearLogs();
        DebugLog::SetEchoToStderr(false);
        m_newGame = EventBus::NewGame.Add([this](int area, int level) { newGames.emplace_back(area, level); });
        m_profile = EventBus::ProfileChange.Add([this] { ++profileChanges; });
    }

    void TearDown() override {
        EventBus::NewGame.Remove(m_newGame);
        EventBus::ProfileChange.Remove(m_profile);
        LocManager::Instance().SetLanguage(m_language);
        DebugLog::SetEchoToStderr(true);
        UiFrameworkTest::TearDown();
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().SetDataFolder(m_previousData);
        PrefStore::Instance().Close();
        std::filesystem::remove_all(m_root);
    }

    // The dialog as the game page opens it after a win of `won`: the profile already holds the next
    // level and the coins.
    DotWinDialog* Open(int won, int coins = 250) {
        DataManager::Instance().GetProfile().level = won + 1;
        DataManager::Instance().GetProfile().coins = coins;
        GameObject* go = UIPage::CreateFromPrefab(UIConst::WinDialog, true);
        if (!go) return nullptr;
        auto* dlg = go->GetComponent<DotWinDialog>();
        if (!dlg) return nullptr;
        dlg->Init(won, 50);
        dlg->Popup();
        return dlg;
    }

    int Warnings() const {
        int n = 0;
        for (const auto& line : DebugLog::Logs(DotWinDialog::kModule)) n += line.find("Coin Obj has been destroyed") != std::string::npos;
        return n;
    }

    std::vector<std::pair<int, int>> newGames;
    int profileChanges = 0;

private:
    std::filesystem::path m_root, m_previousData;
    int m_newGame = 0, m_profile = 0, m_language = 0;
};

// The bar runs from the last element's start level to the next one's; with none ahead it runs to 100
// and the element is hidden; when the next level is an element's start the bar is full and the
// element's picture beats. Next takes no press until the bar has filled.
TEST_F(DotWinDialogTest, TheBarShowsTheWayToTheNextElement) {
    // The shipped elements start at 8 (lock, id 2), 14 (key, id 3) and 20 (box, id 0).
    struct Case {
        const char* what;
        int won;  // the next level is one more
        bool elementShown;
        const char* picture;
        const char* text;
        float value;
        bool beats;
    };
    const Case cases[] = {
        {"first element ahead", 2, true, "Sprite/element/element2", "3/8", 3.f / 8.f, false},
        {"next level is the key's start", 13, true, "Sprite/element/element3", "6/6", 1.f, true},
        {"no element ahead", 24, false, nullptr, "5/80", 5.f / 80.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIPage::ResetPageStack();
        engine.Clear();
        BuildScene();
        DotWinDialog* dlg = Open(c.won);
        ASSERT_NE(dlg, nullptr);
        Ref<DotWinDialog> ref(dlg);
        EXPECT_EQ(dlg->m_levelText->text(), LocManager::t(enLanguage::KEY_LEVEL) + std::to_string(c.won));
        EXPECT_EQ(dlg->m_nextElementObj->activeSelf(), c.elementShown);
        if (c.picture) { EXPECT_EQ(dlg->m_nextImg->sprite(), c.picture); }
        EXPECT_EQ(dlg->m_nextText->text(), c.text);
        EXPECT_FALSE(dlg->m_nextSlider->gameObject().activeSelf()) << "the bar waits for the star";
        EXPECT_FALSE(dlg->m_nextBtn->interactable());

        float largestPicture = 1.f;
        bool pressableEarly = false;
        for (float t = 0.f; t < 3.2f; t += kDt) {
            Frame(kDt);
            largestPicture = std::max(largestPicture, dlg->m_nextImg->transform().localScale().x);
            if (t < 2.4f && dlg->m_nextBtn->interactable()) pressableEarly = true;
        }
        ASSERT_TRUE(ref);
        EXPECT_FALSE(pressableEarly);
        EXPECT_TRUE(dlg->m_nextBtn->interactable());
        EXPECT_TRUE(dlg->m_nextSlider->gameObject().activeSelf());
        EXPECT_NEAR(dlg->m_nextSlider->value(), c.value, 1e-4f);
        if (c.beats) { EXPECT_GT(largestPicture, 1.1f) << "a full bar beats the element"; }
        else EXPECT_NEAR(largestPicture, 1.f, 1e-4f);
    }
    EXPECT_EQ(DotWinDialog::ProgressFor(200).nextStart, DotWinDialog::NoNextElementStart);
    EXPECT_EQ(DotWinDialog::ProgressFor(200).previousStart, 20);
}

// The title's parts pop in one after another, 0.1 s apart; in Simplified Chinese the title of its own
// shows, one part per character of the localized title.
TEST_F(DotWinDialogTest, TheTitlePopsInPartByPartInEitherVariant) {
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Simplified Chinese" : "English");
        UIPage::ResetPageStack();
        engine.Clear();
        BuildScene();
        LocManager::Instance().SetLanguage(static_cast<int>(chinese ? enLocalization::KEY_CN : enLocalization::KEY_EN));
        DotWinDialog* dlg = Open(5);
        ASSERT_NE(dlg, nullptr);
        GameObject* shown = chinese ? dlg->m_titleCNObj.Get() : dlg->m_titleObj.Get();
        GameObject* hidden = chinese ? dlg->m_titleObj.Get() : dlg->m_titleCNObj.Get();
        ASSERT_TRUE(shown && hidden);
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_FALSE(hidden->activeSelf());
        EXPECT_EQ(dlg->m_titleParent.Get(), shown);
        std::vector<Transform*> parts;
        for (int i = 0; i < shown->transform().childCount(); ++i) {
            if (shown->transform().GetChild(i)->gameObject().activeSelf()) parts.push_back(shown->transform().GetChild(i));
        }
        if (chinese) {
            int chars = 0;
            for (Transform* p : parts) chars += p->gameObject().name() == "CharCopy";
            EXPECT_EQ(chars, 4) << "恭喜过关";
        }
        ASSERT_GE(parts.size(), 4u);
        for (Transform* p : parts) EXPECT_EQ(p->localScale().x, 0.f);
        Seconds(0.15f);
        EXPECT_GT(parts[0]->localScale().x, 0.f) << "the first part is on its way";
        EXPECT_EQ(parts[3]->localScale().x, 0.f) << "the fourth waits 0.3 s";
        Seconds(1.2f);
        for (Transform* p : parts) EXPECT_NEAR(p->localScale().x, 1.f, 1e-4f);
        EXPECT_NEAR(dlg->m_txtCompletedObj->transform().localScale().x, 1.f, 1e-4f);
    }
}

// Next: the counter shows 50 below the total and counts up once the first coin lands; the next level
// starts half a second after the tenth lands and the dialog closes.
TEST_F(DotWinDialogTest, TheCoinsPayTheRewardAndTheNextLevelStartsAfterTheLast) {
    DotWinDialog* dlg = Open(4, 250);
    ASSERT_NE(dlg, nullptr);
    Ref<DotWinDialog> ref(dlg);
    Seconds(2.6f);
    ASSERT_TRUE(dlg->m_nextBtn->interactable());
    ProfileAssetCount* counter = dlg->m_coinAssetCount.Get();
    ASSERT_NE(counter, nullptr);
    EXPECT_FALSE(counter->gameObject().activeSelf());
    dlg->On_ClickNextLevel();
    ASSERT_TRUE(counter->gameObject().activeSelf());
    EXPECT_EQ(counter->AnimatedText()->Value(), 200);
    EXPECT_EQ(dlg->Coins().size(), 10u);

    int frame = 0, firstLanded = -1, lastLanded = -1, started = -1;
    int valueBeforeFirst = -1, valueLater = -1;
    for (; frame < 300 && started < 0; ++frame) {
        Frame(kDt);
        if (ref && firstLanded < 0) {
            if (dlg->CoinsLanded() > 0) firstLanded = frame;
            else valueBeforeFirst = counter->AnimatedText()->Value();
        }
        if (ref && lastLanded < 0 && dlg->CoinsLanded() == 10) lastLanded = frame;
        if (ref && firstLanded >= 0 && frame == firstLanded + 20) valueLater = counter->AnimatedText()->Value();
        if (!newGames.empty()) started = frame;
    }
    EXPECT_EQ(valueBeforeFirst, 200) << "the count waits for the first coin";
    EXPECT_GT(valueLater, 200) << "and climbs once it is in";
    EXPECT_EQ(profileChanges, 1);
    ASSERT_GE(lastLanded, 0);
    ASSERT_GE(started, 0);
    EXPECT_NEAR((started - lastLanded) * kDt, DotWinDialog::NextLevelDelay, 2 * kDt);
    EXPECT_EQ(newGames, (std::vector<std::pair<int, int>>{{0, 5}}));
    EXPECT_EQ(Warnings(), 0);
    Seconds(0.5f);
    EXPECT_FALSE(ref && ref->gameObject().activeInHierarchy()) << "the dialog closes with the next level";
}

// A coin whose object is gone when its turn comes, or that is destroyed in the air, warns and is
// skipped; the others still land, and the next level still starts even when the last coin is lost.
// With the whole dialog gone, the runner still finishes the flight and starts the next level.
TEST_F(DotWinDialogTest, ALostCoinWarnsAndTheNextLevelStillStarts) {
    struct Case {
        const char* what;
        bool destroyDialog;
        int warnings;
        int landed;
    };
    const Case cases[] = {{"two coins lost", false, 2, 8}, {"dialog gone", true, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIPage::ResetPageStack();
        engine.Clear();
        BuildScene();
        DebugLog::ClearLogs();
        newGames.clear();
        DotWinDialog* dlg = Open(4, 250);
        ASSERT_NE(dlg, nullptr);
        Ref<DotWinDialog> ref(dlg);
        Seconds(2.6f);
        dlg->On_ClickNextLevel();
        ASSERT_EQ(dlg->Coins().size(), 10u);
        int landed = 0;
        if (c.destroyDialog) {
            Destroy(dlg->gameObject());
        } else {
            Destroy(*dlg->Coins()[9]);  // before its turn: the last coin
            Seconds(0.6f);              // coin 3 is in the air by now
            ASSERT_TRUE(dlg->Coins()[3]);
            Destroy(*dlg->Coins()[3]);
        }
        for (int i = 0; i < 240 && newGames.empty(); ++i) {
            Frame(kDt);
            if (ref) landed = ref->CoinsLanded();
        }
        EXPECT_EQ(Warnings(), c.warnings);
        EXPECT_EQ(landed, c.landed);
        EXPECT_EQ(newGames, (std::vector<std::pair<int, int>>{{0, 5}}));
    }
}

}  // namespace
