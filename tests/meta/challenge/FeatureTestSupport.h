// A running engine with the shipped templates and tables, a scratch save folder and preference store,
// and a clock the test sets: the stage for the challenge's and the book's dialogs and entries.
#pragma once

#include "tests/ui/UiFrameworkTestSupport.h"

#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "meta/RegisterMetaComponents.h"
#include "meta/chest/OpenChestPage.h"
#include "meta/discovery/DiscoveryDialog.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/PropsManager.h"
#include "shell/DebugLog.h"
#include "shell/managers/Timer.h"
#include "tests/shell/boot/ShellTestSupport.h"
#include "ui/ProfileAssetCounters.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace featuretest {

using namespace engine;

// Fixture that points process-wide singletons (data folder, preferences, profile, timer,
// collection) at a fresh state for each test and puts the folder back afterwards. A derived
// fixture calls this SetUp first and then changes the profile, because the profile is replaced
// here.
class FeatureTest : public uifw::UiFrameworkTest {
public:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        RegisterMetaComponents();
        // Process id and test name together keep test processes running side by side out of each
        // other's folder.
        m_root = std::filesystem::temp_directory_path() /
                 ("knotwell_challenge_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        // Remembered before the switch, since TearDown has to hand the same folder back.
        m_previous = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_root);
        ASSERT_TRUE(PrefStore::Instance().Open(m_root));
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().GetGameProps(PropsManager::MainGameId).clear();
        DebugLog::SetEchoToStderr(false);
        DebugLog::ClearLogs();
        ProfileAssetCounters::ResetMain();
        GameRes::Init();
        LocManager::Instance().Initlize();
        NumericManager::Instance().Load();
        NumericManager::Instance().LoadFeatureTables();
        Timer::ResetForTests();
        // The lambda reads the member on each call, so a test moves the clock just by assigning to
        // now. It holds this, so the source must not outlive the fixture.
        Timer::SetNowSource([this] { return now; });
        DiscoveryDialog::Clear();
        GameObject& hub = GameObject::Create("Hub", &mainCanvas->transform());
        hub.AddComponent<RectTransform>().StretchToParent();
        hub.AddComponent<UIPage>().m_isScenePage = true;
    }
    void TearDown() override {
        // Clear deletes the collection's saved files, so it has to run while the data folder is
        // still the scratch one; after the switch back it would reach into the previous folder.
        DiscoveryDialog::Clear();
        Timer::ResetForTests();
        ProfileAssetCounters::ResetMain();
        DebugLog::SetEchoToStderr(true);
        UiFrameworkTest::TearDown();
        DataManager::Instance().SetDataFolder(m_previous);
        PrefStore::Instance().Close();
        std::filesystem::remove_all(m_root);
    }

    static PlayerProfile& Profile() { return DataManager::Instance().GetProfile(); }
    // An entry as the hub places it, from its template.
    template <class T>
    T* PlaceEntry(const std::string& name) {
        GameObject* go = TryInstantiate(UIPage::LoadUIPrefab("Entry/" + name), &mainCanvas->transform());
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Finds the first instance active in the hierarchy, or null; tests take null to mean that the
    // page has closed or never opened.
    template <class T>
    static T* Live() {
        for (T* page : FindObjectsOfType<T>()) {
            if (page->gameObject().activeInHierarchy()) return page;
        }
        return nullptr;
    }
    void TapOn(const GameObject& go) { Tap(CenterOf(go)); }
    void TapScreen() { Tap({540.f, 300.f}); }
    // A chest page from its leap to its close: open it, then send its rewards on.
    void PlayChestPage() {
        // The waits let the page's animations run before each tap, 5.5 seconds in total; now does
        // not move with them.
        Seconds(2.5f);
        TapScreen();
        Seconds(2.5f);
        TapScreen();
        Seconds(0.5f);
    }

    // Stands still unless a test assigns it, which is why countdown texts can be compared exactly.
    nrbf::DateTime now = nrbf::DateTime::FromParts(2026, 12, 1, 10, 0, 0);
    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root, m_previous;
};

}  // namespace featuretest
