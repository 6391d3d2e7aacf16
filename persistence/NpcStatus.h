// One star-match opponent's record, the values of "npcstatus.dat" by id.
#pragma once

#include "formats/nrbf/Record.h"

#include <cstdint>

struct NpcStatus {
    int32_t id = 0;
    bool unlocked = false;
    int32_t win = 0;
    int32_t lose = 0;

    // Declared because the constructor below suppresses the implicit one; leaves id 0, locked, no
    // wins or losses.
    NpcStatus() = default;
    explicit NpcStatus(int32_t opponentId) : id(opponentId) {}

    static constexpr auto Members() {
        using N = NpcStatus;
        using nrbf::Field;
        // Each string is paired with its member by hand, so renaming a member leaves the string
        // unchanged.
        return nrbf::ClassLayout("NpcStatus", Field("id", &N::id), Field("unlocked", &N::unlocked), Field("win", &N::win),
                                 Field("lose", &N::lose));
    }
    bool operator==(const NpcStatus&) const = default;
};
