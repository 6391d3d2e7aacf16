// The settings dialog and the dialogs it leads to, from their shipped templates, with the real texts,
// preferences and save store, pressed through the real input path.
#include "config/LocManager.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/TextMeasurer.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UISystem.h"
#include "meta/ABSelectionDialog.h"
#include "meta/DebugPage.h"
#include "meta/LanguageDialog.h"
#include "meta/LevelSelectionDialog.h"
#include "meta/NickNameDialog.h"
#include "meta/RegisterMetaComponents.h"
#include "meta/SettingsDialog.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/JamPage.h"
#include "shell/DebugLog.h"
#include "shell/managers/AudioManager.h"
#include "tests/meta/DialogTestSupport.h"
#include "tests/shell/boot/ShellTestSupport.h"
#include "ui/MessageTips.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace engine;

// The frame length by which Seconds turns a time into a number of frames.
constexpr float kDt = 1.f / 60.f;
// Language ids as they are stored in the preferences. The language list shows ids 1 to 12 in
// order, so the button at index 4 is id 5, German.
constexpr int kEN = 1, kCN = 2, kFR = 4, kDE = 5;

// Gives each test stores, texts, audio and a page scene of its own. Several of the things it
// touches are static and outlive a test, such as the account, the page stack, the current tip and
// the name of the main scene, so SetUp and TearDown put them back.
class CornerDialogsTest : public metatest::DialogTest {
protected:
    void SetUp() override {
        // A fatal failure inside a helper returns from that helper alone; the wrapper makes SetUp
        // stop too.
        ASSERT_NO_FATAL_FAILURE(OpenStores());
        DataManager::Instance().GetAccountInfo() = AccountInfo{};
        LocManager::Instance().Initlize();
        // The expected labels are in capitals, such as "PARAMÈTRES", because of this switch.
        LocManager::AlwaysUpper = true;
        RegisterMetaComponents();
        UIPage::ResetPageStack();
        MessageTips::m_currentTips.Reset();
        Audio::SetDevice(&m_audio);
        // Remembered because a test may point MainScene at another name; TearDown restores it.
        m_mainScene = UIPage::MainScene;
        // Stands in for the real main scene and just counts how often it is loaded. The callback
        // captures the fixture, so it must not run after the test has ended.
        SceneManager::RegisterScene(UIPage::MainScene, [this](Scene&) { ++mainSceneLoads; });
        engine.System<Input>();
        engine.System<TextInput>();
        BuildPageScene();
        Frames(1);
    }

    void TearDown() override {
        // Objects go first, while the audio device and the stores are still in place.
        engine.Clear();
        UIPage::ResetPageStack();
        UIPage::MainScene = m_mainScene;
        // The device belongs to the fixture, so the static pointer must be cleared before the
        // fixture is destroyed.
        Audio::SetDevice(nullptr);
        LocManager::AlwaysUpper = false;
        DataManager::Instance().GetAccountInfo() = AccountInfo{};
        JamPage::RequestedLevel = 0;
        CloseStores();
    }

    // Creates the page from its shipped template. A missing template or component is a non-fatal
    // failure and gives an empty reference, so the caller has to check the result before using it.
    template <class T>
    Ref<T> Open(std::string_view name) {
        GameObject* go = UIPage::CreateFromPrefab(name, true);
        T* page = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(page, nullptr) << name;
        return Ref<T>(page);
    }
    // The settings dialog as the game page opens it, popped up and settled.
    Ref<SettingsDialog> OpenSettings() {
        auto dlg = Open<SettingsDialog>(UIConst::SettingsDialog);
        if (dlg) dlg->Popup();
        Seconds(0.5f);
        return dlg;
    }

