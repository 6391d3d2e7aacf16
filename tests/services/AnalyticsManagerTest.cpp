/*
 * Drives the analytics manager through start-up, account, level and free-form event calls, and
 * checks the records that reach analytics.jsonl. The fixture makes a scratch folder the save
 * store's data folder, takes the manager from Instance() and gives it fixed settings. Tests then
 * call the manager and compare the file, read back as JSON, with a list built by small helpers.
 * Some lines are held in memory, so the usual read flushes first, while tests about holding look
 * at the file directly. Clearing the engine ends the manager, which writes a closing pause record,
 * so that must happen while the scratch folder is still in use.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "persistence/DataManager.h"
#include "services/AnalyticsManager.h"
#include "tests/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using servicestest::LogLines;
using servicestest::ReadRecords;
using servicestest::TempFolder;

// The trailing space belongs to the id: the accepted form is 32 upper-case hexadecimal digits and
// one space. Without it SetSettings would put the default in its place, and the tests that expect
// this id would fail.
constexpr const char* kAppId = "0123456789ABCDEF0123456789ABCDEF ";
// Six digits, the form the settings accept; a five-digit code is replaced by the default.
constexpr const char* kInvitationCode = "482913";

// Leaving params out and passing an empty object give different records: the first has no "params"
// key, the second has "params": {}. The event tests rely on that difference.
json Engine(const std::string& name, std::optional<json> params = std::nullopt) {
    json line{{"service", "engine"}, {"kind", "event"}, {"name", name}};
    if (params) line["params"] = *params;
    return line;
}
// The extra fields are merged into the top level of the record, next to "name"; a field with the
// same key would replace the one set here. Key order does not matter, since the records are
// compared as parsed objects.
json TalkingData(const std::string& kind, const std::string& name, json fields = json::object()) {
    json line{{"service", "talkingdata"}, {"kind", kind}, {"name", name}};
    line.update(fields);
    return line;
}
// The event's map goes one level down, under "params", where the call records carry their fields
// at the top level.
json TalkingDataEvent(const std::string& name, json params) { return TalkingData("event", name, {{"params", params}}); }
// Without a level this is the bare record that "init" sends. With one, the null attributes and the
// empty detail must be present in the file too, because a missing key makes the objects unequal.
json LevelReport(const std::string& name, std::optional<int> level = std::nullopt) {
    json line{{"service", "levelreport"}, {"kind", "call"}, {"name", name}};
    if (level) line.update({{"levelType", "regular"}, {"level", *level}, {"attributes", nullptr}, {"detail", ""}});
    return line;
}
// Only the name follows the account; type, gender and age are the same for every account the tests
// use.
json Profile(const std::string& uuid) {
    return {{"name", uuid}, {"type", "registered"}, {"gender", "male"}, {"age", 18}};
}

// A manager on the save store's data folder, as the game runs it, with settings of the test's own.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    // The quitting flag and the data folder are shared by the whole process, so the flag is reset
    // before the manager is asked for and the old folder is kept for TearDown. If the ASSERT
    // fails, GoogleTest skips the test body, so tests may use m_manager without checking it.
    void SetUp() override {
        Brisko::SingletonBase::Quitting = false;
        m_previousFolder = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_folder.Path());
        m_manager = AnalyticsManager::Instance();
        ASSERT_NE(m_manager, nullptr);
        AnalyticsSettings settings;
        settings.talkingDataAppId = kAppId;
        settings.invitationCode = kInvitationCode;
        // Given before any Init, so that Init uses these values and not those of the machine's
        // environment.
        m_manager->SetSettings(settings);
    }
    // The engine is cleared first because the manager's end still writes: its held lines and the
    // pause record must land in the scratch folder, not in the one restored afterwards.
    void TearDown() override {
        m_engine.Clear();
        DataManager::Instance().SetDataFolder(m_previousFolder);
    }

    std::filesystem::path File() const { return m_folder.Path() / "analytics.jsonl"; }
    // The file once the held lines are written.
    std::vector<json> Records() const {
        // The static flush reaches the manager's recorder without a handle to it, and can also be
        // called after the manager is gone.
        AnalyticsRecorder::FlushAll();
        return ReadRecords(File());
    }
    // Removes the file only. Lines still held would turn up in the next file, so callers flush or
    // end the manager beforehand. Removing a file that does not exist is no error.
    void Forget() { std::filesystem::remove(File()); }

    // Declared before the engine, so it is destroyed after it: nothing the engine owns outlives
    // the folder.
    TempFolder m_folder;
    std::filesystem::path m_previousFolder;
    engine::Engine m_engine;
    // Not owned by the fixture. It must not be used after m_engine.Clear(), which ends the
    // manager; tests that go on from there ask Instance() again or read only the file.
    AnalyticsManager* m_manager = nullptr;
};

// The cases fit steps that widen with the level: every level to 20, multiples of 5 to 100, of 10
// to 200, of 50 to 500, and of 100 above that. So 95 is reported and 105 is not, 450 is and 550 is
// not. The edges 20, 100, 200 and 500 are listed with the level after each, where a wrong
// comparison would show.
TEST(AnalyticsLevelFilter, EveryLevelUpTo20ThenFewerAndFewer) {
    const std::vector<std::pair<int, bool>> cases = {
        {1, true},    {19, true},   {20, true},   {21, false},  {25, true},   {26, false},  {95, true},
        {100, true},  {101, false}, {105, false}, {110, true},  {150, true},  {155, false}, {200, true},
        {201, false}, {210, false}, {250, true},  {300, true},  {450, true},  {500, true},  {501, false},
        {550, false}, {600, true},  {650, false}, {1000, true}, {1050, false},
    };
    for (const auto& [level, reported] : cases) EXPECT_EQ(AnalyticsManager::LevelFilt(level), reported) << level;
}

TEST_F(AnalyticsManagerTest, InitStartsTheServicesOnceAndInOrder) {
    LogLines log;
    m_manager->Init();
    EXPECT_TRUE(m_manager->IsInited());
    // The repeated call must add no record and leave exactly one warning.
    m_manager->Init();

    // The vectors are compared element by element, so order and number both count: background
    // tracking has to come before init, and a second start would give six records instead of
    // three.
    const std::vector<json> expected = {
        TalkingData("call", "backgroundTracking", {{"enabled", true}}),
        TalkingData("call", "init", {{"appId", kAppId}, {"channel", "Android"}}),
        LevelReport("init"),
    };
    EXPECT_EQ(Records(), expected);
    EXPECT_EQ(log.Count("[AnalyticsManager] AnalyticsManager.Init"), 1);
    EXPECT_EQ(log.Count("[AnalyticsManager] level report SDK ready"), 1);
    EXPECT_EQ(log.Warnings(), 1) << "the second call says why it did nothing";
}

TEST_F(AnalyticsManagerTest, WithoutGivenSettingsInitTakesThemFromTheEnvironment) {
    m_engine.Clear();  // the manager with the test's settings goes (and pauses)
    // Drops the pause record that the first manager wrote as it went, so that the indexes below
    // count from the new manager's first record.
    Forget();
    AnalyticsManager* fresh = AnalyticsManager::Instance();
    ASSERT_NE(fresh, nullptr);
    ::setenv(AnalyticsSettings::AppIdVariable, "FEDCBA9876543210FEDCBA9876543210 ", 1);
    // The variable has to be set by now, since this manager was given no settings and Init is
    // where it looks for them.
    fresh->Init();
    fresh->Register("t");
    ::unsetenv(AnalyticsSettings::AppIdVariable);

    const std::vector<json> records = Records();
    ASSERT_GE(records.size(), 4u);
    // Start-up writes records 0 to 2 (background tracking, init, level report init), so register
    // is record 3. The size check above keeps these indexes in range.
    EXPECT_EQ(records[1], TalkingData("call", "init", {{"appId", "FEDCBA9876543210FEDCBA9876543210 "}, {"channel", "Android"}}));
    EXPECT_EQ(records[3]["invitationCode"], AnalyticsSettings::DefaultInvitationCode);
}

TEST_F(AnalyticsManagerTest, RegisterSendsTheInvitationCodeAndCreatesTheRoleAndLoginRemembersTheTicket) {
    LogLines log;
    m_manager->Register("5f1c-ticket");
    m_manager->Login("5f1c-ticket");

    // Registering gives two records, with the ticket used as both account and role. Login gives
    // one, which carries the same profile but no invitation code.
    const std::vector<json> expected = {
        TalkingData("call", "register",
                    {{"account", "5f1c-ticket"}, {"profile", Profile("5f1c-ticket")}, {"invitationCode", kInvitationCode}}),
        TalkingData("call", "createRole", {{"role", "5f1c-ticket"}}),
        TalkingData("call", "login", {{"account", "5f1c-ticket"}, {"profile", Profile("5f1c-ticket")}}),
    };
    EXPECT_EQ(Records(), expected);
    EXPECT_EQ(log.Count("[AnalyticsManager] Register:5f1c-ticket"), 1);
    EXPECT_EQ(log.Count("[AnalyticsManager] Login:5f1c-ticket"), 1);
    EXPECT_EQ(m_manager->LoggedInTicket(), "5f1c-ticket");
}

TEST_F(AnalyticsManagerTest, EachEventOverloadSendsItsParameterMapToBothServices) {
    struct Case {
        const char* what;
        std::function<void(AnalyticsManager&)> send;
        std::vector<json> expected;
        const char* logLine;  // or null: the attribute form writes none
    };
    // With an id alone the engine's record has no params, while the other service gets a map
    // holding the id under "eventId". An empty label still counts as a label and is sent as "",
    // not treated as the id-alone form.
    const std::vector<Case> cases = {
        {"id alone", [](AnalyticsManager& m) { m.Event("ShowAdClick"); },
         {Engine("ShowAdClick"), TalkingDataEvent("ShowAdClick", {{"eventId", "ShowAdClick"}})},
         "[AnalyticsManager] Event:ShowAdClick"},
        {"id and label", [](AnalyticsManager& m) { m.Event("shop", "open"); },
         {Engine("shop", json{{"label", "open"}}), TalkingDataEvent("shop", {{"label", "open"}})},
         "[AnalyticsManager] Event:shop label:open"},
        {"empty label", [](AnalyticsManager& m) { m.Event("shop", ""); },
         {Engine("shop", json{{"label", ""}}), TalkingDataEvent("shop", {{"label", ""}})}, nullptr},
        {"attributes", [](AnalyticsManager& m) { m.Event("buy", AnalyticsManager::Attributes{{"item", "scissors"}, {"count", "3"}}); },
         {Engine("buy", json{{"item", "scissors"}, {"count", "3"}}), TalkingDataEvent("buy", {{"item", "scissors"}, {"count", "3"}})},
         nullptr},
        // An empty map is still a map: the engine's line keeps its "params".
        {"no attributes", [](AnalyticsManager& m) { m.Event("buy", AnalyticsManager::Attributes{}); },
         {Engine("buy", json::object()), TalkingDataEvent("buy", json::object())}, nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts with no file. The Records() call of the round before has already
        // flushed, so nothing held carries over.
        Forget();
        LogLines log;
        c.send(*m_manager);
        EXPECT_EQ(Records(), c.expected) << c.what;
        // A null logLine skips this check; it does not assert that the log stayed empty.
        if (c.logLine) {
            EXPECT_EQ(log.Count(c.logLine), 1) << c.what;
        }
    }
}

// Level 25 is above 20 but a multiple of 5, so the filter lets it through. The begin and the loss
// give three records each and the win four, because levelPass goes out ahead of its event: ten in
// all. levelPass carries the level as the text "25", the level reports as a number.
TEST_F(AnalyticsManagerTest, AReportedLevelSendsItsBeginWinAndLoss) {
    m_manager->OnLevelBegin(25, "t");
    m_manager->OnLevelComplete(25, 1, "t");
    m_manager->OnLevelFail(25, "Have no chance");

    const json begin{{"label", "-begin"}}, pass{{"label", "-pass-star:1"}}, fail{{"label", "-fail-Have no chance"}};
    const std::vector<json> expected = {
        Engine("level25", begin),
        TalkingDataEvent("level25", begin),
        LevelReport("levelStarted", 25),
        TalkingData("call", "levelPass", {{"account", "t"}, {"level", "25"}}),
        Engine("level25", pass),
        TalkingDataEvent("level25", pass),
        LevelReport("levelCompleted", 25),
        Engine("level25", fail),
        TalkingDataEvent("level25", fail),
        LevelReport("levelFailed", 25),
    };
    EXPECT_EQ(Records(), expected);
}

TEST_F(AnalyticsManagerTest, TheStarCountAndTheFailTextGoIntoTheLabel) {
    m_manager->OnLevelComplete(600, 3, "t");
    m_manager->OnLevelFail(600, "out of boxes");
    // Each report sends the same label to both services; keeping only the engine's records makes
    // every label appear once.
    std::vector<std::string> labels;
    for (const json& record : Records())
        if (record["service"] == "engine") labels.push_back(record["params"]["label"]);
    EXPECT_EQ(labels, (std::vector<std::string>{"-pass-star:3", "-fail-out of boxes"}));
}

TEST_F(AnalyticsManagerTest, LoseAndContinueSendOnlyTheEventLabelledWithTheReasonsName) {
    struct Case {
        void (AnalyticsManager::*report)(int, GameFailReason);
        GameFailReason reason;
        const char* label;
    };
    // Unlike a begin, win or loss, these reports add no level report record, so two records are
    // the whole file. The last case casts 9 to the enum to show that a value without a name is
    // labelled with its number.
    const std::vector<Case> cases = {
        {&AnalyticsManager::OnLevelLose, GameFailReason::OutOfSpace, "-lose-OutOfSpace"},
        {&AnalyticsManager::OnLevelLose, GameFailReason::Dead, "-lose-Dead"},
        {&AnalyticsManager::OnLevelContinue, GameFailReason::TimeUp, "-continue-TimeUp"},
        {&AnalyticsManager::OnLevelContinue, GameFailReason::OutOfMoves, "-continue-OutOfMoves"},
        {&AnalyticsManager::OnLevelLose, static_cast<GameFailReason>(9), "-lose-9"},
    };
    for (const Case& c : cases) {
        Forget();
        (m_manager->*c.report)(150, c.reason);
        const json label{{"label", c.label}};
        EXPECT_EQ(Records(), (std::vector<json>{Engine("level150", label), TalkingDataEvent("level150", label)})) << c.label;
    }
}

// A level report is held, so the frame that starts a level opens no file; the lines reach the file
// in order on a flush, and when the manager goes.
TEST_F(AnalyticsManagerTest, LevelReportsAreHeldUntilAFlushOrTheManagersEnd) {
    m_manager->OnLevelBegin(3, "t");
    // Looks at the disk directly, because Records() would flush the very lines that should still
    // be held.
    EXPECT_FALSE(std::filesystem::exists(File()));
    m_manager->FlushRecords();
    const json begin{{"label", "-begin"}};
    EXPECT_EQ(ReadRecords(File()),
              (std::vector<json>{Engine("level3", begin), TalkingDataEvent("level3", begin), LevelReport("levelStarted", 3)}));
    Forget();
    m_manager->OnLevelComplete(3, 1, "t");
    m_engine.Clear();
    // Read without the flush that Records() does, so the lines can only be here because the
    // manager's end wrote them. The four lines of the win must come before the pause.
    const std::vector<json> records = ReadRecords(File());
    ASSERT_EQ(records.size(), 5u) << "the win's four lines and the pause";
    EXPECT_EQ(records.back(), TalkingData("call", "pause"));
}

TEST_F(AnalyticsManagerTest, ALevelTheFilterLeavesOutSendsNothing) {
    // One or two levels from each step of the filter: 21 and 26 are not multiples of 5, 155 is not
    // one of 10, 201 not one of 50, and 650 not one of 100.
    for (int level : {21, 26, 155, 201, 650}) {
        m_manager->OnLevelBegin(level, "t");
        m_manager->OnLevelComplete(level, 1, "t");
        m_manager->OnLevelFail(level, "Have no chance");
        m_manager->OnLevelLose(level, GameFailReason::Dead);
        m_manager->OnLevelContinue(level, GameFailReason::Dead);
    }
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(AnalyticsManagerTest, TheIgnoredSettersSendNothing) {
    m_manager->ProfileSignIn("u");
    m_manager->SetAccount("u");
    m_manager->SetLevel(30);
    m_manager->SetAccountName("Ann");
    m_manager->SetGameServer("eu");
    m_manager->SetAccountType(1);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(AnalyticsManagerTest, TheSessionPausesWhenTheManagerGoesButNotWhenASecondOneIsTurnedAway) {
    m_manager->Init();
    // A second manager placed in a scene destroys itself at once; it never spoke for the game.
    engine::GameObject::Create("Second").AddComponent<AnalyticsManager>();
    m_engine.Tick(1.f / 60.f);
    // After a frame with the second manager gone, the first is still the one Instance() returns
    // and the file holds only the three start-up records. A pause written by the second manager
    // would make four here and five at the end.
    EXPECT_EQ(AnalyticsManager::Instance(), m_manager);
    ASSERT_EQ(Records().size(), 3u) << "nothing more than the start-up";

    m_engine.Clear();
    const std::vector<json> records = Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records.back(), TalkingData("call", "pause"));
}

TEST_F(AnalyticsManagerTest, AFileThatCannotBeWrittenCostsOneLogLineAndNothingElse) {
    std::filesystem::create_directory(File());  // a folder where the file should be
    LogLines log;
    m_manager->Init();
    m_manager->Login("t");
    m_manager->OnLevelBegin(1, "t");
    m_manager->OnLevelComplete(1, 1, "t");
    EXPECT_TRUE(m_manager->IsInited());
    EXPECT_EQ(m_manager->LoggedInTicket(), "t");
    // Held level lines are not tried before a flush, so the flush comes before the errors are
    // counted. The one error then covers the failed start-up and login lines as well as the failed
    // batch.
    m_manager->FlushRecords();
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(log.Count("cannot write " + File().string()), 1);
}

TEST_F(AnalyticsManagerTest, SettingsOfTheWrongFormAreReplacedByTheDefaults) {
    LogLines log;
    AnalyticsSettings settings;
    settings.talkingDataAppId = "0123456789abcdef0123456789abcdef ";  // lower case
    settings.invitationCode = "48291";
    m_manager->SetSettings(settings);
    // Each value is checked on its own: both are wrong here, so both fall back and two errors are
    // logged.
    EXPECT_EQ(m_manager->Settings().talkingDataAppId, AnalyticsSettings::DefaultTalkingDataAppId);
    EXPECT_EQ(m_manager->Settings().invitationCode, AnalyticsSettings::DefaultInvitationCode);
    EXPECT_EQ(log.Errors(), 2);
}

}  // namespace
