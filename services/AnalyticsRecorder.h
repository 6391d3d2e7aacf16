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
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// The parameter map of an analytics event, as every service takes it: text keys to text values.
using AnalyticsParams = std::map<std::string, std::string>;

class AnalyticsRecorder {
public:
    static constexpr std::string_view LogModule = "AnalyticsRecorder";
    static constexpr std::string_view FileName = "analytics.jsonl";

    // Kept in the order written, so the lines read the same way in every run.
    using Fields = nlohmann::ordered_json;

    // The folder of the file; left empty, it is the save store's data folder at the time of each write
    // (which is the working folder until the boot sets one, as for the saves).
    void SetFolder(std::filesystem::path folder) { m_folder = std::move(folder); }
    std::filesystem::path FilePath() const;

    // Appends one line; false when it could not be written. `fields` must be an object (or null).
    bool Write(std::string_view service, std::string_view kind, std::string_view name, const Fields& fields = {});

    // "2024-05-01T09:30:00.250+02:00": the local time at `when`, with milliseconds and the offset.
    static std::string LocalTimeText(std::chrono::system_clock::time_point when);

private:
    std::filesystem::path m_folder;
    // Set by a failed write and cleared by the next good one: only the first failure is logged.
    bool m_failing = false;
};
