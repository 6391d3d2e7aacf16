/*
 * Emptying a page also turns an absent list into an empty one.
 */
#include "persistence/RankRecordList.h"

void RankRecordList::Clear() {
    if (list) {
        list->clear();
    } else {
        list.emplace();
    }
}
