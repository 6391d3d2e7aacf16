/*
 * Empties an account record in place and ranks two against each other.
 */
#include "persistence/AccountInfo.h"

void AccountInfo::Clear() {
    Id = "";
    username = "";
    displayName = "";
    avatarUrl = "";
    langTag = "";
    location = "";
    timezone = "";
    level = 0;
    score = 0;
    credit = 0;
    // A newly built record has state 0 here instead.
    state = 2;
}

int AccountInfo::CompareTo(const AccountInfo& other) const {
    if (level != other.level) return level < other.level ? -1 : 1;
    if (credit != other.credit) return credit < other.credit ? -1 : 1;
    return 0;
}
