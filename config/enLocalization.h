#pragma once

#include <cstdint>

// Language ids: the mID of the "Localization" rows. KEY_EN is the language every lookup falls back to.
enum class enLocalization : int32_t {
    KEY_EN = 1,
    KEY_CN = 2,     // Simplified Chinese
    KEY_ZH_TW = 3,  // Traditional Chinese
    KEY_FR = 4,
    KEY_DE = 5,
    KEY_JP = 6,
    KEY_KR = 7,
    KEY_PT = 8,
    KEY_SP = 9,
    KEY_RU = 10,
    KEY_ID = 11,
    KEY_HI = 12,
};
