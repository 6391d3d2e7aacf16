// The game's preference keys over the process-wide store: defaults of a fresh installation, the reads
// that repair stored values, the one-time values, and whole objects through PrefStoreExtend.
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "persistence/PrefStoreExtend.h"
#include "persistence/TeamLocalSettings.h"
#include "persistence/Text.h"
#include "tests/persistence/PersistenceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>

namespace persistence_test {
namespace {

// Tests run against the one process-wide store, so each opens it on its own empty folder and
// closes it afterwards. The A/B group is also cached outside the store. It is forgotten on both
// sides of a test, or a group drawn in one test would answer for the next.
class LocalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the framework skip the test body but still run TearDown, so
        // no test works on a store that did not open.
        ASSERT_TRUE(PrefStore::Instance().Open(folder.Path()));
        LocalSettings::ForgetCachedABGroup();
    }
    void TearDown() override {
        PrefStore::Instance().Close();
        LocalSettings::ForgetCachedABGroup();
    }
    PrefStore& Store() { return PrefStore::Instance(); }

    // Built before SetUp and destroyed after TearDown, so the store is closed before its directory
    // is deleted.
    TempFolder folder;
};

TEST_F(LocalSettingsTest, FreshInstallationDefaults) {
    EXPECT_TRUE(LocalSettings::Music());
    EXPECT_TRUE(LocalSettings::SoundFx());
    EXPECT_TRUE(LocalSettings::KeepGameDraft());
    EXPECT_FALSE(LocalSettings::TalkingDataRegistered()) << "a fresh install registers once";
    EXPECT_TRUE(LocalSettings::GDPRTip());
    EXPECT_TRUE(TeamLocalSettings::FilterJoinInfo());
    EXPECT_EQ(LocalSettings::DailyGiftStatus(), "0000000");
    EXPECT_EQ(LocalSettings::ChallengeStatus(), "35#0#20#0#40#0#60");
    EXPECT_EQ(LocalSettings::MergeSkinId(), 1);
    EXPECT_EQ(LocalSettings::TaskIndex(), 0);
    EXPECT_EQ(LocalSettings::GameWinCount(), 0);
    EXPECT_EQ(LocalSettings::ClassicCurrentMatrix(), LocalSettings::EmptyClassicMatrix());
    // begin() and end() come from two separate calls, so EmptyClassicMatrix must keep returning
    // the same stored characters. Returning a fresh string by value would pair iterators of
    // different objects.
    EXPECT_EQ(std::count(LocalSettings::EmptyClassicMatrix().begin(), LocalSettings::EmptyClassicMatrix().end(), '0'), 64);
    EXPECT_FALSE(LocalSettings::GetElementGuide(3));
    // None of these reads created a key.
    for (auto key : {LocalSettings::KEY_MUSIC, LocalSettings::KEY_DAILY_GIFT_STATUS, LocalSettings::KEY_MERGE_SKIN_ID,
                     TeamLocalSettings::KEY_FILTER_JOIN_INFO}) {
        EXPECT_FALSE(Store().HasKey(key)) << key;
    }
}

TEST_F(LocalSettingsTest, BooleansAreStoredAsOneAndZeroAndAnyNonZeroIsTrue) {
    LocalSettings::SetMusic(false);
    // The fallback of -1 tells a stored 0 from a missing key, which a fallback of 0 would hide.
    EXPECT_EQ(Store().GetInt("Music", -1), 0);
    EXPECT_FALSE(LocalSettings::Music());
    LocalSettings::SetSoundFx(true);
    EXPECT_EQ(Store().GetInt("SoundFx", -1), 1);
    Store().SetInt("GDPRTip", 7);
    EXPECT_TRUE(LocalSettings::GDPRTip());
    TeamLocalSettings::SetFilterJoinInfo(false);
    EXPECT_FALSE(TeamLocalSettings::FilterJoinInfo());
}

