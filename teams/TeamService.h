// The team service: accounts, teams and the team channel live on an online backend that this game
// does not ship. Every page operation that would reach it goes through this interface as an
// asynchronous step; `done` runs on a later frame. A service reports what it learned by filling the
// save store's team records (AccountInfo, GroupInfo, the chat cache) and raising EventBus::AccountInfo,
// EventBus::GroupInfo and EventBus::ChatMessage, never through `done`, so the pages read the same
// cached records whichever service is plugged in.
//
// LocalTeamService is the one in the game: each step completes on the next frame and changes nothing.
#pragma once

#include "persistence/ChatContent.h"
#include "persistence/GroupInfo.h"

#include <functional>
#include <string>
#include <vector>

class ITeamService {
public:
    using Done = std::function<void()>;
    virtual ~ITeamService() = default;

    // Teams whose name matches the keywords; empty keywords ask for suggested teams.
    virtual void SearchTeams(const std::string& keywords, Done done) = 0;
    // The team list again after the player's team changed.
    virtual void UpdateGroupInfo(Done done) = 0;
    // The members of the player's team.
    virtual void ListMembers(const std::string& groupId, Done done) = 0;
    // The members of any team, for its info dialog.
    virtual void PullTeamMemberList(const std::string& teamId, Done done) = 0;
    virtual void JoinTeam(const std::string& teamId, Done done) = 0;
    virtual void LeaveTeam(Done done) = 0;
    virtual void CreateTeam(const GroupInfo& team, Done done) = 0;
    virtual void SaveTeam(const GroupInfo& team, Done done) = 0;
    // A chat message, a help request or a help given, built by the chat view.
    virtual void SendChat(const ChatContent& content, Done done) = 0;
};

class LocalTeamService final : public ITeamService {
public:
    void SearchTeams(const std::string& keywords, Done done) override;
    void UpdateGroupInfo(Done done) override;
    void ListMembers(const std::string& groupId, Done done) override;
    void PullTeamMemberList(const std::string& teamId, Done done) override;
    void JoinTeam(const std::string& teamId, Done done) override;
    void LeaveTeam(Done done) override;
    void CreateTeam(const GroupInfo& team, Done done) override;
    void SaveTeam(const GroupInfo& team, Done done) override;
    void SendChat(const ChatContent& content, Done done) override;

private:
    // Logs the step and runs `done` on the next frame.
    static void Complete(const std::string& step, Done done);
};

namespace TeamService {
// The service in use: the local one unless another was set.
ITeamService& Instance();
// Plugs in a service (null goes back to the local one); it must outlive its use.
void Set(ITeamService* service);
}  // namespace TeamService
