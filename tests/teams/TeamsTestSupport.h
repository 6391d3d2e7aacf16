// The team pages' test bed: the shipped templates on a page canvas, the real texts, preferences and
// save store in scratch folders, the game's clock and the device's network state under the test's
// control, and a team service that records what the pages ask of it.
#pragma once

#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextMeasurer.h"
#include "engine/ui/RectTransform.h"
#include "formats/nrbf/Types.h"
#include "persistence/ChatRecord.h"
#include "persistence/GroupInfo.h"
#include "teams/TeamService.h"
#include "ui/MessageTips.h"
#include "ui/UIPage.h"
#include "tests/shell/boot/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace teamstest {

// What a page asked the team service; each step completes at once.
class RecordingTeamService final : public ITeamService {
public:
    struct Call {
        std::string op;
        std::string arg;  // keywords, a team id or a team name
    };
    std::vector<Call> calls;
    std::vector<ChatContent> sent;
    std::vector<GroupInfo> teams;  // created or saved

    int Count(const std::string& op) const;
    void SearchTeams(const std::string& keywords, Done done) override { Record("search", keywords, done); }
    void UpdateGroupInfo(Done done) override { Record("update", "", done); }
    void ListMembers(const std::string& groupId, Done done) override { Record("members", groupId, done); }
    void PullTeamMemberList(const std::string& teamId, Done done) override { Record("pull", teamId, done); }
    void JoinTeam(const std::string& teamId, Done done) override { Record("join", teamId, done); }
    void LeaveTeam(Done done) override { Record("leave", "", done); }
    void CreateTeam(const GroupInfo& team, Done done) override {
        teams.push_back(team);
        Record("create", team.name.value_or(""), done);
    }
    void SaveTeam(const GroupInfo& team, Done done) override {
        teams.push_back(team);
        Record("save", team.name.value_or(""), done);
    }
    void SendChat(const ChatContent& content, Done done) override {
        sent.push_back(content);
        Record("send", content.msg.value_or(""), done);
    }

private:
    void Record(const std::string& op, const std::string& arg, const Done& done) {
        calls.push_back({op, arg});
        if (done) done();
    }
};

// The day the chat fixture is seen on: 20 December 2026, noon.
nrbf::DateTime FixtureNow();
nrbf::DateTime At(int month, int day, int hour, int minute);
std::shared_ptr<ChatRecord> Message(const std::string& id, const std::string& senderId, const std::string& name,
                                    nrbf::DateTime updated, const std::string& msg);
std::shared_ptr<ChatRecord> Request(const std::string& id, const std::string& senderId, const std::string& name,
                                    nrbf::DateTime updated, int count);
std::shared_ptr<ChatRecord> Notice(const std::string& id, int code, const std::string& name, nrbf::DateTime updated);

// Writes the team fixture (a player of level 40 in a team, its chat cache, the blocked list and the
// timers) into `folder` through the save store, as the game would have saved it.
void WriteTeamFixture(const std::filesystem::path& folder);
// The committed fixture folder.
std::filesystem::path FixtureFolder();

class TeamsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The template made as the game makes it (a page of its own, or under `parent`), its component.
    template <class T>
    T* Open(std::string_view name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = UIPage::CreateFromPrefab(name, true, parent);
        T* page = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(page, nullptr) << name;
        return page;
    }
    // The game's clock at `now`, its timers in the scratch save store.
    void ResetClock();
    void Frames(int n);
    void Seconds(float s);
    void Tap(const engine::Component* control);
    void Tap(const engine::GameObject& go);
    // The player's level, coins, account and team as the caches hold them.
    void SetPlayer(int level, int coins = 500, const std::string& displayName = "Mia");
    void JoinFixtureTeam();
    // The text of the tip showing, empty without one.
    static std::string TipText();
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& ref) {
        return ref && ref->gameObject().activeInHierarchy();
    }
    static bool Shown(const engine::Ref<engine::GameObject>& ref) { return ref && ref->activeInHierarchy(); }

    engine::Engine engine;
    RecordingTeamService service;
    nrbf::DateTime now = FixtureNow();
    bool online = true;
    shelltest::RecordingAudioDevice audio;

private:
    class FixedWidthMeasurer : public engine::TextMeasurer {
    public:
        engine::TextLayout Layout(const std::vector<engine::TextRun>& runs, const engine::TextFormat& format, float) override;
    };
    FixedWidthMeasurer m_measurer;
    shelltest::TempFolder m_data, m_settings;
    std::filesystem::path m_previousData;
};

}  // namespace teamstest
