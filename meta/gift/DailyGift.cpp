/*
 * Works out the day of the seven-day gift cycle by cutting tick counts into whole calendar days.
 * The cycle lives in two stored values, the first day in Timer and the status string in
 * LocalSettings, and both are read again for each question. IsClaimable answers true outside the
 * cycle while MarkCollected refuses there, so callers run CheckReset first.
 */
#include "meta/gift/DailyGift.h"

#include "config/NumericManager.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "shell/managers/Timer.h"

namespace {
constexpr int64_t kGiftTicksPerDay = 86'400LL * nrbf::DateTime::kTicksPerSecond;
}

int64_t DailyGift::DayIndex(nrbf::DateTime now) {
    // Both sides become day numbers before the subtraction, so dates count and not elapsed hours:
    // from 23:00 to 01:00 the next day is 1.
    return now.Ticks() / kGiftTicksPerDay - Timer::Get(enTimer::DailyGiftFirstDay).Ticks() / kGiftTicksPerDay;
}

int64_t DailyGift::DayIndex() { return DayIndex(Timer::Now()); }

nrbf::DateTime DailyGift::Midnight(nrbf::DateTime now) {
    return nrbf::DateTime::FromTicks(now.Ticks() / kGiftTicksPerDay * kGiftTicksPerDay, now.Kind());
}

int64_t DailyGift::SecondsToMidnight(nrbf::DateTime now) {
    // The + 1 makes exact midnight give a full 86400 rather than 0; 23:59:30 gives 30.
    const int64_t next = (now.Ticks() / kGiftTicksPerDay + 1) * kGiftTicksPerDay;
    return (next - now.Ticks()) / nrbf::DateTime::kTicksPerSecond;
}

std::string DailyGift::Status() {
    std::string s = LocalSettings::DailyGiftStatus();
    if (s.size() < static_cast<size_t>(Days)) s = std::string(LocalSettings::DefaultDailyGiftStatus);
    return s;
}

bool DailyGift::IsCollected(const std::string& status, int index) {
    return index >= 0 && static_cast<size_t>(index) < status.size() && status[static_cast<size_t>(index)] != '0';
}

bool DailyGift::IsClaimable() {
    const int64_t d = DayIndex();
    if (d < 0 || d >= Days) return true;
    return !IsCollected(Status(), static_cast<int>(d));
}

bool DailyGift::CheckReset(bool forceReset) {
    const nrbf::DateTime now = Timer::Now();
    const int64_t d = DayIndex(now);
    bool restart = d < 0 || d >= Days || forceReset;
    if (!restart) {
        const std::string status = Status();
        // Today itself is not tested. On day index 3, "1110000" goes on, while "1100000" restarts
        // because index 2 was missed.
        for (int i = 0; i < d; ++i) {
            if (!IsCollected(status, i)) restart = true;
        }
    }
    if (!restart) return false;
    Timer::Save(enTimer::DailyGiftFirstDay, Midnight(now));
    LocalSettings::SetDailyGiftStatus(LocalSettings::DefaultDailyGiftStatus);
    return true;
}

bool DailyGift::CanCollect(const std::string& status, int64_t dayIndex, int index) {
    if (index < 0 || index >= Days || dayIndex != index || IsCollected(status, index)) return false;
    if (index == Days - 1) return status.compare(0, 6, "111111") == 0;
    return true;
}

bool DailyGift::MarkCollected(int index) {
    std::string status = Status();
    // Status and day are read afresh, so a second call for the same day returns false and a reward
    // cannot be marked twice.
    if (!CanCollect(status, DayIndex(), index)) return false;
    status[static_cast<size_t>(index)] = '1';
    LocalSettings::SetDailyGiftStatus(status);
    return true;
}

std::string DailyGift::TipKey() {
    return DataManager::Instance().GetProfile().playerId.value_or("") + std::string(LocalSettings::KEY_DAILY_GIFT_TIP);
}

bool DailyGift::PopupDue(int playerLevel) {
    // Equality, not "at least": a player already past OpenLevel gets no introduction.
    return playerLevel == OpenLevel && PrefStore::Instance().GetInt(TipKey(), 0) != 1;
}

std::string DailyGift::RewardSprite(int itemId) {
    if (itemId == 0) return "ui/gem";
    if (itemId == 1) return "ui2/gold";
    if (itemId >= 20) {
        if (auto row = NumericManager::Instance().GetGamePropsItem(itemId)) return row->mSprite;
    }
    return "";
}
