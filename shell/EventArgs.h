// Payloads of the numbered global events.
#pragma once

#include <cstdint>
#include <vector>

struct EventArgs_AdInfo {
    std::vector<bool> mReadyStatus;
    int32_t mReadyCount = 0;
    int32_t mAdIndex = 0;
};

struct EventArgs_LanguageConfigChangeInfo {
    int32_t iSrc = 0;  // language before
    int32_t iDst = 0;  // language after
};

// Ids of the numbered global events; EVENT_GLOBAL_END is the slot count.
enum GlobalEventDef {
    EVENT_GLOBAL_BEGIN = 0,
    EVENT_GLOBAL_AD_LOADED = 1,
    EVENT_GLOBAL_AD_FAILLOAD = 2,
    EVENT_GLOBAL_AD_OPENED = 3,
    EVENT_GLOBAL_AD_WATCHED = 4,
    EVENT_GLOBAL_AD_CLICKED = 5,
    EVENT_GLOBAL_AD_CLOSED = 6,
    EVENT_GLOBAL_AD_CHANGED = 7,
    EVENT_LANGUAGE_CONFIG_CHANGE = 8,
    EVENT_GLOBAL_END = 9,
};