    // Rounds to the nearest frame: 0.5 s is 30 frames and 2.1 s is 126. Plain truncation could
    // lose a frame when the quotient falls just below a whole number.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    void Type(const std::string& text) {
        TextInput::FeedText(text);
        Frames(1);
    }
    // Press and release go into separate frames, so that both are seen and the next press of the
    // same key counts as a new one.
    void PressKey(Key key) {
        Input::FeedKey(key, true);
        Frames(1);
        Input::FeedKey(key, false);
        Frames(1);
    }

    // An empty reference counts as not up, so this can be asked after a dialog has closed, when a
    // raw pointer might no longer be valid.
    template <class T>
    static bool IsUp(const Ref<T>& page) {
        return page && page->gameObject().activeInHierarchy() && page->IsOnStack();
    }
    static std::string Title(const UIDialog& d) { return Label(d.m_titlebar->m_title); }
    // Reads the preference itself and not the text manager, so it shows what was stored. The
    // default of 0 is not a language id and would give away a missing entry.
    static int StoredLanguage() { return PrefStore::Instance().GetInt(LocalSettings::KEY_LANGUAGE_TYPE, 0); }
    static void StoreLanguage(int id) { LocManager::Instance().SetLanguage(id); }

    int mainSceneLoads = 0;

private:
    std::string m_mainScene;
};

// ---- settings ----

// On the main scene the way home is left out and the dialog is lower; elsewhere it has both.
TEST_F(CornerDialogsTest, HomeButtonAndHeightFollowTheScene) {
    const struct {
        bool onMain;
        bool home;
        float height;
    } cases[] = {{true, false, 820.f}, {false, true, 1080.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onMain ? "main scene" : "elsewhere");
        // The dialog compares the scene names, so changing the name does the work of changing the
        // scene. It has to happen before the dialog is opened.
        UIPage::MainScene = c.onMain ? SceneManager::GetActiveScene().name() : std::string("SomewhereElse");
        auto dlg = OpenSettings();
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->m_homeObj->activeSelf(), c.home);
        EXPECT_FLOAT_EQ(dlg->DialogHeight(), c.height);
        // Every control stays inside the panel at that height.
        const ScreenRect panel = dlg->m_dialog->GetComponent<RectTransform>()->GetScreenRect();
        // The controls have different types; spelling out the vector's element type lets them
        // share one list.
        for (const Component* control : std::vector<const Component*>{
                 dlg->m_musicSwitch.Get(), dlg->m_languageBtn.Get(), dlg->m_nameBtn.Get(), dlg->m_feedbackBtn.Get(),
                 dlg->m_privacyBtn.Get(), dlg->m_versionText.Get()}) {
            // Casting to a reference throws if a control has no RectTransform, which fails the
            // test instead of reading through a null pointer. In these rectangles y is the lower
            // edge and Top() the upper one.
            const ScreenRect r = dynamic_cast<RectTransform&>(control->transform()).GetScreenRect();
            EXPECT_GE(r.y, panel.y) << control->gameObject().name();
            EXPECT_LE(r.Top(), panel.Top()) << control->gameObject().name();
        }
        // Closed on each pass, so the next case does not open its dialog on top of this one.
        dlg->Close();
        Seconds(0.3f);
    }
}

// The entry toggles English and Simplified Chinese as a tap: from French it goes to Chinese, then to
// English; each tap is stored and every label of the dialog follows at once.
TEST_F(CornerDialogsTest, LanguageEntryTwiceFromFrenchGivesChineseThenEnglish) {
    // Set before the dialog opens, so it is built in French, which is neither of the two languages
    // the entry switches between.
    StoreLanguage(kFR);
    auto dlg = OpenSettings();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(Title(*dlg), "PARAMÈTRES");
    EXPECT_EQ(Label(dlg->m_languageText), "FRANÇAIS");

    Tap(dlg->m_languageBtn.Get());
    EXPECT_EQ(StoredLanguage(), kCN);
    EXPECT_EQ(Title(*dlg), "设置");
    EXPECT_EQ(Label(dlg->m_languageText), "简体中文");
    // The caption of the music row is found through the switch's parent. Checking it shows that
    // the change reaches labels inside the template and not just the texts the dialog has as
    // members.
    auto* music = dlg->m_musicSwitch->gameObject().transform().parent()->Find("Label");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->gameObject().GetComponent<engine::Text>()->text(), "音乐");

    Tap(dlg->m_languageBtn.Get());
    EXPECT_EQ(StoredLanguage(), kEN);
    EXPECT_EQ(Title(*dlg), "SETTINGS");
    EXPECT_EQ(Label(dlg->m_languageText), "ENGLISH");
    EXPECT_EQ(music->gameObject().GetComponent<engine::Text>()->text(), "MUSIC");
    EXPECT_EQ(Label(dlg->m_versionText), "Version 0.4.0.2144");
}