TEST_F(LocalSettingsTest, StoredValuesThatReadRepaired) {
    // Two characters instead of seven read as the all-zero default, while the seven-character
    // value set below comes back unchanged.
    Store().SetString("DailyGiftStatus", "01");
    EXPECT_EQ(LocalSettings::DailyGiftStatus(), "0000000");
    LocalSettings::SetDailyGiftStatus("1100000");
    EXPECT_EQ(LocalSettings::DailyGiftStatus(), "1100000");

    // Written straight to the store to get a negative value in place; the getter raises -3 to 0
    // and passes 4 through.
    Store().SetInt("TaskProgress", -3);
    EXPECT_EQ(LocalSettings::TaskProgress(), 0);
    LocalSettings::SetTaskProgress(4);
    EXPECT_EQ(LocalSettings::TaskProgress(), 4);

    // Unlike the booleans above, where 7 reads as true, a guide flag of 2 reads as false. The
    // setter writes 1, under a key made of the prefix and the element number.
    Store().SetInt("ElementGuide7", 2);
    EXPECT_FALSE(LocalSettings::GetElementGuide(7));
    LocalSettings::SetElementGuide(7);
    EXPECT_TRUE(LocalSettings::GetElementGuide(7));
    EXPECT_EQ(Store().GetInt("ElementGuide7"), 1);
}

// One starting state for the conversion. An empty taskLevel means the old key is never written,
// which differs from a stored 0: both leave the index alone, but only the stored 0 still has its
// key afterwards.
struct OldTaskLevel {
    const char* name;
    std::optional<int> taskLevel;
    int expectedIndex;
    bool keyRemains;
};

class TaskIndexConversion : public LocalSettingsTest, public ::testing::WithParamInterface<OldTaskLevel> {};

