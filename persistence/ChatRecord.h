// One message of the team channel.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/ChatContent.h"
#include "persistence/Text.h"

#include <cstdint>
#include <optional>

// Holds one team chat message as plain data, with an optional payload and two marks, deleted and
// helped. Members pairs each field with its stored name, so a new field must be listed there too
// or it is not saved. ChatRecordList shares these records by pointer, and DataManager rewrites
// username in place when the player is renamed.
struct ChatRecord {
    ::Text channelId;
    int32_t code = 0;  // GroupEvent value
    nrbf::DateTime createTime;
    ::Text groupId;
    ::Text messageId;
    bool persistent = false;
    ::Text roomName;
    ::Text senderId;
    nrbf::DateTime updateTime;
    ::Text userIdOne;  // users of a direct channel
    ::Text userIdTwo;
    ::Text username;   // sender's display name
    // Empty until a payload is set, so test it before reading.
    std::optional<ChatContent> content;
    bool deleted = false;
    bool helped = false;  // the player has answered this help request

    static constexpr auto Members() {
        using C = ChatRecord;
        using nrbf::Field;
        return nrbf::ClassLayout("ChatRecord", Field("channelId", &C::channelId), Field("code", &C::code),
                                 Field("createTime", &C::createTime), Field("groupId", &C::groupId),
                                 Field("messageId", &C::messageId), Field("persistent", &C::persistent),
                                 Field("roomName", &C::roomName), Field("senderId", &C::senderId),
                                 Field("updateTime", &C::updateTime), Field("userIdOne", &C::userIdOne),
                                 Field("userIdTwo", &C::userIdTwo), Field("username", &C::username),
                                 Field("content", &C::content), Field("deleted", &C::deleted),
                                 Field("helped", &C::helped));
    }
    // Compares the marks as well: copies differing only in helped are unequal.
    bool operator==(const ChatRecord&) const = default;
};
