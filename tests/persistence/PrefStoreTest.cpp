// The preference store: typed values that persist at once, defaults without writing, reads of the wrong
// type, texts that look like SQL, and damaged database files that must not keep the game from starting.
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "tests/persistence/PersistenceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace persistence_test {
namespace {

// Exercises the preference store against real SQLite files in a scratch folder. This fixture opens
// a store before each test body; values go in through one store object and are often read back
// through a second one on the same folder, so the check covers the file and not just the first
// object's memory. Damaged files must be moved aside and replaced by a fresh database, while sound
// files that cannot be opened or written must stay where they are and the store must carry on in
// memory. Many reads pass a default that differs from the stored value, so a lost value cannot
// pass for a kept one.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.Open(folder.Path())); }

    // The broken-file copies moved aside in the folder.
    std::vector<std::filesystem::path> MovedAside() const {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 matches only at the start of the name, so this is a prefix
            // test. The -wal and -shm companions are left out so that one moved database counts as
            // one copy even when its side files moved with it.
            if (name.rfind("preferences.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                out.push_back(entry.path());
            }
        }
        return out;
    }

    // Declared before the store: members are destroyed in reverse order, so the store goes away
    // before the folder is deleted.
    TempFolder folder;
    PrefStore store;
};

TEST_F(PrefStoreTest, MissingKeysGiveTheDefaultAndWriteNothing) {
    EXPECT_EQ(store.GetInt("Missing", 42), 42);
    EXPECT_EQ(store.GetFloat("Missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("Missing", "fallback"), "fallback");
    // Asked after the three reads above, so it also shows that handing out a default did not
    // create the key.
    EXPECT_FALSE(store.HasKey("Missing"));
}

TEST_F(PrefStoreTest, ValuesSurviveReopeningWithoutAClose) {
    store.SetInt("Coins", -7);
    store.SetInt("Big", std::numeric_limits<int>::max());
    store.SetFloat("Volume", 0.7f);
    store.SetString("Name", "测试玩家");
    store.SetString("Empty", "");
    store.SetInt("Coins", 12);  // overwrite
    EXPECT_TRUE(std::filesystem::exists(folder / "preferences.db-wal")) << "commits go to the write-ahead log";

    // A second connection sees the committed values while the first is still open, as a restarted game
    // would after a crash.
    PrefStore other;
    // `store` is still open here, so the values have to come from what it committed and not from
    // anything done on closing.
    ASSERT_TRUE(other.Open(folder.Path()));
    EXPECT_EQ(other.GetInt("Coins"), 12);
    EXPECT_EQ(other.GetInt("Big"), std::numeric_limits<int>::max());
    // Exact comparison is intended: 0.7f has no exact binary form, but a double holds each float
    // value unchanged, so storing it as an SQLite REAL loses nothing.
    EXPECT_EQ(other.GetFloat("Volume"), 0.7f);
    EXPECT_EQ(other.GetString("Name"), "测试玩家");
    // An empty text is a stored value. If it were treated as missing, the next read would give
    // "default" instead of "".
    EXPECT_TRUE(other.HasKey("Empty"));
    EXPECT_EQ(other.GetString("Empty", "default"), "");
}

TEST_F(PrefStoreTest, KeysAndValuesAreDataNeverSql) {
    // Pasted into a statement, the quote would end the literal and the rest would run as a command
    // that drops the table. Used as both key and value, it has to come back unchanged, and "Other"
    // must still be readable afterwards.
    const std::string nasty = "x'); DROP TABLE prefs; --";
    store.SetString(nasty, nasty);
    // The length 3 is needed: built from the bare literal, the string would end at the NUL and
    // hold just "a". The read below therefore catches a value cut off at the NUL on the way in or
    // out.
    store.SetString("Nick", std::string("a\0b", 3));
    store.SetInt("Other", 1);
    EXPECT_EQ(store.GetString(nasty), nasty);
    EXPECT_EQ(store.GetString("Nick"), std::string("a\0b", 3));
    EXPECT_EQ(store.GetInt("Other"), 1);
    store.SetString("", "empty key");
    EXPECT_EQ(store.GetString(""), "empty key");
}

TEST_F(PrefStoreTest, DeleteKeyAndDeleteAll) {
    store.SetInt("A", 1);
    store.SetInt("B", 2);
    store.DeleteKey("A");
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_EQ(store.GetInt("B"), 2);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("B"));
    store.SetInt("C", 3);  // still usable after clearing
    EXPECT_EQ(store.GetInt("C"), 3);
}

struct TypeMismatch {
    const char* name;
    // Stores a value under the key "K", the key that the reader below and the final HasKey check
    // use.
    std::function<void(PrefStore&)> write;
    // Reads "K" as another type and tells whether the default came back. The defaults differ from
    // what a conversion would give: 3.75 read as an integer must be -1, not 3, and the text "5"
    // must be -1, not 5.
    std::function<bool(PrefStore&)> readGivesDefault;
};

class PrefStoreTypeMismatch : public PrefStoreTest, public ::testing::WithParamInterface<TypeMismatch> {};

// A key holds one type; reading it as another gives the caller's default and leaves the value alone.
TEST_P(PrefStoreTypeMismatch, GivesTheDefaultAndKeepsTheValue) {
    // The write comes before the log capture, so the count below covers the reads alone. Reading
    // twice with one warning expected shows that a repeated mismatch does not fill the log.
    GetParam().write(store);
    LogCapture log;
    EXPECT_TRUE(GetParam().readGivesDefault(store));
    EXPECT_TRUE(GetParam().readGivesDefault(store));
    EXPECT_EQ(log.Count("the default is used"), 1) << "one warning per key and type";
    EXPECT_TRUE(store.HasKey("K"));
}

// The last argument names each case after its `name` field. GoogleTest accepts only letters,
// digits and underscores there, and the names must differ within the suite.
INSTANTIATE_TEST_SUITE_P(
    Types, PrefStoreTypeMismatch,
    ::testing::Values(
        TypeMismatch{"FloatAsInt", [](PrefStore& s) { s.SetFloat("K", 3.75f); }, [](PrefStore& s) { return s.GetInt("K", -1) == -1; }},
        TypeMismatch{"TextAsInt", [](PrefStore& s) { s.SetString("K", "5"); }, [](PrefStore& s) { return s.GetInt("K", -1) == -1; }},
        TypeMismatch{"IntAsFloat", [](PrefStore& s) { s.SetInt("K", 3); }, [](PrefStore& s) { return s.GetFloat("K", -1.f) == -1.f; }},
        TypeMismatch{"TextAsFloat", [](PrefStore& s) { s.SetString("K", "1.5"); }, [](PrefStore& s) { return s.GetFloat("K", -1.f) == -1.f; }},
        TypeMismatch{"IntAsText", [](PrefStore& s) { s.SetInt("K", 3); }, [](PrefStore& s) { return s.GetString("K", "d") == "d"; }},
        TypeMismatch{"FloatAsText", [](PrefStore& s) { s.SetFloat("K", 1.5f); }, [](PrefStore& s) { return s.GetString("K", "d") == "d"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreTest, RewritingWithAnotherTypeChangesTheType) {
    store.SetString("K", "text");
    store.SetInt("K", 9);
    EXPECT_EQ(store.GetInt("K"), 9);
    // The earlier "text" must be gone, not kept beside the number: the key now holds an integer,
    // so reading it as text falls back to "d".
    EXPECT_EQ(store.GetString("K", "d"), "d");
}

TEST_F(PrefStoreTest, NaNIsRefusedAndTheOldValueStays) {
    store.SetFloat("Speed", 1.25f);
    LogCapture log;
    // SQLite turns a bound NaN into NULL, which would lose the old 1.25. The write has to be
    // refused as a whole, with a log line, for the previous value to survive.
    store.SetFloat("Speed", std::nanf(""));
    EXPECT_TRUE(log.Has("NaN is not stored"));
    EXPECT_EQ(store.GetFloat("Speed"), 1.25f);
}

TEST_F(PrefStoreTest, AWideIntegerWrittenByAnotherToolGivesTheDefault) {
    store.Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "preferences.db").c_str(), &db), SQLITE_OK);
    // 5000000000 is above the int limit of 2147483647. Cut to 32 bits it would read as 705032704,
    // so the 7 expected below shows that the range is checked and the number is not truncated.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('Wide', 5000000000)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(store.Open(folder.Path()));
    EXPECT_EQ(store.GetInt("Wide", 7), 7);
}

struct BadDatabase {
    const char* name;
    // Creates the bad entry at the given path. The path must be free, because mkfifo and
    // create_symlink fail on an existing name.
    std::function<void(const std::filesystem::path&)> make;
};

class PrefStoreBadDatabase : public PrefStoreTest, public ::testing::WithParamInterface<BadDatabase> {};

TEST_P(PrefStoreBadDatabase, IsMovedAsideAndAFreshOneIsUsed) {
    // SetUp has already made a sound database at this path, so it is closed and removed before the
    // bad entry takes its place.
    store.Close();
    const auto file = folder / "preferences.db";
    std::filesystem::remove(file);
    GetParam().make(file);
    // Taken before the store sees the entry. The description includes the inode, so the comparison
    // after the move also tells a rename from a copy with the same bytes.
    const std::string original = DescribeEntry(file);

    LogCapture log;
    PrefStore fresh;
    EXPECT_TRUE(fresh.Open(folder.Path()));
    EXPECT_FALSE(fresh.IsInMemory());
    EXPECT_TRUE(log.Has("moved it to")) << (log.Lines().empty() ? "no log" : log.Lines().front());

    const auto aside = MovedAside();
    // A fatal check, because front() on an empty vector is undefined.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(DescribeEntry(aside.front()), original) << "the broken file is kept as it was";

    // Stores 0 and later reads with default 1, so the second store must really find the value in
    // the fresh file. That second opening also shows that the replacement is accepted as sound.
    fresh.SetInt("Music", 0);
    PrefStore again;
    ASSERT_TRUE(again.Open(folder.Path()));
    EXPECT_EQ(again.GetInt("Music", 1), 0);
    EXPECT_EQ(MovedAside().size(), 1u) << "the fresh database is not moved aside again";
}

// The truncated header passes its length, 18, because the text holds a NUL; without it the file
// would end after "SQLite format 3". The count takes in the literal's own closing NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefStoreBadDatabase,
    ::testing::Values(
        BadDatabase{"NotADatabase", [](const auto& f) { WriteText(f, "this is not a database, just some text that is long enough"); }},
        BadDatabase{"TruncatedHeader", [](const auto& f) { WriteText(f, std::string("SQLite format 3\0\x10", 18)); }},
        BadDatabase{"ForeignSchema",
                    [](const auto& f) {
                        sqlite3* db = nullptr;
                        sqlite3_open(f.c_str(), &db);
                        // This file is valid SQLite and has a table called prefs, but with one
                        // column instead of a key and a value. SQLite alone raises no error on
                        // opening it, so the table's layout has to be checked as well.
                        sqlite3_exec(db, "CREATE TABLE prefs (a INTEGER); INSERT INTO prefs VALUES (1)", nullptr, nullptr, nullptr);
                        sqlite3_close(db);
                    }},
        // SQLite itself would wait forever on the one and write into nothing through the other.
        BadDatabase{"AFifo", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
        BadDatabase{"ALinkToDevZero", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A sound database that this run may not open or write is not damaged: it must keep every value
// (the install id above all) and never be moved; the game runs on what it could read, in memory.
struct KeptDatabase {
    const char* name;
    // Called once the database holds its values and is no longer in use by the store that wrote
    // them; it takes away access without touching the content.
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& file)> restrict;
    bool readsStoredValues;  // whether the run can still read what the file holds
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, the
// struct would be shown as a dump of its bytes.
void PrintTo(const KeptDatabase& c, std::ostream* os) { *os << c.name; }

// Does not build on PrefStoreTest, since the store must first be opened after access has been
// restricted. The test uses the shared instance because LocalSettings reads through it, so
// TearDown has to close it; that also runs after a skip or a fatal failure, and keeps one case's
// state out of the next.
class PrefStoreKeptDatabase : public ::testing::TestWithParam<KeptDatabase> {
protected:
    void TearDown() override {
        PrefStore::Instance().Close();
        LocalSettings::ForgetCachedABGroup();
    }
    TempFolder folder;
};

TEST_P(PrefStoreKeptDatabase, KeepsItsDataAndRunsInMemory) {
    const KeptDatabase& c = GetParam();
    const auto file = folder / "preferences.db";
    std::string ticket;
    {
        PrefStore store;
        ASSERT_TRUE(store.Open(folder.Path()));
        store.SetInt("Music", 0);
        store.SetString(LocalSettings::KEY_TICKET_ID, "ticket-of-this-install");
    }
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);  // any user may work in it
    // Must follow the line that opens the folder to all users: in the read-only folder case the
    // other order would give the write permission back.
    c.restrict(folder.Path(), file);
    // Described before privileges are dropped, and again after they are restored, so both
    // descriptions are made with the same rights. As root, the bytes of the unreadable file are
    // compared too.
    const std::string before = DescribeEntry(file);

    // Held in an optional so that reset() can restore the user before the end of the test. It is
    // built in place because the class cannot be copied or moved.
    std::optional<ScopedUnprivileged> player(std::in_place);
    if (!player->Active()) GTEST_SKIP() << "running as root and cannot switch to an unprivileged user";
    LogCapture log;
    PrefStore& store = PrefStore::Instance();
    EXPECT_FALSE(store.Open(folder.Path()));
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_TRUE(log.Has("is kept as it is")) << (log.Lines().empty() ? "no log" : log.Lines().back());
    EXPECT_TRUE(log.Has(file.string()));
    EXPECT_FALSE(log.Has("moved it to"));
    // Music was stored as 0 and is read with default 1, so 0 means the file's values were carried
    // into memory and 1 means they could not be read.
    if (c.readsStoredValues) {
        EXPECT_EQ(store.GetInt("Music", 1), 0);
        EXPECT_EQ(LocalSettings::TicketId(), "ticket-of-this-install");
    } else {
        EXPECT_EQ(store.GetInt("Music", 1), 1);
    }
    // Changes live for the run.
    store.SetInt("Music", 7);
    EXPECT_EQ(store.GetInt("Music"), 7);
    store.Close();
    // The original user has to be back before the file is described and its permissions are
    // changed, since the unprivileged user may do neither.
    player.reset();

    EXPECT_EQ(DescribeEntry(file), before) << "changed or replaced";
    EXPECT_TRUE(AsideCopies(folder.Path(), "preferences.db").empty());
    // Once the permissions are back, every value is there.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    PrefStore again;
    ASSERT_TRUE(again.Open(folder.Path()));
    // Still 0: the 7 set during the restricted run lived in memory and must not have reached the
    // file.
    EXPECT_EQ(again.GetInt("Music", 1), 0);
    EXPECT_EQ(again.GetString(LocalSettings::KEY_TICKET_ID), "ticket-of-this-install");
}

INSTANTIATE_TEST_SUITE_P(
    Permissions, PrefStoreKeptDatabase,
    ::testing::Values(
        KeptDatabase{"UnreadableFile",
                     [](const auto&, const auto& file) { std::filesystem::permissions(file, std::filesystem::perms::none); },
                     false},
        KeptDatabase{"ReadOnlyFile",
                     [](const auto&, const auto& file) {
                         // permissions() replaces the whole mode by default, so write access is
                         // gone for all. Read access is given to others too, because the
                         // unprivileged user is not the file's owner when the tests run as root.
                         std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read |
                                                                std::filesystem::perms::others_read);
                     },
                     true},
        KeptDatabase{"ReadOnlyFolder",
                     [](const auto& folder, const auto& file) {
                         // The file itself is writable by everyone here, so the folder is the only
                         // obstacle: the database opens, but SQLite cannot create its -wal and
                         // -shm files beside it.
                         std::filesystem::permissions(file, std::filesystem::perms::all);
                         std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::owner_exec |
                                                                  std::filesystem::perms::group_read |
                                                                  std::filesystem::perms::group_exec |
                                                                  std::filesystem::perms::others_read |
                                                                  std::filesystem::perms::others_exec);
                     },
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreTest, AWriteTheFileRefusesMidRunIsKeptInMemory) {
    store.SetInt("Music", 0);
    store.SetString("Nick", "Ann");
    // Another process takes the database for itself.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "preferences.db").c_str(), &other), SQLITE_OK);
    // Holds the write lock until the ROLLBACK below. In write-ahead mode other connections can
    // still read, but a write from `store` cannot get through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    store.SetInt("Music", 3);
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_TRUE(log.Has("cannot write " + (folder / "preferences.db").string())) << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_EQ(store.GetInt("Music"), 3);
    // Nick was not part of the failed write, so this shows that the switch to memory takes along
    // all earlier values and not just the key being set.
    EXPECT_EQ(store.GetString("Nick"), "Ann") << "what was read before carries on";
    // The lock must be released before `next` opens the file, or that store would meet the same
    // obstacle.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    PrefStore next;
    ASSERT_TRUE(next.Open(folder.Path()));
    EXPECT_EQ(next.GetInt("Music", 1), 0) << "the file keeps its last committed state";
    EXPECT_EQ(next.GetString("Nick"), "Ann");
    EXPECT_TRUE(MovedAside().empty());
}

TEST(PrefStore, AFolderThatCannotBeMadeFallsBackToMemory) {
    TempFolder folder;
    // A regular file holds the name, so no folder can be created there, whatever the user's
    // rights; this works for root too.
    WriteText(folder / "occupied", "a file where the folder should be");
    LogCapture log;
    PrefStore store;
    EXPECT_FALSE(store.Open(folder / "occupied"));
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_TRUE(log.Has("kept for this run only"));
    store.SetString("Nick", "Ann");
    EXPECT_EQ(store.GetString("Nick"), "Ann");
}

TEST(PrefStore, AStoreNeverOpenedGivesDefaults) {
    PrefStore store;
    LogCapture log;
    store.SetInt("K", 1);
    EXPECT_EQ(store.GetInt("K", 5), 5);
    EXPECT_FALSE(store.HasKey("K"));
    // One warning for three calls: the set, the read and the HasKey. The set value is dropped, not
    // kept for a later Open, which is why the read gives 5.
    EXPECT_EQ(log.Count("before the preference store was opened"), 1);
}

}  // namespace
}  // namespace persistence_test