TEST_P(TaskIndexConversion, MovesAPositiveOldLevelOnce) {
    // No case converts to 9, so reading 9 afterwards proves the index was not touched. A level of
    // 4 must replace it with 3, and a level of 1 with 0.
    Store().SetInt("TaskIndex", 9);
    if (GetParam().taskLevel) Store().SetInt("TaskLevel", *GetParam().taskLevel);
    LocalSettings::TaskIndexConvertOldData();
    EXPECT_EQ(LocalSettings::TaskIndex(), GetParam().expectedIndex);
    EXPECT_EQ(Store().HasKey("TaskLevel"), GetParam().keyRemains);
    LocalSettings::TaskIndexConvertOldData();  // a second run finds nothing to move
    EXPECT_EQ(LocalSettings::TaskIndex(), GetParam().expectedIndex);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TaskIndexConversion,
                         ::testing::Values(OldTaskLevel{"Four", 4, 3, false}, OldTaskLevel{"One", 1, 0, false},
                                           OldTaskLevel{"Zero", 0, 9, true}, OldTaskLevel{"Missing", std::nullopt, 9, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalSettingsTest, ABGroupIsDrawnOnceStoredAndKept) {
    // This call makes the draw and stores it, so it has to come before the raw read below. Group B
    // is stored as 2 and the other group as 1, which leaves 0 free to mean that nothing is stored.
    const bool first = LocalSettings::ABTestGroupB();
    const int stored = Store().GetInt("ABTestGroupB", 0);
    EXPECT_TRUE(stored == 1 || stored == 2) << stored;
    EXPECT_EQ(first, stored == 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LocalSettings::ABTestGroupB(), first);
    // With the cache gone, the next answer has to come from the stored number.
    LocalSettings::ForgetCachedABGroup();  // as at the next start
    EXPECT_EQ(LocalSettings::ABTestGroupB(), first);

    // The cache is not cleared after this, so the setter must update both the store and the cached
    // group. If first was true, the stored number goes from 2 to 1.
    LocalSettings::SetABTestGroupB(!first);
    EXPECT_EQ(Store().GetInt("ABTestGroupB", 0), first ? 1 : 2);
    EXPECT_EQ(LocalSettings::ABTestGroupB(), !first);
}

TEST_F(LocalSettingsTest, ABGroupDrawsBothGroups) {
    bool seen[2] = {false, false};
    // The draw is random, so the loop stops once both groups have appeared. With fair, independent
    // draws, 64 equal results in a row have a chance of about 1 in 2^63.
    for (int i = 0; i < 64 && !(seen[0] && seen[1]); ++i) {
        // Both the key and the cache must go, since either one alone would bring back the earlier
        // group instead of a new draw.
        Store().DeleteKey("ABTestGroupB");
        LocalSettings::ForgetCachedABGroup();
        seen[LocalSettings::ABTestGroupB() ? 1 : 0] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(LocalSettingsTest, TicketIdIsCreatedOnceAsAGuid) {
    const std::string ticket = LocalSettings::TicketId();
    // regex_match must cover the whole string, so extra characters, braces or upper-case digits
    // fail.
    EXPECT_TRUE(std::regex_match(ticket, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"))) << ticket;
    EXPECT_EQ(LocalSettings::TicketId(), ticket);
    EXPECT_EQ(Store().GetString("TicketId"), ticket);

    Store().SetString("TicketId", "");  // an empty id is replaced, not kept
    const std::string replaced = LocalSettings::TicketId();
    EXPECT_FALSE(replaced.empty());
    EXPECT_NE(replaced, ticket);
}

// A record with one member of each kind under test, including a text that can be absent and a bool
// that is left out.
struct Tuning {
    int32_t level = 0;
    int64_t score = 0;
    uint32_t mask = 0;
    float speed = 0;
    std::string title;
    Text note;
    bool flag = false;  // not a stored kind: skipped

    // The names given here become the key suffixes: level saved under "tune" is stored as
    // "tune.level". Renaming one would orphan values already saved.
    static constexpr auto Members() {
        using nrbf::Field;
        return nrbf::ClassLayout("Tuning", Field("level", &Tuning::level), Field("score", &Tuning::score),
                                 Field("mask", &Tuning::mask), Field("speed", &Tuning::speed),
                                 Field("title", &Tuning::title), Field("note", &Tuning::note), Field("flag", &Tuning::flag));
    }
};

TEST_F(LocalSettingsTest, PrefStoreExtendStoresRecordsFieldByField) {
    Tuning t;
    t.level = 12;
    t.score = -40;
    // Above the largest signed 32-bit value, so the round trip shows that the top bit survives.
    t.mask = 0xFFFFFFF0u;
    t.speed = 1.5f;
    t.title = "fast";
    // Set to true so that reading false back proves the member was skipped and kept its default.
    t.flag = true;
    PrefStoreExtend::Save("tune", t);
    EXPECT_EQ(Store().GetInt("tune.level"), 12);
    EXPECT_EQ(Store().GetString("tune.title"), "fast");
    EXPECT_FALSE(Store().HasKey("tune.flag"));
    EXPECT_FALSE(Store().HasKey("tune.note")) << "an absent text stores nothing";

    const Tuning back = PrefStoreExtend::GetValue<Tuning>("tune");
    EXPECT_EQ(back.level, 12);
    EXPECT_EQ(back.score, -40);
    EXPECT_EQ(back.mask, 0xFFFFFFF0u);
    EXPECT_EQ(back.speed, 1.5f);
    EXPECT_EQ(back.title, "fast");
    EXPECT_FALSE(back.note.has_value());
    EXPECT_FALSE(back.flag);

    // The limit is 32 bits although the member has 64: 5,000,000,000 is beyond even the unsigned
    // maximum of 4,294,967,295.
    t.score = 5'000'000'000;  // does not fit: the old value stays
    PrefStoreExtend::Save("tune", t);
    EXPECT_EQ(PrefStoreExtend::GetValue<Tuning>("tune").score, -40);

    // Del needs the type because the keys to remove are derived from its member names.
    PrefStoreExtend::Del<Tuning>("tune");
    EXPECT_FALSE(Store().HasKey("tune.level"));
    EXPECT_FALSE(Store().HasKey("tune.title"));
}

TEST_F(LocalSettingsTest, PrefStoreExtendStoresListsWithTheirCount) {
    PrefStoreExtend::SaveList<int32_t>("levels", {3, 1, 4});
    // The bare key holds the count and each element sits under the key plus its zero-based index,
    // so "levels2" is the third element, 4.
    EXPECT_EQ(Store().GetInt("levels"), 3);
    EXPECT_EQ(Store().GetInt("levels2"), 4);
    EXPECT_EQ(PrefStoreExtend::GetValueList<int32_t>("levels"), (std::vector<int32_t>{3, 1, 4}));
    EXPECT_TRUE(PrefStoreExtend::GetValueList<std::string>("nothing").empty());
    EXPECT_FALSE(PrefStoreExtend::SetValue("flag", true)) << "bools are not a stored kind";
}

}  // namespace
}  // namespace persistence_test