// Each switch flips its stored preference and shows it; music turned off plays on until the next
// PlayMusic, which then stops it.
TEST_F(CornerDialogsTest, SwitchesChangeTheStoredPreferences) {
    // Music has to be playing first, or turning the preference off would prove nothing.
    AudioManager::PlayMusic(AudioManager::GetAudio("bgm_main03"));
    ASSERT_TRUE(m_audio.IsMusicPlaying());
    auto dlg = OpenSettings();
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(dlg->m_musicSwitch->State());
    ASSERT_TRUE(dlg->m_soundSwitch->State());

    Tap(dlg->m_musicSwitch.Get());
    EXPECT_FALSE(LocalSettings::Music());
    EXPECT_FALSE(dlg->m_musicSwitch->State());
    EXPECT_TRUE(LocalSettings::SoundFx());
    EXPECT_TRUE(m_audio.IsMusicPlaying()) << "the music plays on until the next PlayMusic";
    // The same call that started the music now finds the preference off and stops it.
    AudioManager::PlayMusic(AudioManager::GetAudio("bgm_main03"));
    EXPECT_FALSE(m_audio.IsMusicPlaying());

    Tap(dlg->m_soundSwitch.Get());
    EXPECT_FALSE(LocalSettings::SoundFx());
    EXPECT_FALSE(dlg->m_soundSwitch->State());
    // The device records the effects it is given, so an unchanged count after a click means that
    // nothing was played.
    const size_t heard = m_audio.effects.size();
    AudioManager::Click();
    EXPECT_EQ(m_audio.effects.size(), heard) << "effects are off";

    Tap(dlg->m_musicSwitch.Get());
    Tap(dlg->m_soundSwitch.Get());
    EXPECT_TRUE(LocalSettings::Music());
    EXPECT_TRUE(LocalSettings::SoundFx());
    // A dialog opened later shows what is stored.
    LocalSettings::SetMusic(false);
    // The preference was changed behind the open dialog; the second one must read the store and
    // not inherit what the first one showed.
    dlg->Close();
    Seconds(0.3f);
    auto again = OpenSettings();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->m_musicSwitch->State());
    EXPECT_TRUE(again->m_soundSwitch->State());
}

TEST_F(CornerDialogsTest, DeveloperPageOpensOnTheFifthTapNotTheFourth) {
    auto dlg = OpenSettings();
    ASSERT_TRUE(dlg);
    // Four taps must open nothing and the fifth one the page. The count is not started again:
    // after the page has been closed, one more tap is enough.
    for (int i = 0; i < 4; ++i) Tap(dlg->m_debugBtn.Get());
    EXPECT_EQ(Live<DebugPage>(), nullptr);
    Tap(dlg->m_debugBtn.Get());
    DebugPage* page = Live<DebugPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsOnStack());
    // Later taps show it too, once.
    page->Close();
    Seconds(0.3f);
    Tap(dlg->m_debugBtn.Get());
    ASSERT_NE(Live<DebugPage>(), nullptr);
    Tap(dlg->m_debugBtn.Get());
    // The last tap came while the page was already up and must not have created a second one.
    EXPECT_EQ(FindObjectsOfType<DebugPage>().size(), 1u);
}

