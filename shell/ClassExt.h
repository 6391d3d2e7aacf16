#pragma once

#include "engine/core/Transform.h"
#include "engine/core/Tween.h"

#include "shell/ItemCount.h"
#include "shell/NumberText.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Small helpers every feature uses; the number parsers (ToInt, ToLong, ToFloat) are in NumberText.h.
namespace ClassExt {

// The "id#count#id#count" text of rewards (see ItemCount::ParseList).
std::vector<ItemCount> ToItemCount(std::string_view text);

// Length of a UTF-8 text as the name fields weigh it: CJK ideographs U+4E00..U+9FA5 count 2, every
// other code point 1. A byte that does not start a valid UTF-8 sequence counts as one character.
int CharCount(std::string_view utf8);

// "mm:ss", or "hh:mm:ss" with withHour; every field at least two digits. Without hours the minutes
// are not wrapped (3700 s is "61:40"). Negative times show as zero.
std::string ToTimeClock(int64_t seconds, bool withHour);

// Whole seconds since 1970-01-01 00:00 UTC; parts of a second are dropped toward the past.
int64_t ToUnixTimestamp(std::chrono::system_clock::time_point time);
std::chrono::sys_seconds ToDateTime(int64_t unixSeconds);

// A beat: the transform squeezes to 1/force of its scale over a third of `duration`, then springs back
// over the rest with an overshooting ease-out. Returns the sequence (killed with the transform).
engine::Sequence DoBeat(engine::Transform& transform, float force, float duration);

// Random order of a list (Fisher-Yates) drawn from the caller's engine, so a seeded engine gives the
// same order every run.
template <typename T, typename RandomEngine>
void Shuffle(std::vector<T>& list, RandomEngine& rng) {
    for (size_t i = list.size(); i > 1; --i) {
        std::uniform_int_distribution<size_t> pick(0, i - 1);
        const size_t j = pick(rng);
        using std::swap;
        swap(list[i - 1], list[j]);
    }
}

} // namespace ClassExt
