// Where the local analytics layers put what they are sent: one JSON object per line, appended to
// "analytics.jsonl" in the application data folder, so a run can be checked afterwards (by a person, a
// script or a test) for exactly which events the services would have received.
//
//   {"service":"talkingdata","kind":"call","name":"levelPass","account":"...","level":"25","time":"..."}
//
// Every line starts with "service", "kind" ("event" for an event the game names, "call" for one of the
// service's own operations) and "name" (the event id or the operation), then the fields of that call,
// and ends with "time", the local time of the call in ISO 8601 with its offset from UTC.
//
// Analytics must never cost the player the game: a line that cannot be written is dropped, and the
// failure is logged once until a line gets through again, so a full disk does not flood the log.
//
// A recorder may hold its lines instead (SetBatching): each call is formatted at once, with the time of
// the call, and kept in memory; the file is opened once for all of them when kBatchLines are held, on
// Flush (the application's quit and its going to the background flush every recorder) and when the
// recorder goes. A frame that reports a level start then costs no file access.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The parameter map of an analytics event, as every service takes it: text keys to text values.
using AnalyticsParams = std::map<std::string, std::string>;

class AnalyticsRecorder {
public:
    static constexpr std::string_view LogModule = "AnalyticsRecorder";
    static constexpr std::string_view FileName = "analytics.jsonl";
    // Held lines that make the next call write them all.
    static constexpr size_t kBatchLines = 64;

    AnalyticsRecorder();
    // Writes what it holds.
    ~AnalyticsRecorder();
    // Live recorders are known to FlushAll by address.
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    // Kept in the order written, so the lines read the same way in every run.
    using Fields = nlohmann::ordered_json;

    // The folder of the file; left empty, it is the save store's data folder at the time of each write
    // (which is the working folder until the boot sets one, as for the saves).
    void SetFolder(std::filesystem::path folder) { m_folder = std::move(folder); }
    std::filesystem::path FilePath() const;

    // Appends one line; false when it could not be written. `fields` must be an object (or null).
    // While batching, the line is held and true is returned unless the batch it completed failed.
    bool Write(std::string_view service, std::string_view kind, std::string_view name, const Fields& fields = {});

    // Turning batching off writes what is held.
    void SetBatching(bool on);
    bool Batching() const { return m_batching; }
    size_t HeldLines() const { return m_held.size(); }
    // Writes the held lines, in their order; false when some could not be written (those are dropped,
    // as an unbatched line would be).
    bool Flush();
    // Flushes every live recorder: for the application's quit and its going to the background.
    static void FlushAll();

    // "2024-05-01T09:30:00.250+02:00": the local time at `when`, with milliseconds and the offset.
    static std::string LocalTimeText(std::chrono::system_clock::time_point when);

private:
    // Appends `text` (whole lines) to `path`, logging the first failure of a run of them.
    bool Append(const std::filesystem::path& path, const std::string& text);

    std::filesystem::path m_folder;
    bool m_batching = false;
    // Each held line with the file it was meant for when it was written.
    std::vector<std::pair<std::filesystem::path, std::string>> m_held;
    // Set by a failed write and cleared by the next good one: only the first failure is logged.
    bool m_failing = false;
};
