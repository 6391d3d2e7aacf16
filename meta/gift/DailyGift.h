// The seven-day gift calendar without its views: which day of the cycle today is, which days were
// collected ("DailyGiftStatus", one character a day) and when the cycle starts again (a day missed,
// the seven days over). The entry and the dialog both go through here.
#pragma once

#include "formats/nrbf/Types.h"
#include "shell/ItemCount.h"

#include <cstdint>
#include <string>
#include <vector>

class DailyGift {
public:
    static constexpr int OpenLevel = 12;
    static constexpr int Days = 7;
    static constexpr int FirstChestId = 6;  // the chest of day index i is FirstChestId + i

    // Whole days from the cycle's day 1 to the date of `now` (day index 0 is day 1). A cycle never
    // started counts from the timers' zero date, far outside the week.
    static int64_t DayIndex(nrbf::DateTime now);
    static int64_t DayIndex();
    // Today's midnight.
    static nrbf::DateTime Midnight(nrbf::DateTime now);
    // Seconds from `now` to the next midnight.
    static int64_t SecondsToMidnight(nrbf::DateTime now);

    // The stored status, always seven characters.
    static std::string Status();
    static bool IsCollected(const std::string& status, int index);

    // Today is outside the cycle (it needs a restart) or today's chest is still there.
    static bool IsClaimable();
    // Restarts the cycle (today is day 1, nothing collected) when today lies outside it, when an
    // earlier day of it was not collected, or when forceReset is set. True when it restarted.
    static bool CheckReset(bool forceReset);

    // Whether the chest of day `index` may be opened now: it is today's, still there, and for the
    // seventh the six before it were all collected.
    static bool CanCollect(const std::string& status, int64_t dayIndex, int index);
    // Marks day `index` collected and stores the status. False (and nothing changes) when the day
    // may not be collected now.
    static bool MarkCollected(int index);

    // The first-time preference of the introduction (the player id + "DailyGift").
    static std::string TipKey();
    static bool PopupDue(int playerLevel);

    // The picture of a reward: the gem, the coin, an item's table picture (ids from 20), else none.
    static std::string RewardSprite(int itemId);
};
