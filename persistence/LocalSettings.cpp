/*
 * Typed access to the player's settings, kept as integers and texts in the single PrefStore.
 * Getters pass a default for keys that are not stored yet, and a few also repair what they read.
 * Flags go through GetBool and SetBool as 0 and 1. The ticket id and the test group are created on
 * first request and written back, so reading them can change the store. Only the test group is
 * also held in memory, so its setter must update both places.
 */
#include "persistence/LocalSettings.h"

#include "persistence/Guid.h"
#include "persistence/PrefStore.h"

#include <chrono>
#include <limits>
#include <random>

namespace {

PrefStore& Store() { return PrefStore::Instance(); }

// Any stored number other than 0 reads as true.
bool GetBool(std::string_view key, bool defaultValue) { return Store().GetInt(key, defaultValue ? 1 : 0) != 0; }
void SetBool(std::string_view key, bool value) { Store().SetInt(key, value ? 1 : 0); }

// 0 means not loaded yet, 1 is group A, 2 is group B.
int s_abGroup = 0;

std::mt19937& Random() {
    // Seeded from the clock once, on the first draw.
    static std::mt19937 random(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return random;
}

}  // namespace

const std::string& LocalSettings::EmptyClassicMatrix() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::string text = [] {
        std::string t;
        // The first cell has no comma before it, which gives 64 zeros, 63 commas and no trailing
        // separator.
        for (int i = 0; i < 64; ++i) t += i == 0 ? "0" : ",0";
        return t;
    }();
    return text;
}

std::string LocalSettings::TicketId() {
    std::string id = Store().GetString(KEY_TICKET_ID, "");
    if (id.empty()) {
        id = Guid::NewText();
        // Stored at once, so later calls return the same id instead of making another.
        Store().SetString(KEY_TICKET_ID, id);
    }
    return id;
}

bool LocalSettings::Music() { return GetBool(KEY_MUSIC, true); }
void LocalSettings::SetMusic(bool on) { SetBool(KEY_MUSIC, on); }
bool LocalSettings::SoundFx() { return GetBool(KEY_SOUND_FX, true); }
void LocalSettings::SetSoundFx(bool on) { SetBool(KEY_SOUND_FX, on); }
bool LocalSettings::KeepGameDraft() { return GetBool(KEY_KEEP_GAME_DRAFT, true); }
void LocalSettings::SetKeepGameDraft(bool on) { SetBool(KEY_KEEP_GAME_DRAFT, on); }
// Starts false, so a fresh install registers its ticket once; the boot then stores true.
bool LocalSettings::TalkingDataRegistered() { return GetBool(KEY_TALKING_DATA_REGISTERED, false); }
void LocalSettings::SetTalkingDataRegistered(bool on) { SetBool(KEY_TALKING_DATA_REGISTERED, on); }
bool LocalSettings::GDPRTip() { return GetBool(KEY_GDPR_TIP, true); }
void LocalSettings::SetGDPRTip(bool on) { SetBool(KEY_GDPR_TIP, on); }

int LocalSettings::TaskCollect() { return Store().GetInt(KEY_TASK_COLLECT, 0); }
void LocalSettings::SetTaskCollect(int value) { Store().SetInt(KEY_TASK_COLLECT, value); }
int LocalSettings::TaskIndex() { return Store().GetInt(KEY_TASK_INDEX, 0); }
void LocalSettings::SetTaskIndex(int value) { Store().SetInt(KEY_TASK_INDEX, value); }
int LocalSettings::TaskProgress() {
    const int value = Store().GetInt(KEY_TASK_PROGRESS, 0);
    // Only the returned value is raised to 0; a negative number stays in the store.
    return value < 0 ? 0 : value;
}
void LocalSettings::SetTaskProgress(int value) { Store().SetInt(KEY_TASK_PROGRESS, value); }
int LocalSettings::GameLoseCount() { return Store().GetInt(KEY_GAME_LOSE_COUNT, 0); }
void LocalSettings::SetGameLoseCount(int value) { Store().SetInt(KEY_GAME_LOSE_COUNT, value); }
int LocalSettings::GameWinCount() { return Store().GetInt(KEY_GAME_WIN_COUNT, 0); }
void LocalSettings::SetGameWinCount(int value) { Store().SetInt(KEY_GAME_WIN_COUNT, value); }
int LocalSettings::GameDifficultyWinCount() { return Store().GetInt(KEY_GAME_DIFFICULTY_WIN_COUNT, 0); }
void LocalSettings::SetGameDifficultyWinCount(int value) { Store().SetInt(KEY_GAME_DIFFICULTY_WIN_COUNT, value); }
int LocalSettings::ClassicHighestScore() { return Store().GetInt(KEY_CLASSIC_HIGHEST_SCORE, 0); }
void LocalSettings::SetClassicHighestScore(int value) { Store().SetInt(KEY_CLASSIC_HIGHEST_SCORE, value); }
int LocalSettings::ClassicCurrentScore() { return Store().GetInt(KEY_CLASSIC_CURRENT_SCORE, 0); }
void LocalSettings::SetClassicCurrentScore(int value) { Store().SetInt(KEY_CLASSIC_CURRENT_SCORE, value); }
int LocalSettings::ClassicCurrentBatch() { return Store().GetInt(KEY_CLASSIC_CURRENT_BATCH, 0); }
void LocalSettings::SetClassicCurrentBatch(int value) { Store().SetInt(KEY_CLASSIC_CURRENT_BATCH, value); }
// Defaults to 1, unlike the other numbers here, which default to 0.
int LocalSettings::MergeSkinId() { return Store().GetInt(KEY_MERGE_SKIN_ID, 1); }
void LocalSettings::SetMergeSkinId(int value) { Store().SetInt(KEY_MERGE_SKIN_ID, value); }

