// The player's profile, "profile.dat": currencies, lives and the next level to play.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/Text.h"
#include "shell/ItemCount.h"

#include <cstdint>
#include <span>

struct PlayerProfile {
    ::Text playerId;        // never assigned by the game
    ::Text playerAccount;
    ::Text playerAccount2;
    ::Text playerName;      // display name; the boot gives a new player "City_" + 6 hex digits
    ::Text gender;
    int32_t gems = 20;
    int32_t coins = 200;
    int32_t hp = 100;
    int32_t build = 0;
    int32_t grade = 1;
    int32_t life = 5;     // 5 is full; -1 is unlimited until the life timer runs out
    int32_t energy = 200;
    int32_t credit = 10;
    int32_t level = 1;    // the next level to play, 1-based
    int32_t star = 0;
    int32_t cup = 0;
    int32_t usedStar = 0; // available stars are star - usedStar
    int32_t reserved09 = 0;
    int64_t updateTimestamp;  // Unix seconds of creation; not updated later

    PlayerProfile();
    // For the reader, which fills every member from the file: no clock reading.
    explicit PlayerProfile(nrbf::ForReading) : updateTimestamp(0) {}

    // Adds the count to the field that the item id names (ids of enGameProps; EXP adds to build);
    // other ids change nothing. Keeps the result within the 32 bits (never wraps round) but does not
    // clamp it to a game range, and does not save.
    void AddReward(const ItemCount& reward);
    void AddRewards(std::span<const ItemCount> rewards);

    static constexpr auto Members() {
        using P = PlayerProfile;
        using nrbf::Field;
        return nrbf::ClassLayout(
            "PlayerProfile", Field("playerId", &P::playerId), Field("playerAccount", &P::playerAccount),
            Field("playerAccount2", &P::playerAccount2), Field("playerName", &P::playerName),
            Field("gender", &P::gender), Field("gems", &P::gems), Field("coins", &P::coins), Field("hp", &P::hp),
            Field("build", &P::build), Field("grade", &P::grade), Field("life", &P::life), Field("energy", &P::energy),
            Field("credit", &P::credit), Field("level", &P::level), Field("star", &P::star), Field("cup", &P::cup),
            Field("usedStar", &P::usedStar), Field("reserved09", &P::reserved09),
            Field("updateTimestamp", &P::updateTimestamp));
    }
    bool operator==(const PlayerProfile&) const = default;
};
