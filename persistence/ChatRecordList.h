// The cached team chat, "teamchat_cache.dat". Records are shared objects: the chat page keeps the
// record it shows, marks it (helped, deleted) and removes that very record.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/ChatRecord.h"
#include "persistence/Text.h"

#include <memory>
#include <optional>

struct ChatRecordList {
    ::Text cursor;
    std::optional<nrbf::List<std::shared_ptr<ChatRecord>>> list = nrbf::List<std::shared_ptr<ChatRecord>>{};

    // Appends, first dropping the oldest records while more than TeamChatCacheLimit are held, so the
    // list never holds more than the limit + 1.
    void Add(std::shared_ptr<ChatRecord> record);
    // Removes the first element that is this very object; equal copies stay.
    void Remove(const ChatRecord* record);
    // Drops the cursor and the records.
    void Clear();

    static constexpr auto Members() {
        return nrbf::ClassLayout("ChatRecordList", nrbf::Field("cursor", &ChatRecordList::cursor),
                                 nrbf::Field("list", &ChatRecordList::list));
    }
};