std::string LocalSettings::DailyGiftStatus() {
    std::string status = Store().GetString(KEY_DAILY_GIFT_STATUS, DefaultDailyGiftStatus);
    // One character per day of the seven; a shorter text would index past its end.
    if (status.size() < DefaultDailyGiftStatus.size()) return std::string(DefaultDailyGiftStatus);
    return status;
}
// Stored without a length check; DailyGiftStatus() does that when reading.
void LocalSettings::SetDailyGiftStatus(std::string_view value) { Store().SetString(KEY_DAILY_GIFT_STATUS, value); }
std::string LocalSettings::ChallengeStatus() { return Store().GetString(KEY_CHALLENGE_STATUS, DefaultChallengeStatus); }
void LocalSettings::SetChallengeStatus(std::string_view value) { Store().SetString(KEY_CHALLENGE_STATUS, value); }
std::string LocalSettings::ClassicCurrentMatrix() { return Store().GetString(KEY_CLASSIC_CURRENT_MATRIX, EmptyClassicMatrix()); }
void LocalSettings::SetClassicCurrentMatrix(std::string_view value) { Store().SetString(KEY_CLASSIC_CURRENT_MATRIX, value); }
std::string LocalSettings::ClassicCurrentPatterns() {
    // Shares the board's default text of 64 zeros.
    return Store().GetString(KEY_CLASSIC_CURRENT_PATTERNS, EmptyClassicMatrix());
}
void LocalSettings::SetClassicCurrentPatterns(std::string_view value) {
    Store().SetString(KEY_CLASSIC_CURRENT_PATTERNS, value);
}

bool LocalSettings::ABTestGroupB() {
    // The store is read only while no group is held in memory.
    if (s_abGroup <= 0) s_abGroup = Store().GetInt(KEY_AB_TEST_GROUP_B, 0);
    if (s_abGroup == 0) {
        std::uniform_int_distribution<int> draw(0, std::numeric_limits<int>::max());
        // The range 0 to the largest int holds equally many even and odd numbers, so both groups
        // are equally likely. A draw of 7 gives 7 % 2 + 1 = 2, group B; a draw of 10 gives 1,
        // group A.
        s_abGroup = draw(Random()) % 2 + 1;
        // Saved so that the player stays in the same group on later starts.
        Store().SetInt(KEY_AB_TEST_GROUP_B, s_abGroup);
    }
    return s_abGroup == 2;
}

void LocalSettings::SetABTestGroupB(bool groupB) {
    // Replaces the value in memory as well, otherwise ABTestGroupB() would keep answering with the
    // old group.
    s_abGroup = groupB ? 2 : 1;
    Store().SetInt(KEY_AB_TEST_GROUP_B, s_abGroup);
}

// Leaves the stored group alone: the next ABTestGroupB() reads it again, and draws a new one only
// if the store has none.
void LocalSettings::ForgetCachedABGroup() { s_abGroup = 0; }

void LocalSettings::TaskIndexConvertOldData() {
    const int oldLevel = Store().GetInt(KEY_TASK_LEVEL, 0);
    if (oldLevel > 0) {
        // The old level counts from 1 and the index from 0, so level 5 becomes index 4. This
        // overwrites any index already stored.
        Store().SetInt(KEY_TASK_INDEX, oldLevel - 1);
        // Removing the old key makes a second run do nothing; otherwise it would set later
        // progress back to the old level. It goes last, after its value has been carried over.
        Store().DeleteKey(KEY_TASK_LEVEL);
    }
}

bool LocalSettings::GetElementGuide(int id) {
    // Each id has its own key, the prefix followed by the number, and an id never set reads as
    // false.
    return Store().GetInt(std::string(KEY_ELEMENT_GUIDE) + std::to_string(id), 0) == 1;
}

void LocalSettings::SetElementGuide(int id) { Store().SetInt(std::string(KEY_ELEMENT_GUIDE) + std::to_string(id), 1); }
