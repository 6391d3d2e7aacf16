// The team chat's preference key, over the process-wide PrefStore.
#pragma once

#include <string_view>

class TeamLocalSettings {
public:
    static constexpr std::string_view KEY_FILTER_JOIN_INFO = "FilterJoinInfo";

    // True (the default): join and leave notices are hidden in the team chat.
    static bool FilterJoinInfo();
    static void SetFilterJoinInfo(bool on);
};
