/*
 * Exercises the recorder that appends analytics calls to analytics.jsonl, one JSON object a line.
 * The tests point a recorder at a scratch folder, write, and read the file back: as raw text where
 * field order or the time matters, otherwise as parsed records with the time removed. Lines go to
 * disk at once unless batching is on; then they wait for a flush, a full batch or the recorder's
 * end, so those tests check that the file is absent before they check its content. Fault tests
 * also count log lines, since a lasting fault is to be logged once. The time text is checked
 * separately under chosen time zones.
 */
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
#include <thread>
#include <vector>

namespace {

using servicestest::LogLines;
using servicestest::ReadLines;
using servicestest::ReadRecords;
using servicestest::TempFolder;

TEST(AnalyticsRecorder, AppendsOneLineACallWithItsFieldsBetweenTheNameAndTheTime) {
    TempFolder folder;
    {
        // The temporary stream closes at the end of the statement, so this line is on disk before
        // the recorder opens the file.
        std::ofstream(folder.Path() / "analytics.jsonl") << "{\"from\":\"an earlier run\"}\n";
    }
    AnalyticsRecorder recorder;
    recorder.SetFolder(folder.Path());
    ASSERT_TRUE(recorder.Write("engine", "event", "level3", {{"params", {{"label", "-begin"}}}}));
    ASSERT_TRUE(recorder.Write("talkingdata", "call", "pause"));

    const std::vector<std::string> lines = ReadLines(folder.Path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"from\":\"an earlier run\"}") << "an earlier run's lines stay";
    // Compares the raw text because the order of the fields is under test: parsing into
    // nlohmann::json sorts the keys and would hide it.
    EXPECT_THAT(lines[1], ::testing::MatchesRegex(std::string("\\{\"service\":\"engine\",\"kind\":\"event\",\"name\":\"level3\","
                                                              "\"params\":\\{\"label\":\"-begin\"\\},\"time\":\"") +
                                                  servicestest::kTimePattern + "\"\\}"));
    // Without extra fields the time follows the name directly, with no empty "params" between
    // them.
    EXPECT_THAT(lines[2], ::testing::StartsWith("{\"service\":\"talkingdata\",\"kind\":\"call\",\"name\":\"pause\",\"time\":"));
}

TEST(AnalyticsRecorder, WritesIntoTheSaveStoresDataFolderUnlessGivenOne) {
    TempFolder data, own;
    // The data folder is shared by the process, so it is kept and put back before the checks,
    // which use the scratch paths themselves.
    const std::filesystem::path previous = DataManager::Instance().DataFolder();
    DataManager::Instance().SetDataFolder(data.Path());
    AnalyticsRecorder recorder;
    EXPECT_EQ(recorder.FilePath(), data.Path() / "analytics.jsonl");
    recorder.Write("engine", "event", "a");
    // From here on the recorder's own folder wins over the save store's. Line "a" stays where it
    // was written; only "b" goes to the new folder.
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
    // \xff can never occur in UTF-8, and \xc3 opens a two-byte character that is cut off here.
    // nlohmann's dump() throws on such text by default. Each bad byte must come out as U+FFFD, the
    // bytes EF BF BD, with the rest of the text unchanged.
    EXPECT_TRUE(recorder.Write("engine", "event", "level\xff", {{"params", {{"label", "ok\xc3"}}}}));
    const std::vector<nlohmann::json> records = ReadRecords(folder.Path() / "analytics.jsonl");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["name"], "level\xef\xbf\xbd");
    EXPECT_EQ(records[0]["params"]["label"], "ok\xef\xbf\xbd");
}

