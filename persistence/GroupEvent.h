// What a team chat record is about (ChatRecord::code).
#pragma once

#include <cstdint>

enum class GroupEvent : int32_t {
    Chat = 0,
    ChatUpdate = 1,
    ChatRemove = 2,
    Join = 3,
    Added = 4,
    Left = 5,
    Kicked = 6,
    Promoted = 7,
    Banned = 8,
    Demoted = 9,
};