// ---- language list ----

TEST_F(CornerDialogsTest, LanguageListOffersEveryLanguageAndTakesTheChoice) {
    StoreLanguage(kEN);
    auto settings = OpenSettings();
    ASSERT_TRUE(settings);
    Tap(settings->m_moreLanguagesBtn.Get());
    Seconds(0.5f);
    LanguageDialog* list = Live<LanguageDialog>();
    ASSERT_NE(list, nullptr);
    // Fatal, because the checks below index into the buttons.
    ASSERT_EQ(list->m_btns.size(), 12u);
    EXPECT_EQ(list->m_langList, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The buttons have no member for their caption, so it is found by name in the template.
    auto caption = [](const LanguageButton& b) {
        return b.gameObject().transform().Find("Text")->gameObject().GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(caption(*list->m_btns[4]), "DEUTSCH");
    EXPECT_EQ(caption(*list->m_btns[5]), "日本語");
    // The current language is the green one.
    EXPECT_EQ(list->m_btns[0]->GetComponent<Image>()->color(), list->m_currentColor);
    EXPECT_NE(list->m_btns[4]->GetComponent<Image>()->color(), list->m_currentColor);

    // Taken before the tap, because choosing a language closes the list and the raw pointer must
    // not be used after that.
    Ref<LanguageDialog> ref(list);
    list->On_ClickButton(99);  // beyond the list: nothing
    EXPECT_EQ(StoredLanguage(), kEN);
    // Index 4 carries id 5, so German is stored, the list closes, and the settings dialog
    // underneath changes its texts while it stays open.
    Tap(list->m_btns[4].Get());
    EXPECT_EQ(StoredLanguage(), kDE);
    EXPECT_FALSE(IsUp(ref));
    EXPECT_EQ(Title(*settings), "EINSTELLUNGEN");
    EXPECT_EQ(Label(settings->m_languageText), "DEUTSCH");
}

// ---- nickname ----

TEST_F(CornerDialogsTest, NameLengthWeighsCommonIdeographsDouble) {
    const std::string ten = "一二三四五六七八九十";
    // The weight must lie between 2 and 20. "A" weighs 1 and is refused while a single ideograph
    // weighs 2 and passes; ten ideographs reach 20 exactly, and one more letter makes 21. Bytes do
    // not count: those ten ideographs take 30 bytes in UTF-8.
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"", false},
        {"A", false},
        {"Al", true},
        {std::string(20, 'x'), true},
        {std::string(21, 'x'), false},
        {ten, true},            // weight 20
        {ten + "百", false},    // weight 22
        {"一", true},           // weight 2
        {ten + "x", false},     // weight 21
        {"ひらがなカタカナ", true},  // kana weigh 1 each
    };
    for (const auto& c : cases) EXPECT_EQ(NickNameDialog::IsNameAccepted(c.name), c.accepted) << c.name;
}

TEST_F(CornerDialogsTest, NicknameOpensWithTheBestKnownName) {
    // References to the live records, so each assignment below changes what InitialName sees next.
    // The account's display name comes first, then the profile's name, then a generated one.
    PlayerProfile& profile = DataManager::Instance().GetProfile();
    AccountInfo& account = DataManager::Instance().GetAccountInfo();
    const std::string generated = NickNameDialog::InitialName();
    // "Player_" is 7 characters long, which leaves 6 for the generated part.
    ASSERT_EQ(generated.size(), 13u) << generated;
    EXPECT_EQ(generated.rfind("Player_", 0), 0u);
    EXPECT_NE(generated, NickNameDialog::InitialName()) << "each new name is drawn afresh";
    profile.playerName = "City_abc123";
    EXPECT_EQ(NickNameDialog::InitialName(), "City_abc123");
    account.displayName = "";
    EXPECT_EQ(NickNameDialog::InitialName(), "City_abc123") << "an empty account name does not count";
    account.displayName = "Grace";
    EXPECT_EQ(NickNameDialog::InitialName(), "Grace");
}