// A write that fails returns false, logs once however often it is tried, and the file works again as
// soon as the fault is gone.
TEST(AnalyticsRecorder, AWriteErrorIsLoggedOnceAndWritingResumesWhenItClears) {
    // A fault and its cure. breakIt returns the folder to give the recorder, which need not exist,
    // or nothing if the machine cannot produce the fault.
    struct Case {
        const char* what;
        std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)> breakIt;  // the folder to use
        std::function<void(const std::filesystem::path&)> repair;
    };
    const std::vector<Case> cases = {
        {"a folder where the file goes",
         [](const std::filesystem::path& dir) {
             // A directory with the file's name makes opening the file fail.
             std::filesystem::create_directory(dir / "analytics.jsonl");
             return dir;
         },
         [](const std::filesystem::path& dir) { std::filesystem::remove(dir / "analytics.jsonl"); }},
        {"a full disk",
         [](const std::filesystem::path& dir) -> std::optional<std::filesystem::path> {
             if (!std::filesystem::exists("/dev/full")) return std::nullopt;
             // On Linux /dev/full can be opened, but writes to it fail for lack of space, so this
             // case fails after the open and not at it. The repair removes the link, not the
             // device.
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
        // A new recorder for each case, so that "already logged" does not carry over from the
        // fault before.
        AnalyticsRecorder recorder;
        recorder.SetFolder(*folder);
        LogLines log;
        // Three failed writes, each returning false, must leave a single error that names the
        // file.
        EXPECT_FALSE(recorder.Write("engine", "event", "one")) << c.what;
        EXPECT_FALSE(recorder.Write("engine", "event", "two")) << c.what;
        EXPECT_FALSE(recorder.Write("talkingdata", "call", "pause")) << c.what;
        EXPECT_EQ(log.Errors(), 1) << c.what;
        EXPECT_EQ(log.Count("cannot write " + (*folder / "analytics.jsonl").string()), 1) << c.what;

        c.repair(dir.Path());
        // The same recorder must recover without being reset, and say so once in the log.
        EXPECT_TRUE(recorder.Write("engine", "event", "three")) << c.what;
        EXPECT_EQ(log.Count("writing " + (*folder / "analytics.jsonl").string() + " again"), 1) << c.what;
        const std::vector<nlohmann::json> records = ReadRecords(*folder / "analytics.jsonl");
        // Only "three" is in the file: the lines that failed are lost, not kept and written later.
        ASSERT_EQ(records.size(), 1u) << c.what;
        EXPECT_EQ(records[0]["name"], "three") << c.what;
    }
}

// A batching recorder keeps its lines off the disk until a flush, the line that fills the batch, or
// its end writes them, in the order they were written and each with the time of its call.
TEST(AnalyticsRecorder, HeldLinesReachTheFileInOrderOnFlushOnAFullBatchAndWhenTheRecorderGoes) {
    // The writers take the optional itself and not the recorder, so that the last one can destroy
    // it with reset().
    const std::vector<std::pair<const char*, std::function<void(std::optional<AnalyticsRecorder>&)>>> writers = {
        {"Flush", [](std::optional<AnalyticsRecorder>& r) { EXPECT_TRUE(r->Flush()); }},
        {"FlushAll", [](std::optional<AnalyticsRecorder>&) { AnalyticsRecorder::FlushAll(); }},
        {"batching turned off", [](std::optional<AnalyticsRecorder>& r) { r->SetBatching(false); }},
        {"the recorder going", [](std::optional<AnalyticsRecorder>& r) { r.reset(); }},
    };
    for (const auto& [what, write] : writers) {
        TempFolder folder;
        const std::filesystem::path file = folder.Path() / "analytics.jsonl";
        // Built in place, so the recorder need not be copied or moved into the optional.
        std::optional<AnalyticsRecorder> recorder(std::in_place);
        recorder->SetFolder(folder.Path());
        recorder->SetBatching(true);
        // This instant and the one taken after the writes enclose the time the lines should carry.
        const auto before = std::chrono::system_clock::now();
        EXPECT_TRUE(recorder->Write("engine", "event", "level1", {{"params", {{"label", "-begin"}}}})) << what;
        EXPECT_TRUE(recorder->Write("talkingdata", "call", "pause")) << what;
        const auto written = std::chrono::system_clock::now();
        EXPECT_FALSE(std::filesystem::exists(file)) << what << ": nothing is written yet";
        // Separates the flush from the writes by more than the millisecond the time text resolves;
        // otherwise a line stamped at the flush could pass for one stamped at the call.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        write(recorder);
        const std::vector<nlohmann::json> records = ReadRecords(file);
        ASSERT_EQ(records.size(), 2u) << what;
        EXPECT_EQ(records[0]["name"], "level1") << what;
        EXPECT_EQ(records[0]["params"]["label"], "-begin") << what;
        EXPECT_EQ(records[1]["name"], "pause") << what;
        const std::vector<std::string> lines = ReadLines(file);
        ASSERT_FALSE(lines.empty()) << what;
        const std::string time = nlohmann::json::parse(lines[0])["time"];
        // Comparing the texts works as comparing times because every part has a fixed width and
        // the largest unit comes first, as long as the zone's offset does not change in between.
        EXPECT_GE(time, AnalyticsRecorder::LocalTimeText(before)) << what << ": the time is the call's";
        EXPECT_LE(time, AnalyticsRecorder::LocalTimeText(written)) << what << ": the time is the call's, not the flush's";
        // The optional is empty in the case that destroyed the recorder, so there is nothing to
        // ask.
        if (recorder) { EXPECT_EQ(recorder->HeldLines(), 0u) << what; }
    }

    TempFolder folder;
    AnalyticsRecorder recorder;
    recorder.SetFolder(folder.Path());
    recorder.SetBatching(true);
    // Writes one line fewer than a batch: with a batch of 4 it would write e0, e1 and e2, and
    // "last" would be the fourth, which sends them all to disk without a Flush().
    for (size_t i = 0; i + 1 < AnalyticsRecorder::kBatchLines; ++i) recorder.Write("engine", "event", "e" + std::to_string(i));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "analytics.jsonl"));
    recorder.Write("engine", "event", "last");
    const std::vector<nlohmann::json> records = ReadRecords(folder.Path() / "analytics.jsonl");
    ASSERT_EQ(records.size(), AnalyticsRecorder::kBatchLines) << "the line that fills the batch writes it";
    EXPECT_EQ(records.front()["name"], "e0");
    EXPECT_EQ(records.back()["name"], "last");
}

