/*
 * Converts the stored challenge text to an item id with (claimed flag, target) pairs and back, and
 * does the bar and time arithmetic on them. Parse and ToString must keep the same field order,
 * since each reads or writes what the other expects. The current count and the moments come in as
 * arguments, so nothing here reads a clock or a store.
 */
#include "meta/challenge/ChallengeStatus.h"

#include "shell/NumberText.h"

#include <algorithm>

namespace {

// Yields at least one field, an empty one for empty text, which is why Parse can read fields[0]
// without a check. The views point into text, so they must not outlive it.
std::vector<std::string_view> SplitHashFields(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('#', start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return fields;
}

constexpr int64_t kChallengeTicks = int64_t{ChallengeStatus::Days} * 86400 * nrbf::DateTime::kTicksPerSecond;

}  // namespace

ChallengeStatus ChallengeStatus::Parse(std::string_view text) {
    ChallengeStatus status;
    status.targets.clear();
    const std::vector<std::string_view> fields = SplitHashFields(text);
    status.propsId = ClassExt::ToInt(fields[0], 0);
    for (size_t i = 1; i + 1 < fields.size(); i += 2) {
        status.targets.emplace_back(ClassExt::ToInt(fields[i], 0), ClassExt::ToInt(fields[i + 1], 0));
    }
    return status;
}

std::string ChallengeStatus::ToString() const {
    std::string text = std::to_string(propsId);
    for (const ItemCount& t : targets) {
        text += '#';
        text += std::to_string(t.id);
        text += '#';
        text += std::to_string(t.count);
    }
    return text;
}

// Stops at the first target above current, so the targets must ascend: with 20, 60 and 140 and 45
// held, 20 is passed and 60 gives 15.
int ChallengeStatus::Remaining(int current) const {
    for (const ItemCount& t : targets) {
        if (current < t.count) return t.count - current;
    }
    return 0;
}

// Chooses by the claimed flags, not by the count, so progress can exceed full. With targets 20, 60
// and 140 and 45 held, it is 45 of 20 while no chest is claimed, and 25 of 40 once the first one
// is.
ChallengeStatus::Segment ChallengeStatus::SegmentOf(int current) const {
    Segment s;
    for (size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].id <= 0) {
            s.index = static_cast<int>(i);
            s.base = i == 0 ? 0 : targets[i - 1].count;
            s.progress = current - s.base;
            s.full = targets[i].count - s.base;
            return s;
        }
    }
    return s;
}

bool ChallengeIsOver(nrbf::DateTime start, nrbf::DateTime now) {
    return now.Ticks() > start.Ticks() + kChallengeTicks;
}

// Whole seconds, rounded down, so this is already 0 during the last second, before ChallengeIsOver
// turns true.
int64_t ChallengeSecondsLeft(nrbf::DateTime start, nrbf::DateTime now) {
    const int64_t ticks = start.Ticks() + kChallengeTicks - now.Ticks();
    return std::max<int64_t>(0, ticks / nrbf::DateTime::kTicksPerSecond);
}
