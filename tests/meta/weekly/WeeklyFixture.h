// A driven clock over a scratch save folder and preference store, for the weekly features' rules.
#pragma once

#include "config/NumericManager.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "shell/managers/Timer.h"
#include "tests/shell/boot/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// Runs each test against process-wide singletons pointed at temporary storage, with time read from
// a member the test may reassign. SetUp remembers the data folder and the two config tables before
// a test can change them, and TearDown puts them back. A derived SetUp must call this one first,
// or its own table would be saved as the original.
class WeeklyClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::SetEchoToStderr(false);
        m_previousData = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_data.Path());
        DataManager::Instance().GetProfile() = PlayerProfile{};
        ASSERT_TRUE(PrefStore::Instance().Open(m_settings.Path()));
        Timer::ResetForTests();
        // Captures this, not a copy of the time, so assigning m_now moves the clock from the next
        // read on.
        Timer::SetNowSource([this] { return m_now; });
        m_savedTasks = NumericManager::Instance().mWeeklyTaskList;
        m_savedChests = NumericManager::Instance().mChestPoolDict;
    }
    void TearDown() override {
        NumericManager::Instance().mWeeklyTaskList = m_savedTasks;
        NumericManager::Instance().mChestPoolDict = m_savedChests;
        Timer::ResetForTests();
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().SetDataFolder(m_previousData);
        PrefStore::Instance().Close();
        DebugLog::SetEchoToStderr(true);
    }

    // Omitted time parts give local midnight: At(2026, 12, 7) is the first instant of that Monday.
    static nrbf::DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return nrbf::DateTime::FromParts(y, mo, d, h, mi, s, nrbf::DateTimeKind::Local);
    }
    void SetLevel(int level) { DataManager::Instance().GetProfile().level = level; }

    // Its week runs from Monday 30 November to Sunday 6 December.
    nrbf::DateTime m_now = At(2026, 12, 2, 10);  // a Wednesday

private:
    shelltest::TempFolder m_data, m_settings;
    std::filesystem::path m_previousData;
    std::vector<WeeklyTaskItem> m_savedTasks;
    std::map<int, ChestPoolItem> m_savedChests;
};
