/*
 * Keeps shared chat records in order of arrival, adding at the back and trimming at the front, and
 * creates an absent list on demand.
 */
#include "persistence/ChatRecordList.h"

#include "shell/GameConst.h"

#include <algorithm>

void ChatRecordList::Add(std::shared_ptr<ChatRecord> record) {
    if (!list) list.emplace();
    const auto limit = static_cast<size_t>(GameConst::TeamChatCacheLimit);
    if (list->size() > limit) list->erase(list->begin(), list->end() - static_cast<std::ptrdiff_t>(limit));
    list->push_back(std::move(record));
}

void ChatRecordList::Remove(const ChatRecord* record) {
    if (!list) return;
    const auto it = std::find_if(list->begin(), list->end(), [&](const auto& r) { return r.get() == record; });
    if (it != list->end()) list->erase(it);
}

void ChatRecordList::Clear() {
    cursor.reset();
    if (list) {
        list->clear();
    } else {
        // Afterwards a list exists, even if the cache had none before.
        list.emplace();
    }
}