// A name out of range gets the red tip and changes nothing; an accepted one is the profile's (saved)
// and the account's, and the dialog closes.
TEST_F(CornerDialogsTest, NicknameRejectsThenTakesATypedName) {
    DataManager::Instance().GetProfile().playerName = "City_abc123";
    auto settings = OpenSettings();
    ASSERT_TRUE(settings);
    Tap(settings->m_nameBtn.Get());
    Seconds(0.5f);
    NickNameDialog* dlg = Live<NickNameDialog>();
    ASSERT_NE(dlg, nullptr);
    // Kept for the checks after the dialog has closed, when the raw pointer is no longer used.
    Ref<NickNameDialog> ref(dlg);
    EXPECT_TRUE(dlg->m_closeBtnObj->activeSelf()) << "opened from the settings, it may be closed";
    InputField* field = dlg->m_inputField.Get();
    ASSERT_EQ(field->text(), "City_abc123");

    Tap(field);
    ASSERT_TRUE(field->isFocused());
    // "City_abc123" has 11 characters, so 11 presses empty the field.
    for (int i = 0; i < 11; ++i) PressKey(Key::Backspace);
    Type("A");
    ASSERT_EQ(field->text(), "A");
    Tap(dlg->m_okBtn.Get());
    MessageTips* tip = MessageTips::m_currentTips.Get();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->m_text->text(), "The name must be 2 to 20 characters long.");
    EXPECT_EQ(tip->m_text->color(), Color::FromHex("#E0352B"));
    EXPECT_EQ(*DataManager::Instance().GetProfile().playerName, "City_abc123");
    EXPECT_TRUE(IsUp(ref));
    // Just longer than the 2 s a tip stays.
    Seconds(2.1f);
    EXPECT_EQ(MessageTips::m_currentTips.Get(), nullptr) << "the tip goes after 2 s";

    Tap(field);
    // The rejected "A" is still in the field, and this is added to it. "Ada 九十" weighs 4 for its
    // letters and space plus 4 for the two ideographs, so 8 is accepted.
    Type("da 九十");
    Tap(dlg->m_okBtn.Get());
    EXPECT_EQ(*DataManager::Instance().GetProfile().playerName, "Ada 九十");
    EXPECT_EQ(*DataManager::Instance().GetAccountInfo().username, "Ada 九十");
    EXPECT_EQ(*DataManager::Instance().GetAccountInfo().displayName, "Ada 九十");
    EXPECT_FALSE(IsUp(ref));
    // The profile went to disk.
    DataManager::Instance().FlushAll();
    // A second manager on the same folder has nothing in memory and must read the file. That is
    // why the pending writes are flushed first.
    DataManager fresh(DataManager::Instance().DataFolder());
    EXPECT_EQ(fresh.GetProfile().playerName.value_or(""), "Ada 九十");
}

// The other way to open the dialog: the player must give a name, and the callback runs once it has
// been accepted.
TEST_F(CornerDialogsTest, NicknameWithoutAllowCloseHidesTheCloseButton) {
    auto dlg = Open<NickNameDialog>(UIConst::NickNameDialog);
    ASSERT_TRUE(dlg);
    bool ran = false;
    dlg->Show(false, [&] { ran = true; });
    Seconds(0.5f);
    EXPECT_FALSE(dlg->m_closeBtnObj->activeSelf());
    // Sets the text directly, since typing is covered by the test above. "Lin" weighs 3 and
    // passes.
    dlg->m_inputField->SetText("Lin");
    Tap(dlg->m_okBtn.Get());
    EXPECT_TRUE(ran);
}

// ---- developer page and the testers' dialogs ----

