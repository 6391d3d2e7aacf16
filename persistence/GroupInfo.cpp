/*
 * Resets a team record to its starting values.
 */
#include "persistence/GroupInfo.h"

#include "persistence/LocalTime.h"
#include "shell/GameConst.h"

void GroupInfo::Clear() {
    // Empty rather than absent; HasTeam() reads both as no team.
    Id = "";
    name = "";
    description = "";
    avatarUrl = "";
    langTag = "";
    open = true;
    maxCount = GameConst::TeamMemberMaxCount;
    creatorId = "";
    createTime = LocalTime::Now();
    count = 0;
    state = 3;
    badge = 0;
    reqLevel = 0;
    score = 0;
    credit = 0;
}
