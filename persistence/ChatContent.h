// The payload of a team chat message: a chat text, a help request or a help given.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/Text.h"

#include <cstdint>

struct ChatContent {
    enum class Act : int32_t { Chat = 0, AskForHelp = 1, GiveHelp = 2, GroupEvent = 3 };

    Act act = Act::Chat;
    ::Text toId;      // help given to whom
    ::Text RefMsgId;  // the help request this answers
    int32_t itemId = 0;  // enGameProps id asked for or given
    int32_t count = 0;   // given so far
    int32_t max = 0;     // asked for
    ::Text msg;

    void CopyFrom(const ChatContent& other) { *this = other; }

    static constexpr auto Members() {
        using C = ChatContent;
        using nrbf::Field;
        return nrbf::ClassLayout("ChatContent", Field("act", &C::act), Field("toId", &C::toId),
                                 Field("RefMsgId", &C::RefMsgId), Field("itemId", &C::itemId), Field("count", &C::count),
                                 Field("max", &C::max), Field("msg", &C::msg));
    }
    bool operator==(const ChatContent&) const = default;
};