TEST_F(CornerDialogsTest, DeveloperPageShowsServicesAdsAndEveryModulesLog) {
    // The log is shared by the whole process, so lines from earlier tests are removed first.
    DebugLog::ClearLogs();
    DebugLog::Log("first line", "GameRes");
    DebugLog::LogError("broken", "DataManager");
    const std::string info = DebugPage::InfoText();
    EXPECT_NE(info.find("ads layer: local house ads, SDK not started"), std::string::npos) << info;
    EXPECT_NE(info.find("ad ready: none"), std::string::npos) << info;
    // The exact layout is checked: a heading in brackets for the module, then its lines indented
    // by two spaces, with errors marked as such.
    EXPECT_NE(info.find("[GameRes]\n  first line\n"), std::string::npos) << info;
    EXPECT_NE(info.find("[DataManager]\n  error: broken\n"), std::string::npos) << info;

    auto page = Open<DebugPage>(UIConst::DebugPage);
    ASSERT_TRUE(page);
    page->Show();
    Frames(2);
    // No boot switched ads on here: the switch shows the ad manager's state and flips it.
    EXPECT_EQ(Label(page->m_adsSwitchText), "ADS: OFF");
    Tap(page->m_adsSwitchBtn.Get());
    EXPECT_TRUE(DebugPage::AdsEnabled());
    EXPECT_EQ(Label(page->m_adsSwitchText), "ADS: ON");
    EXPECT_NE(page->m_infoText->text().find("ads switch: on"), std::string::npos);
    // Switched back not just to check the way off: the state is not the page's own, so it would
    // otherwise stay on for later tests.
    Tap(page->m_adsSwitchBtn.Get());
    EXPECT_FALSE(DebugPage::AdsEnabled());
    EXPECT_EQ(Label(page->m_adsSwitchText), "ADS: OFF");
    // Logged while the page is already showing its text; the button has to build the text again
    // for this line to appear.
    DebugLog::Log("late line", "GameRes");
    Tap(page->m_refreshBtn.Get());
    EXPECT_NE(page->m_infoText->text().find("late line"), std::string::npos);
    Tap(page->m_closeBtn.Get());
    EXPECT_FALSE(IsUp(page));
}

TEST_F(CornerDialogsTest, ABSwitchFlipsTheGroupSaysSoAndQuitsFiveSecondsAfterTheLastTap) {
    int quits = 0;
    // Replaces the real quit, which would end the test process, with a counter.
    ABSelectionDialog::QuitApplication = [&] { ++quits; };
    LocalSettings::SetABTestGroupB(false);
    auto dlg = Open<ABSelectionDialog>(UIConst::ABSelectionDialog);
    ASSERT_TRUE(dlg);
    dlg->Popup();
    Seconds(0.5f);
    EXPECT_EQ(Label(dlg->m_versionText), "version A");

    Tap(dlg->m_switchBtn.Get());
    EXPECT_TRUE(LocalSettings::ABTestGroupB());
    EXPECT_EQ(Label(dlg->m_versionText), "version B");
    ASSERT_NE(MessageTips::m_currentTips.Get(), nullptr);
    EXPECT_EQ(MessageTips::m_currentTips->m_text->text(), "已切换成版本B 请重启游戏生效");
    // The second tap comes 3 s after the first. Another 4 s later the first tap is 7 s old, so a
    // delay that had not been started again would already have quit. With 1.2 s more the second
    // tap is 5.2 s old, and there must be one quit, not two.
    Seconds(3.f);
    Tap(dlg->m_switchBtn.Get());  // back to A, and the 5 s start again
    EXPECT_FALSE(LocalSettings::ABTestGroupB());
    Seconds(4.f);
    EXPECT_EQ(quits, 0);
    Seconds(1.2f);
    EXPECT_EQ(quits, 1);
    // The callback refers to a local variable, so it must be gone before the test returns.
    ABSelectionDialog::QuitApplication = {};
}

