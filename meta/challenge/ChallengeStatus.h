// The challenge's stored state and the arithmetic on it, with no engine: which item the player
// gathers and the three targets along the bar, each with the flag of its chest.
//
// The stored form is the item id followed by one (claimed flag, target) pair per chest, all joined by
// "#": "35#0#20#0#40#0#60" is item 35 with targets 20, 40 and 60, nothing claimed yet.
#pragma once

#include "formats/nrbf/Types.h"
#include "shell/ItemCount.h"

#include <string>
#include <string_view>
#include <vector>

struct ChallengeStatus {
    static constexpr int DefaultPropsId = 35;  // the golden knot
    static constexpr int Days = 3;             // how long a challenge runs
    // The targets every restarted challenge gets.
    static constexpr int RestartTargets[3] = {20, 60, 140};

    int propsId = DefaultPropsId;
    // Per chest: count is the target, id the claimed flag (1 once its chest was claimed).
    std::vector<ItemCount> targets;

    // The first field is the id, then pairs of fields; a field that is not a number reads as 0, and a
    // last field without its partner is dropped.
    static ChallengeStatus Parse(std::string_view text);
    std::string ToString() const;

    bool IsClaimed(size_t index) const { return index < targets.size() && targets[index].id > 0; }
    int Target(size_t index) const { return index < targets.size() ? targets[index].count : 0; }
    int LastTarget() const { return targets.empty() ? 0 : targets.back().count; }

    // How many more items the first target not yet reached asks for; 0 when every target is reached.
    int Remaining(int current) const;

    // The stretch of the bar the entry shows: the first target whose chest is not claimed, counted
    // from the target before it.
    struct Segment {
        int index = -1;     // -1: every chest is claimed
        int base = 0;       // the previous target (0 for the first)
        int progress = 0;   // current - base
        int full = 0;       // target - base; 0 when every chest is claimed
    };
    Segment SegmentOf(int current) const;

    bool operator==(const ChallengeStatus&) const = default;
};

// Whether a challenge started at `start` has run its three days by `now`. A start that was never set
// (Timer::Zero, long ago) has.
bool ChallengeIsOver(nrbf::DateTime start, nrbf::DateTime now);
// Seconds from `now` to the end of the challenge started at `start`, at least 0.
int64_t ChallengeSecondsLeft(nrbf::DateTime start, nrbf::DateTime now);
