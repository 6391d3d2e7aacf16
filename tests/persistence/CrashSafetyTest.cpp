// A game killed while it writes its profile must find a whole profile at the next start: a child
// process saves the profile in a loop and is killed at random moments; after each kill the file must
// read back as one complete profile that the child wrote, whether the child writes on its own thread
// (FlushAll, as when quitting) or through the save thread of the frame's flush.
#include "persistence/DataManager.h"
#include "tests/persistence/PersistenceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace persistence_test {
namespace {

// Each save changes the length of the file too, so a torn write could not pass as a whole one.
std::string NameFor(int serial) { return "City_" + std::string(static_cast<size_t>(serial % 97), 'x') + std::to_string(serial); }

// Tells the parent through `ready` once its first save is on disk, so every kill lands in the loop
// (a slow machine could otherwise kill most children before they wrote anything).
[[noreturn]] void SaveForever(const std::filesystem::path& folder, int ready, bool onSaveThread) {
    DebugLog::SetEchoToStderr(false);
    DataManager dm(folder);
    PlayerProfile& p = dm.GetProfile();
    for (bool told = false;; told = true) {
        ++p.coins;
        p.level = p.coins;
        p.playerName = NameFor(p.coins);
        dm.SaveProfile(p);
        if (onSaveThread) {
            dm.Tick(DataManager::SaveInterval);  // handed over; the next frame goes on at once
            if (!told) dm.WaitForWrites();
        } else {
            dm.FlushAll();
        }
        if (!told) {
            const char byte = 1;
            (void)!write(ready, &byte, 1);
        }
    }
}

class CrashSafety : public ::testing::TestWithParam<bool> {};

TEST_P(CrashSafety, AKilledSaveLeavesAWholeProfile) {
    const bool onSaveThread = GetParam();
    TempFolder folder;
    {
        DataManager dm(folder.Path());
        PlayerProfile& p = dm.GetProfile();
        p.coins = 0;
        p.level = 0;
        p.playerName = NameFor(0);
        dm.SaveProfile(p);
        ASSERT_TRUE(dm.FlushAll());
    }

    std::mt19937 random(20270101);
    std::uniform_int_distribution<int> delayMicros(0, 10000);
    int lastCoins = 0;
    int advanced = 0;
    for (int round = 0; round < 200; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            close(ready[0]);
            SaveForever(folder.Path(), ready[1], onSaveThread);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the saver died before its first save in round " << round;
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself in round " << round;

        const auto bytes = ReadBytes(folder / "profile.dat");
        const nrbf::Result<PlayerProfile> saved = nrbf::ReadRecord<PlayerProfile>(bytes);
        ASSERT_TRUE(saved) << "round " << round << ": " << saved.ErrorMessage();
        const PlayerProfile& p = saved.Value();
        ASSERT_EQ(p.level, p.coins) << "round " << round;
        ASSERT_EQ(p.playerName, NameFor(p.coins)) << "round " << round;
        ASSERT_GE(p.coins, lastCoins) << "round " << round << ": an older profile came back";
        advanced += p.coins > lastCoins ? 1 : 0;
        lastCoins = p.coins;
    }
    // The kills must have met a saver that was writing, or the test proves nothing.
    EXPECT_GT(advanced, 20);
    // A leftover temporary file is harmless: the next save truncates it.
    DataManager dm(folder.Path());
    EXPECT_EQ(dm.GetProfile().coins, lastCoins);
}

INSTANTIATE_TEST_SUITE_P(Writers, CrashSafety, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "SaveThread" : "FlushAll"); });

}  // namespace
}  // namespace persistence_test
