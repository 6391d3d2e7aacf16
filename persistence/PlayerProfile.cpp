#include "persistence/PlayerProfile.h"

#include "shell/ClassExt.h"

#include <chrono>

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
    // Wraps like the 32-bit arithmetic the counts were designed with, instead of overflowing.
    *field = static_cast<int32_t>(static_cast<uint32_t>(*field) + static_cast<uint32_t>(reward.count));
}

void PlayerProfile::AddRewards(std::span<const ItemCount> rewards) {
    for (const ItemCount& reward : rewards) AddReward(reward);
}
