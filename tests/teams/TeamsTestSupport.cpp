/*
 * Builds the small world the team tests run in and the sample data they use. SetUp points the
 * shared singletons at the test's own folders, service, clock and network flag, then makes a
 * camera and canvas; TearDown undoes this because the singletons outlive each test. In between, a
 * test sets the player and team, opens a page and drives it with Tap, Frames and Seconds, all of
 * which advance the engine by fixed steps. WriteTeamFixture works apart from that and saves a
 * player, a team and its chat into a given folder.
 */
#include "tests/teams/TeamsTestSupport.h"

#include "config/LocManager.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/core/Device.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UISystem.h"
#include "meta/RegisterMetaComponents.h"
#include "persistence/DataManager.h"
#include "persistence/GroupEvent.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "shell/managers/Timer.h"
#include "teams/RegisterTeamsComponents.h"
#include "ui/MessageTips.h"
#include "ui/PageCanvas.h"

using namespace engine;
using nrbf::DateTime;
using nrbf::DateTimeKind;

namespace teamstest {

// A fixed step keeps timing independent of the machine's speed: 60 frames are one second.
constexpr float kDt = 1.f / 60.f;

int RecordingTeamService::Count(const std::string& op) const {
    int n = 0;
    for (const auto& c : calls) n += c.op == op;
    return n;
}

DateTime At(int month, int day, int hour, int minute) {
    return DateTime::FromParts(2026, month, day, hour, minute, 0, DateTimeKind::Local);
}
// Five minutes after the newest record in the chat fixture, so none of them lies in the future.
DateTime FixtureNow() { return At(12, 20, 12, 0); }

// Fills what all records share and leaves content unset. Message and Request must therefore assign
// a ChatContent before they write through it; a Notice stays without one.
static std::shared_ptr<ChatRecord> Record(const std::string& id, int code, const std::string& senderId,
                                          const std::string& name, DateTime updated) {
    auto r = std::make_shared<ChatRecord>();
    r->channelId = "channel-knot";
    r->groupId = "t-knot";
    r->code = code;
    r->messageId = id;
    r->senderId = senderId;
    r->username = name;
    r->createTime = updated;
    r->updateTime = updated;
    r->persistent = true;
    return r;
}

std::shared_ptr<ChatRecord> Message(const std::string& id, const std::string& senderId, const std::string& name,
                                    DateTime updated, const std::string& msg) {
    auto r = Record(id, static_cast<int>(GroupEvent::Chat), senderId, name, updated);
    r->content = ChatContent{};
    r->content->act = ChatContent::Act::Chat;
    r->content->msg = msg;
    return r;
}

// Differs from a plain message in its code as well as its act. count is measured against a maximum
// of 5: in the fixture m-3 stands at 2 and m-7 at 5.
std::shared_ptr<ChatRecord> Request(const std::string& id, const std::string& senderId, const std::string& name,
                                    DateTime updated, int count) {
    auto r = Record(id, static_cast<int>(GroupEvent::ChatUpdate), senderId, name, updated);
    r->content = ChatContent{};
    r->content->act = ChatContent::Act::AskForHelp;
    r->content->itemId = 5;
    r->content->count = count;
    r->content->max = 5;
    return r;
}

std::shared_ptr<ChatRecord> Notice(const std::string& id, int code, const std::string& name, DateTime updated) {
    return Record(id, code, "p-" + name, name, updated);
}

std::filesystem::path FixtureFolder() {
    return std::filesystem::path(KNOTWELL_SOURCE_ROOT) / "tests" / "teams" / "fixtures" / "team";
}

// Uses a DataManager of its own for the folder, not the shared instance. A failed ASSERT leaves
// only this function, so a caller that must stop has to check for the failure itself.
void WriteTeamFixture(const std::filesystem::path& folder) {
    DataManager store(folder);
    PlayerProfile profile;
    profile.level = 40;
    profile.coins = 500;
    profile.playerName = "Mia";
    ASSERT_TRUE(store.SaveObject(profile, DataManager::STR_PROFILE_DAT));
    AccountInfo account;
    account.Id = "p-me";
    account.username = "Mia";
    account.displayName = "Mia";
    account.level = 40;
    ASSERT_TRUE(store.SaveObject(account, DataManager::STR_ACCOUNTINFO_DAT));
    GroupInfo team;
    team.Id = "t-knot";
    team.name = "Knot Masters";
    team.description = "Friendly team, we help each other every day!";
    team.creatorId = "p-me";
    team.count = 12;
    team.maxCount = 50;
    team.badge = 4;
    team.reqLevel = 25;
    team.score = 12840;
    team.credit = 316;
    team.open = true;
    team.createTime = At(11, 2, 18, 0);
    ASSERT_TRUE(store.SaveObject(team, DataManager::STR_GROUPINFO_DAT));
    BlackList blocked{"p-spam"};
    ASSERT_TRUE(store.SaveObject(blocked, DataManager::STR_BLACKLIST_DAT));

    // Stored in the order a service might deliver them, not by time: the chat sorts.
    ChatRecordList chat;
    chat.cursor = "c-118";
    chat.Add(Message("m-6", "p-ana", "Ana", At(12, 20, 11, 1), "Thanks for the lives, you are the best!"));
    chat.Add(Notice("m-1", static_cast<int>(GroupEvent::Join), "Leo", At(12, 17, 9, 0)));
    chat.Add(Message("m-2", "p-leo", "Leo", At(12, 17, 9, 5), "Hi all! Happy to be here."));
    chat.Add(Request("m-3", "p-ana", "Ana", At(12, 20, 8, 30), 2));
    chat.Add(Message("m-4", "p-me", "Mia", At(12, 20, 10, 0), "Welcome Leo! Ask whenever you need lives."));
    chat.Add(Message("m-5", "p-spam", "Spammer", At(12, 20, 10, 30), "Cheap coins here!!!"));
    chat.Add(Request("m-7", "p-me", "Mia", At(12, 20, 11, 30), 5));
    chat.Add(Notice("m-8", static_cast<int>(GroupEvent::Left), "Sam", At(12, 20, 11, 45)));
    auto removed = Message("m-9", "p-leo", "Leo", At(12, 20, 11, 50), "oops, wrong chat");
    removed->deleted = true;
    chat.Add(removed);
    // Dated 30 November, before the join time of 1 December saved below.
    chat.Add(Message("m-0", "p-leo", "Leo", At(11, 30, 9, 0), "Written before the player joined"));
    auto gift = Message("m-10", "p-leo", "Leo", At(12, 20, 11, 55), "");
    gift->content->act = ChatContent::Act::GiveHelp;
    gift->content->toId = "p-ana";
    // Ties the gift to Ana's request m-3, whose sender is the toId above. Message has already
    // created the content, so only the act and these links change.
    gift->content->RefMsgId = "m-3";
    chat.Add(gift);
    ASSERT_TRUE(store.SaveObject(chat, DataManager::STR_TEAMCHAT_CACHE_DAT));

    Timer::ResetForTests();
    Timer::SetStore(&store);
    Timer::Save(enTimer::JoinTeamTime, At(12, 1, 8, 0));
    // Timer was given the address of the local store, so it is reset before that store goes out of
    // scope.
    Timer::ResetForTests();
}

// Needs no font: ten letters at size 40 are 10 * 40 * 0.5 = 200 wide and 40 high. The length is in
// bytes, so an ideograph of three UTF-8 bytes counts as three, and text never wraps.
TextLayout TeamsTest::FixedWidthMeasurer::Layout(const std::vector<TextRun>& runs, const TextFormat& format, float) {
    std::string text;
    for (auto& r : runs) text += r.text;
    TextLayout layout;
    layout.width = static_cast<float>(text.size()) * format.fontSize * 0.5f;
    layout.height = static_cast<float>(format.fontSize);
    return layout;
}

void TeamsTest::SetUp() {
    Screen::SetSize(1080, 1920);
    Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
    DebugLog::SetEchoToStderr(false);
    DataManager& data = DataManager::Instance();
    // Remembered before the switch so that TearDown can hand the old folder back.
    m_previousData = data.DataFolder();
    data.SetDataFolder(m_data.Path());
    data.GetProfile() = PlayerProfile{};
    data.GetAccountInfo() = AccountInfo{};
    data.GetGroupInfo() = GroupInfo{};
    data.GetTeamChatCache() = ChatRecordList{};
    data.GetBlackList() = BlackList{};
    data.GetLifeBankList() = LifeBankList{};
    ASSERT_TRUE(PrefStore::Instance().Open(m_settings.Path()));
    ResetClock();
    // Captures this and reads online on each query, so a test can change the network midway;
    // TearDown must clear it before the fixture is destroyed.
    Device::SetReachabilitySource(
        [this] { return online ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable; });
    TeamService::Set(&service);
    LocManager::Instance().Initlize();
    LocManager::AlwaysUpper = true;
    RegisterMetaComponents();
    RegisterTeamsComponents();
    UIPage::ResetPageStack();
    MessageTips::m_currentTips.Reset();
    Audio::SetDevice(&audio);
    engine.System<Input>();
    engine.System<TextInput>();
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

void TeamsTest::TearDown() {
    // Objects go first, while the service, clock and audio device they may use are still set. Only
    // then are the pointers into this fixture dropped.
    engine.Clear();
    UIPage::ResetPageStack();
    TeamService::Set(nullptr);
    Device::SetReachabilitySource(nullptr);
    Timer::ResetForTests();
    Audio::SetDevice(nullptr);
    LocManager::AlwaysUpper = false;
    DataManager& data = DataManager::Instance();
    data.GetProfile() = PlayerProfile{};
    data.GetAccountInfo() = AccountInfo{};
    data.GetGroupInfo() = GroupInfo{};
    data.GetTeamChatCache() = ChatRecordList{};
    data.GetBlackList() = BlackList{};
    data.GetLifeBankList() = LifeBankList{};
    data.SetDataFolder(m_previousData);
    PrefStore::Instance().Close();
    DebugLog::SetEchoToStderr(true);
    Screen::Reset();
}

// The reset comes first so that it cannot undo the store and time source set after it. now is read
// on each query, so assigning it moves the clock.
void TeamsTest::ResetClock() {
    Timer::ResetForTests();
    Timer::SetStore(&DataManager::Instance());
    Timer::SetNowSource([this] { return now; });
}

void TeamsTest::Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(kDt);
}

// Adding 0.5 rounds to the nearest frame: 1.5 seconds are 90 frames even if the division comes out
// just under 90.
void TeamsTest::Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

void TeamsTest::Tap(const Component* control) {
    ASSERT_NE(control, nullptr);
    Tap(control->gameObject());
}

// Presses and releases at the centre of the control in separate ticks, so each tap also costs two
// frames. The input carries only a position, not the control.
void TeamsTest::Tap(const GameObject& go) {
    auto* rt = dynamic_cast<RectTransform*>(&go.transform());
    ASSERT_NE(rt, nullptr) << go.name();
    const ScreenRect r = rt->GetScreenRect();
    const Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    Input::FeedPointerDown(0, at);
    engine.Tick(kDt);
    Input::FeedPointerUp(0, at);
    engine.Tick(kDt);
}

void TeamsTest::SetPlayer(int level, int coins, const std::string& displayName) {
    DataManager& data = DataManager::Instance();
    data.GetProfile().level = level;
    data.GetProfile().coins = coins;
    AccountInfo& account = data.GetAccountInfo();
    account.Id = "p-me";
    // An empty name becomes an unset optional, not an empty string, and displayName takes the same
    // state.
    account.username = displayName.empty() ? std::optional<std::string>() : std::optional<std::string>(displayName);
    account.displayName = account.username;
}

// Makes the player the founder, since creatorId matches the id from SetPlayer. It raises no event,
// so a page already open needs EventBus::GroupInfo.
void TeamsTest::JoinFixtureTeam() {
    GroupInfo& team = DataManager::Instance().GetGroupInfo();
    team.Id = "t-knot";
    team.name = "Knot Masters";
    team.creatorId = "p-me";
    team.count = 12;
}

// No tip, a hidden tip and a tip without a text object all give an empty string, so tests can
// compare with "" to mean that nothing was said.
std::string TeamsTest::TipText() {
    MessageTips* tip = MessageTips::m_currentTips.Get();
    if (!tip || !tip->gameObject().activeInHierarchy() || !tip->m_text) return {};
    return tip->m_text->text();
}

}  // namespace teamstest
