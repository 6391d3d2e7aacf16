// The booster counter entry beside a counter entry that has a chest, over the same counts: the chest
// entry turns claimable once more came in than the cycle holds; the booster entry never does and
// never pops up, and shows the stock less what is still to come in.
#include "config/NumericManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/LevelPropsEntry.h"
#include "puzzle/page/PropsManager.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "shell/DebugLog.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace engine;

constexpr int kScissors = 102;
constexpr const char* kDelta = "PropsDelta";

// A counter with a chest, counting what the test says: the rule a chest entry goes by.
class ChestCounter : public CounterChestEntry {
public:
    int current = 0;
    int full = 10;
    int opened = 0;
    int GetCurrentCount() const override { return current; }
    int GetFullCount() const override { return full; }
    const char* TypeName() const override { return "ChestCounter"; }

protected:
    void OpenChestPopup(std::function<void()> callback) override {
        ++opened;
        if (callback) callback();
    }
    void QuietClaim() override {}
};

class LevelPropsEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() / ("knotwell_entry_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        m_previousData = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_root);
        ASSERT_TRUE(PrefStore::Instance().Open(m_root));
        DebugLog::SetEchoToStderr(false);
        UISound::SetPlayer([](std::string_view) {});
        RegisterPuzzlePageComponents();
        NumericManager::Instance().Load();
        DataManager::Instance().GetGameProps(PropsManager::MainGameId).clear();
    }
    void TearDown() override {
        engine.Clear();
        UISound::SetPlayer({});
        DebugLog::SetEchoToStderr(true);
        DataManager::Instance().GetGameProps(PropsManager::MainGameId).clear();
        DataManager::Instance().SetDataFolder(m_previousData);
        PrefStore::Instance().Close();
        std::filesystem::remove_all(m_root);
    }

    // An entry with a label, made while inactive so its fields are set before it starts.
    template <class T>
    T& Make(const char* name) {
        GameObject& go = GameObject::Create(name);
        go.SetActive(false);
        go.AddComponent<RectTransform>();
        GameObject& label = GameObject::Create("Text", &go.transform());
        label.AddComponent<RectTransform>();
        T& entry = go.AddComponent<T>();
        entry.m_text = Ref<engine::Text>(label.AddComponent<engine::Text>());
        entry.m_enableDeltaFly = true;
        entry.m_deltaName = kDelta;
        return entry;
    }

    Engine engine;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previousData;
};

TEST_F(LevelPropsEntryTest, CountsTheStockLessTheDeltaAndIsNeverClaimable) {
    struct Case {
        const char* what;
        int stock, delta;
        int last;                 // the count before the delta came in
        const char* shown;
        bool chestWouldClaim;     // a chest counter at the same counts
    };
    const Case cases[] = {
        {"nothing pending", 5, 0, 5, "5", false},
        {"some still to come", 5, 2, 3, "3", false},
        {"more came in than there is now", 1, 4, -3, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        DataManager::Instance().GetGameProps(PropsManager::MainGameId)[kScissors] = c.stock;
        PrefStore::Instance().SetInt(kDelta, c.delta);

        LevelPropsEntry& entry = Make<LevelPropsEntry>("Entry");
        entry.m_itemId = kScissors;
        entry.m_chestId = 1;  // even with a chest named in the scene
        entry.gameObject().SetActive(true);
        EXPECT_EQ(entry.m_deltaCount, c.delta);
        EXPECT_EQ(entry.GetCurrentCount(), c.stock);
        EXPECT_EQ(entry.GetFullCount(), 0);
        EXPECT_EQ(entry.GetLastCount(), c.last);
        EXPECT_EQ(entry.m_text->text(), c.shown);
        EXPECT_FALSE(entry.IsClaimable());
        EXPECT_FALSE(entry.ChestClaimable());
        EXPECT_FALSE(entry.CheckPopup());
        EXPECT_FALSE(entry.HasPopup());

        // The same counts on a counter with a chest: the fixture can tell a claimable entry.
        ChestCounter& chest = Make<ChestCounter>("Chest");
        chest.current = c.stock;
        chest.m_chestId = 1;
        chest.gameObject().SetActive(true);
        EXPECT_EQ(chest.CheckPopup(), c.chestWouldClaim);
    }
}

// Asked to pop up, the booster entry opens nothing and answers at once; the delta is taken as shown.
// A chest counter with its chest due opens it instead.
TEST_F(LevelPropsEntryTest, APopupOpensNothingAndClearsTheDelta) {
    DataManager::Instance().GetGameProps(PropsManager::MainGameId)[kScissors] = 1;
    PrefStore::Instance().SetInt(kDelta, 4);
    LevelPropsEntry& entry = Make<LevelPropsEntry>("Entry");
    entry.m_itemId = kScissors;
    entry.m_chestId = 1;
    entry.gameObject().SetActive(true);
    const size_t pagesBefore = FindObjectsOfType<UIPage>(true).size();
    int calledBack = 0;
    entry.CheckPopup();
    entry.Popup([&] { ++calledBack; });
    EXPECT_EQ(calledBack, 1) << "the host waits on this callback";
    EXPECT_EQ(FindObjectsOfType<UIPage>(true).size(), pagesBefore) << "a page opened";
    EXPECT_EQ(PrefStore::Instance().GetInt(kDelta, -1), 0);
    EXPECT_EQ(entry.m_deltaCount, 0);
    entry.RefreshDisplay();
    EXPECT_EQ(entry.m_text->text(), "1");

    PrefStore::Instance().SetInt(kDelta, 4);
    ChestCounter& chest = Make<ChestCounter>("Chest");
    chest.current = 1;
    chest.m_chestId = 1;
    chest.gameObject().SetActive(true);
    ASSERT_TRUE(chest.CheckPopup());
    chest.Popup({});
    EXPECT_EQ(chest.opened, 1);
}

// A booster entry going away writes its delta off: nothing is claimed, and the next one starts clean.
TEST_F(LevelPropsEntryTest, DestroyedItWritesTheDeltaOff) {
    DataManager::Instance().GetGameProps(PropsManager::MainGameId)[kScissors] = 2;
    PrefStore::Instance().SetInt(kDelta, 2);
    LevelPropsEntry& entry = Make<LevelPropsEntry>("Entry");
    entry.m_itemId = kScissors;
    entry.gameObject().SetActive(true);
    EXPECT_EQ(entry.m_text->text(), "0");
    DestroyImmediate(entry.gameObject());
    EXPECT_EQ(PrefStore::Instance().GetInt(kDelta, -1), 0);
    EXPECT_EQ(PropsManager::Count(kScissors), 2) << "the stock is not touched";
}

}  // namespace
