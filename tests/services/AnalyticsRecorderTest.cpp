#include "persistence/DataManager.h"
#include "services/AnalyticsRecorder.h"
#include "tests/services/ServicesTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using servicestest::LogLines;
using servicestest::ReadLines;
using servicestest::ReadRecords;
using servicestest::TempFolder;

TEST(AnalyticsRecorder, AppendsOneLineACallWithItsFieldsBetweenTheNameAndTheTime) {
    TempFolder folder;
    {
        std::ofstream(folder.Path() / "analytics.jsonl") << "{\"from\":\"an earlier run\"}\n";
    }
    AnalyticsRecorder recorder;
    recorder.SetFolder(folder.Path());
    ASSERT_TRUE(recorder.Write("engine", "event", "level3", {{"params", {{"label", "-begin"}}}}));
    ASSERT_TRUE(recorder.Write("talkingdata", "call", "pause"));

    const std::vector<std::string> lines = ReadLines(folder.Path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"from\":\"an earlier run\"}") << "an earlier run's lines stay";
    EXPECT_THAT(lines[1], ::testing::MatchesRegex(std::string("\\{\"service\":\"engine\",\"kind\":\"event\",\"name\":\"level3\","
                                                              "\"params\":\\{\"label\":\"-begin\"\\},\"time\":\"") +
                                                  servicestest::kTimePattern + "\"\\}"));
    EXPECT_THAT(lines[2], ::testing::StartsWith("{\"service\":\"talkingdata\",\"kind\":\"call\",\"name\":\"pause\",\"time\":"));
}

TEST(AnalyticsRecorder, WritesIntoTheSaveStoresDataFolderUnlessGivenOne) {
    TempFolder data, own;
    const std::filesystem::path previous = DataManager::Instance().DataFolder();
    DataManager::Instance().SetDataFolder(data.Path());
    AnalyticsRecorder recorder;
    EXPECT_EQ(recorder.FilePath(), data.Path() / "analytics.jsonl");
    recorder.Write("engine", "event", "a");
    recorder.SetFolder(own.Path());
    recorder.Write("engine", "event", "b");
    DataManager::Instance().SetDataFolder(previous);

    EXPECT_EQ(ReadRecords(data.Path() / "analytics.jsonl"), (std::vector<nlohmann::json>{
                                                                {{"service", "engine"}, {"kind", "event"}, {"name", "a"}}}));
    EXPECT_EQ(ReadRecords(own.Path() / "analytics.jsonl"), (std::vector<nlohmann::json>{
                                                               {{"service", "engine"}, {"kind", "event"}, {"name", "b"}}}));
}

TEST(AnalyticsRecorder, ABrokenByteInANameCostsTheByteNotTheLine) {
    TempFolder folder;
    AnalyticsRecorder recorder;
    recorder.SetFolder(folder.Path());
    EXPECT_TRUE(recorder.Write("engine", "event", "level\xff", {{"params", {{"label", "ok\xc3"}}}}));
    const std::vector<nlohmann::json> records = ReadRecords(folder.Path() / "analytics.jsonl");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["name"], "level\xef\xbf\xbd");
    EXPECT_EQ(records[0]["params"]["label"], "ok\xef\xbf\xbd");
}

// A write that fails returns false, logs once however often it is tried, and the file works again as
// soon as the fault is gone.
TEST(AnalyticsRecorder, AWriteErrorIsLoggedOnceAndWritingResumesWhenItClears) {
    struct Case {
        const char* what;
        std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)> breakIt;  // the folder to use
        std::function<void(const std::filesystem::path&)> repair;
    };
    const std::vector<Case> cases = {
        {"a folder where the file goes",
         [](const std::filesystem::path& dir) {
             std::filesystem::create_directory(dir / "analytics.jsonl");
             return dir;
         },
         [](const std::filesystem::path& dir) { std::filesystem::remove(dir / "analytics.jsonl"); }},
        {"a full disk",
         [](const std::filesystem::path& dir) -> std::optional<std::filesystem::path> {
             if (!std::filesystem::exists("/dev/full")) return std::nullopt;
             std::filesystem::create_symlink("/dev/full", dir / "analytics.jsonl");
             return dir;
         },
         [](const std::filesystem::path& dir) { std::filesystem::remove(dir / "analytics.jsonl"); }},
        {"a folder that is not there",
         [](const std::filesystem::path& dir) { return dir / "gone"; },
         [](const std::filesystem::path& dir) { std::filesystem::create_directory(dir / "gone"); }},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const std::optional<std::filesystem::path> folder = c.breakIt(dir.Path());
        if (!folder) continue;  // this machine cannot make the fault
        AnalyticsRecorder recorder;
        recorder.SetFolder(*folder);
        LogLines log;
        EXPECT_FALSE(recorder.Write("engine", "event", "one")) << c.what;
        EXPECT_FALSE(recorder.Write("engine", "event", "two")) << c.what;
        EXPECT_FALSE(recorder.Write("talkingdata", "call", "pause")) << c.what;
        EXPECT_EQ(log.Errors(), 1) << c.what;
        EXPECT_EQ(log.Count("cannot write " + (*folder / "analytics.jsonl").string()), 1) << c.what;

        c.repair(dir.Path());
        EXPECT_TRUE(recorder.Write("engine", "event", "three")) << c.what;
        EXPECT_EQ(log.Count("writing " + (*folder / "analytics.jsonl").string() + " again"), 1) << c.what;
        const std::vector<nlohmann::json> records = ReadRecords(*folder / "analytics.jsonl");
        ASSERT_EQ(records.size(), 1u) << c.what;
        EXPECT_EQ(records[0]["name"], "three") << c.what;
    }
}

// Sets the process's time zone for as long as it lives.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (m_old) ::setenv("TZ", m_old->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> m_old;
};

TEST(AnalyticsRecorder, TheTimeIsLocalWithMillisecondsAndTheOffsetInHoursAndMinutes) {
    using namespace std::chrono;
    const auto instant = [](year_month_day day, hours h, minutes m, seconds s, milliseconds ms) {
        return system_clock::time_point(sys_days(day) + h + m + s + ms);
    };
    struct Case {
        const char* zone;
        system_clock::time_point when;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"UTC", instant(2024y / 1 / 15, 12h, 34min, 56s, 789ms), "2024-01-15T12:34:56.789+00:00"},
        {"Asia/Kolkata", instant(2024y / 1 / 15, 12h, 34min, 56s, 5ms), "2024-01-15T18:04:56.005+05:30"},
        // Behind UTC by a half hour: the minutes of the offset keep their sign off.
        {"America/St_Johns", instant(2024y / 1 / 15, 12h, 34min, 56s, 0ms), "2024-01-15T09:04:56.000-03:30"},
        {"Europe/Berlin", instant(2024y / 7 / 1, 23h, 30min, 0s, 999ms), "2024-07-02T01:30:00.999+02:00"},
        // Before 1970 the milliseconds still count up from the second below.
        {"UTC", instant(1969y / 12 / 31, 23h, 59min, 59s, 500ms), "1969-12-31T23:59:59.500+00:00"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(AnalyticsRecorder::LocalTimeText(c.when), c.text) << c.zone;
    }
}

}  // namespace