// A held line keeps the file it was written for, and a batch that cannot be written is dropped with one
// log line, as single lines are.
TEST(AnalyticsRecorder, HeldLinesGoToTheirOwnFolderAndAFailedBatchLogsOnce) {
    TempFolder first, second;
    AnalyticsRecorder recorder;
    recorder.SetBatching(true);
    recorder.SetFolder(first.Path());
    recorder.Write("engine", "event", "one");
    // Changing the folder with lines held must neither move nor lose them. Going back to the first
    // folder afterwards checks that "one" and "three" share a file, in order, though "two" was
    // written between them.
    recorder.SetFolder(second.Path());
    recorder.Write("engine", "event", "two");
    recorder.SetFolder(first.Path());
    recorder.Write("engine", "event", "three");
    EXPECT_TRUE(recorder.Flush());
    auto names = [](const std::filesystem::path& file) {
        std::vector<std::string> out;
        for (const nlohmann::json& r : ReadRecords(file)) out.push_back(r["name"]);
        return out;
    };
    EXPECT_EQ(names(first.Path() / "analytics.jsonl"), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(names(second.Path() / "analytics.jsonl"), (std::vector<std::string>{"two"}));

    // This folder is never created, so the batch cannot be written.
    recorder.SetFolder(first.Path() / "gone");
    LogLines log;
    recorder.Write("engine", "event", "lost");
    recorder.Write("engine", "event", "lost too");
    EXPECT_EQ(log.Errors(), 0) << "nothing is tried before the flush";
    // Two lines are lost but one error is logged. The batch is emptied even so, which is why the
    // next flush has nothing to do and succeeds.
    EXPECT_FALSE(recorder.Flush());
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(recorder.HeldLines(), 0u) << "a failed batch is dropped, not retried for ever";
    EXPECT_TRUE(recorder.Flush()) << "nothing left to fail";
}

// Sets the process's time zone for as long as it lives.
class ScopedTimeZone {
public:
    // The old value is copied into a string before setenv, which may make the pointer from getenv
    // invalid. tzset() makes the C library read TZ again. The change affects the whole process, so
    // no other thread should be using local time meanwhile.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A variable that was not set is removed again, since an empty TZ is not the same as none.
    ~ScopedTimeZone() {
        if (m_old) ::setenv("TZ", m_old->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at all.
    std::optional<std::string> m_old;
};

TEST(AnalyticsRecorder, TheTimeIsLocalWithMillisecondsAndTheOffsetInHoursAndMinutes) {
    using namespace std::chrono;
    // Builds the instant in UTC, since sys_days counts from midnight UTC; the zone under test
    // affects only the text.
    const auto instant = [](year_month_day day, hours h, minutes m, seconds s, milliseconds ms) {
        return system_clock::time_point(sys_days(day) + h + m + s + ms);
    };
    struct Case {
        const char* zone;
        system_clock::time_point when;
        const char* text;
    };
    // For example, 12:34:56.005 UTC plus 5:30 is 18:04:56.005, with the 5 padded to three digits,
    // and 23:30 UTC plus 2:00 in summer falls on the next day. The 1969 case lies 500 ms before
    // the epoch: rounding toward zero would give second 0 and -500 ms, so the seconds have to be
    // rounded down to -1, leaving +500 ms.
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
        // Lives for one round, so each case starts from the original zone.
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(AnalyticsRecorder::LocalTimeText(c.when), c.text) << c.zone;
    }
}

}  // namespace
