// The save thread: the frame hands its file over and goes on while the disk works; quitting and
// going to the background wait for what was handed over; DeleteAll cannot be outrun by a write that
// was queued or already under way.
#include "persistence/DataManager.h"
#include "persistence/SaveFile.h"
#include "tests/persistence/PersistenceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace persistence_test {
namespace {

using namespace std::chrono_literals;

// A disk that holds every write until it is opened (or a few seconds have passed, so a broken test
// fails instead of hanging), then writes for real. It counts what it was asked to write.
class GatedDisk {
public:
    SaveWriter::WriteFn Writer() {
        return [this](const std::filesystem::path& file, std::span<const uint8_t> bytes) {
            {
                std::unique_lock lock(m_mutex);
                ++m_entered;
                m_changed.notify_all();
                m_changed.wait_for(lock, 5s, [this] { return m_open; });
            }
            std::string error = SaveFile::WriteAtomic(file, bytes);
            std::lock_guard lock(m_mutex);
            m_written.push_back(file.filename().string());
            m_changed.notify_all();
            return error;
        };
    }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // True once a write is waiting at the gate.
    bool WaitForAWrite() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [this] { return m_entered > 0; });
    }
    std::vector<std::string> Written() {
        std::lock_guard lock(m_mutex);
        return m_written;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_entered = 0;
    std::vector<std::string> m_written;
};

class SaveThreadTest : public ::testing::Test {
protected:
    int32_t CoinsOnDisk() {
        const nrbf::Result<PlayerProfile> p = nrbf::ReadRecord<PlayerProfile>(ReadBytes(folder / "profile.dat"));
        if (!p) ADD_FAILURE() << p.ErrorMessage();
        return p ? p.Value().coins : -1;
    }
    std::vector<std::string> FilesLeft() {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) left.push_back(entry.path().filename());
        return left;
    }
    TempFolder folder;
    GatedDisk disk;
    DataManager dm{folder.Path()};
};

TEST_F(SaveThreadTest, TheFrameDoesNotWaitForTheDisk) {
    dm.SetFileWriter(disk.Writer());
    PlayerProfile& p = dm.GetProfile();
    p.coins = 42;
    dm.SaveProfile(p);
    dm.Tick(0.5f);  // hands profile.dat over; the disk holds it
    ASSERT_TRUE(disk.WaitForAWrite()) << "the profile never reached the save thread";
    EXPECT_TRUE(disk.Written().empty()) << "the frame came back before the disk let the write through";
    EXPECT_TRUE(dm.QueuedFiles().empty());
    disk.Open();
    dm.WaitForWrites();
    EXPECT_EQ(disk.Written(), std::vector<std::string>{"profile.dat"});
    EXPECT_EQ(CoinsOnDisk(), 42);
}

// Quitting, or going to the background, right after a save: whatever stage the save had reached, it
// is on the disk when FlushAll returns, and a newer state is never overwritten by an older one.
struct QuitCase {
    const char* name;
    bool handedOver;  // the frame had given the older state to the save thread
    bool savedAgain;  // and the game saved a newer state after that
};

class SaveBeforeQuit : public SaveThreadTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(SaveBeforeQuit, IsOnTheDiskWhenFlushAllReturns) {
    const QuitCase& c = GetParam();
    dm.SetFileWriter(disk.Writer());
    PlayerProfile& p = dm.GetProfile();
    p.coins = 1;
    dm.SaveProfile(p);
    if (c.handedOver) {
        dm.Tick(0.5f);
        ASSERT_TRUE(disk.WaitForAWrite());
    }
    if (c.savedAgain) {
        p.coins = 2;
        dm.SaveProfile(p);
    }
    // The disk is slow: it lets the writes through only after the quit began.
    std::thread slowDisk([this] {
        std::this_thread::sleep_for(50ms);
        disk.Open();
    });
    const bool flushed = dm.FlushAll();
    slowDisk.join();
    EXPECT_TRUE(flushed);
    EXPECT_EQ(CoinsOnDisk(), c.savedAgain ? 2 : 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "profile.dat.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Stages, SaveBeforeQuit,
                         ::testing::Values(QuitCase{"StillQueued", false, false},
                                           QuitCase{"WithTheSaveThread", true, false},
                                           QuitCase{"WithTheSaveThreadAndSavedAgain", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveThreadTest, DeleteAllWaitsForTheWriteUnderWayAndDropsTheWaitingOnes) {
    dm.SetFileWriter(disk.Writer());
    dm.SaveCalendar(dm.GetCalendar());
    dm.SaveProfile(dm.GetProfile());
    dm.Tick(0.5f);  // calendar.dat goes to the disk and waits at the gate
    ASSERT_TRUE(disk.WaitForAWrite());
    dm.Tick(0.016f);  // profile.dat is handed over behind it
    dm.SaveGameProps(6, {{101, 1}});  // and one is still in the queue

    std::thread slowDisk([this] {
        std::this_thread::sleep_for(50ms);
        disk.Open();
    });
    dm.DeleteAll();
    slowDisk.join();
    EXPECT_EQ(disk.Written(), std::vector<std::string>{"calendar.dat"}) << "only the write under way may finish";
    EXPECT_TRUE(FilesLeft().empty()) << FilesLeft().front() << " came back after DeleteAll";

    // Nothing of before comes later either: not with the frames, not at quit, not when the store goes.
    for (int frame = 0; frame < 60; ++frame) dm.Tick(0.05f);
    EXPECT_TRUE(dm.FlushAll());
    EXPECT_TRUE(FilesLeft().empty()) << FilesLeft().front();
}

// The same race on the real disk, many times over, with the frame's write started just before.
TEST_F(SaveThreadTest, NoFileOutlivesDeleteAllOnTheRealDisk) {
    PlayerProfile& p = dm.GetProfile();
    for (int round = 0; round < 200; ++round) {
        p.coins = round;
        dm.SaveProfile(p);
        dm.SaveCalendar(dm.GetCalendar());
        dm.Tick(0.5f);
        dm.Tick(0.016f);
        dm.DeleteAll();
        dm.WaitForWrites();
        ASSERT_TRUE(FilesLeft().empty()) << "round " << round << ": " << FilesLeft().front();
    }
}

TEST_F(SaveThreadTest, AFailedWriteOnTheSaveThreadIsLogged) {
    LogCapture log;
    std::atomic<int> calls = 0;
    dm.SetFileWriter([&calls](const std::filesystem::path&, std::span<const uint8_t>) {
        ++calls;
        return std::string("no space left on device");
    });
    dm.SaveProfile(dm.GetProfile());
    dm.Tick(0.5f);
    dm.WaitForWrites();
    EXPECT_TRUE(log.Has("[DataManager] error: error saving profile.dat: no space left on device"));
    EXPECT_FALSE(std::filesystem::exists(folder / "profile.dat"));
    for (int frame = 0; frame < 60; ++frame) dm.Tick(0.05f);
    dm.WaitForWrites();
    EXPECT_EQ(calls.load(), 1) << "a failed write is not retried";
}

TEST_F(SaveThreadTest, AStoreThatGoesFinishesWhatItHandedOver) {
    {
        DataManager store(folder.Path());
        store.SetFileWriter(disk.Writer());
        PlayerProfile& p = store.GetProfile();
        p.coins = 7;
        store.SaveProfile(p);
        store.Tick(0.5f);
        ASSERT_TRUE(disk.WaitForAWrite());
        disk.Open();
    }
    EXPECT_EQ(CoinsOnDisk(), 7);
}

}  // namespace
}  // namespace persistence_test