// A long list with a handful of cells: the ones in view, renumbered as it scrolls; a tap makes the
// level the player's.
TEST_F(CornerDialogsTest, LevelListReusesItsCellsAndPlaysTheTappedLevel) {
    DataManager& data = DataManager::Instance();
    // With levels 1 and 2 done, the list should open at level 3.
    data.SaveProgress(DataManager::m_mainProgressId, 1, 1);
    data.SaveProgress(DataManager::m_mainProgressId, 2, 1);
    auto dlg = Open<LevelSelectionDialog>(UIConst::LevelSelectionDialog);
    ASSERT_TRUE(dlg);
    dlg->Popup();
    Seconds(1.f);
    EXPECT_EQ(LevelSelectionDialog::CurrentCell, 3);
    EXPECT_EQ(dlg->m_inputField->text(), "3");
    // The size of the pool is kept, to show after the long scroll that no cells were added.
    const size_t pool = dlg->Cells().size();
    EXPECT_GE(pool, 5u);
    EXPECT_LE(pool, 12u) << "cells for the rows in view, not for all " << dlg->m_levelCount;

    // Collects the row numbers the cells carry at the moment. Rows count from 0 and levels from 1,
    // so level 1500 is row 1499.
    auto shown = [&] {
        std::set<int> rows;
        for (const auto& c : dlg->Cells()) rows.insert(c->m_index);
        return rows;
    };
    auto cellOf = [&](int level) -> LevelSelectionCell* {
        for (const auto& c : dlg->Cells()) {
            if (c->m_index == level - 1) return c.Get();
        }
        return nullptr;
    };
    ASSERT_NE(cellOf(3), nullptr);
    EXPECT_EQ(cellOf(3)->m_numberText->text(), "3");
    EXPECT_EQ(cellOf(3)->m_bg->color(), Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(cellOf(2)->m_bg->color(), Color::White());

    Tap(dlg->m_inputField.Get());
    // More presses than the single "3" needs; on an empty field the others do nothing.
    for (int i = 0; i < 3; ++i) PressKey(Key::Backspace);
    Type("1500");
    Tap(dlg->m_goBtn.Get());
    Seconds(0.5f);
    EXPECT_EQ(LevelSelectionDialog::CurrentCell, 1500);
    EXPECT_EQ(dlg->Cells().size(), pool) << "no new cells for a far scroll";
    const std::set<int> rows = shown();
    // A cell left behind at the top would keep a row near 0 and stretch the span from the pool's
    // size to well over a thousand.
    EXPECT_EQ(*rows.rbegin() - *rows.begin() + 1, static_cast<int>(pool)) << "the cells show consecutive rows";
    LevelSelectionCell* cell = cellOf(1500);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_numberText->text(), "1500");
    EXPECT_EQ(cell->m_bg->color(), Color(0.f, 1.f, 0.f, 1.f));
    // The current cell sits in the view.
    const ScreenRect view = dlg->m_scroll->viewport()->GetScreenRect();
    const ScreenRect r = dynamic_cast<RectTransform&>(cell->transform()).GetScreenRect();
    EXPECT_GE(r.y, view.y);
    EXPECT_LE(r.Top(), view.Top());

    // Counted from here, so loads that happened earlier in the test do not matter.
    const int loadsBefore = mainSceneLoads;
    Tap(cell);
    EXPECT_EQ(data.GetProfile().level, 1500);
    // Levels 1 to 1499 each have an entry, which makes 1500 the next one to play.
    EXPECT_EQ(data.GetProgress(DataManager::m_mainProgressId).stars.size(), 1499u);
    EXPECT_EQ(JamPage::RequestedLevel, 1500);
    // The scene is loaded in a later frame, not during the tap.
    Frames(2);
    EXPECT_EQ(mainSceneLoads, loadsBefore + 1);
}

}  // namespace
