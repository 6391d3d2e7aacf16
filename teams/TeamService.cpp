/*
 * Keeps the current team service and supplies the local one when none has been set. Each local
 * operation turns its arguments into a log line and hands its callback to Complete, which starts a
 * coroutine that calls it a frame later.
 */
#include "teams/TeamService.h"

#include "engine/core/Coroutine.h"
#include "shell/DebugLog.h"
#include "ui/AppTaskRunner.h"

using namespace engine;

namespace {

// Not owned: nothing here deletes it, and null selects the local service.
ITeamService* g_service = nullptr;

// The callback is taken by value so that it lives in the coroutine's frame across the wait; a
// reference would dangle once Complete returned.
Coroutine NextFrame(ITeamService::Done done) {
    co_await Wait::Frame{};
    if (done) done();
}

}  // namespace

void LocalTeamService::Complete(const std::string& step, Done done) {
    DebugLog::Log(step + " (no team service)", "TeamService");
    AppTaskRunner::Run(NextFrame(std::move(done)));
}

void LocalTeamService::SearchTeams(const std::string& keywords, Done done) {
    Complete("search teams \"" + keywords + "\"", std::move(done));
}
void LocalTeamService::UpdateGroupInfo(Done done) { Complete("update team list", std::move(done)); }
void LocalTeamService::ListMembers(const std::string& groupId, Done done) {
    Complete("list members of " + groupId, std::move(done));
}
void LocalTeamService::PullTeamMemberList(const std::string& teamId, Done done) {
    Complete("pull members of " + teamId, std::move(done));
}
void LocalTeamService::JoinTeam(const std::string& teamId, Done done) { Complete("join " + teamId, std::move(done)); }
void LocalTeamService::LeaveTeam(Done done) { Complete("leave team", std::move(done)); }
void LocalTeamService::CreateTeam(const GroupInfo& team, Done done) {
    Complete("create team \"" + team.name.value_or("") + "\"", std::move(done));
}
void LocalTeamService::SaveTeam(const GroupInfo& team, Done done) {
    Complete("save team " + team.Id.value_or(""), std::move(done));
}
void LocalTeamService::SendChat(const ChatContent& content, Done done) {
    Complete("send chat act " + std::to_string(static_cast<int>(content.act)), std::move(done));
}

namespace TeamService {

ITeamService& Instance() {
    // Built on the first call, even if another service is set by then, and kept until the program
    // exits.
    static LocalTeamService local;
    return g_service ? *g_service : local;
}

void Set(ITeamService* service) { g_service = service; }

}  // namespace TeamService
