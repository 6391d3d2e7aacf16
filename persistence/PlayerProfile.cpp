#include "persistence/PlayerProfile.h"

#include "shell/ClassExt.h"

#include <algorithm>
#include <chrono>
#include <limits>

PlayerProfile::PlayerProfile() : updateTimestamp(ClassExt::ToUnixTimestamp(std::chrono::system_clock::now())) {}

void PlayerProfile::AddReward(const ItemCount& reward) {
    int32_t* field = nullptr;
    switch (static_cast<enGameProps>(reward.id)) {
        case enGameProps::GEM: field = &gems; break;
        case enGameProps::COIN: field = &coins; break;
        case enGameProps::HP: field = &hp; break;
        case enGameProps::EXP: field = &build; break;
        case enGameProps::GRADE: field = &grade; break;
        case enGameProps::LIFE: field = &life; break;
        case enGameProps::ENERGY: field = &energy; break;
        case enGameProps::CREDIT: field = &credit; break;
        case enGameProps::LEVEL: field = &level; break;
        case enGameProps::STAR: field = &star; break;
        case enGameProps::CUP: field = &cup; break;
        default: return;
    }
    // Stops at the ends of the 32 bits instead of wrapping: a count at the edge (a damaged profile, a
    // stray reward) would otherwise flip its sign, so INT_MIN lives less one would become endless
    // lives, and a full purse plus a reward a debt of two billion coins.
    const int64_t sum = static_cast<int64_t>(*field) + static_cast<int64_t>(reward.count);
    *field = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

void PlayerProfile::AddRewards(std::span<const ItemCount> rewards) {
    for (const ItemCount& reward : rewards) AddReward(reward);
}
