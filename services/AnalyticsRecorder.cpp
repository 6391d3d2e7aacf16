#include "services/AnalyticsRecorder.h"

#include "persistence/DataManager.h"
#include "shell/DebugLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Every live recorder, for FlushAll. Recorders are made and used on the game's thread. Never freed, so
// a recorder that goes after the statics (with an engine torn down at exit) still finds it.
std::vector<AnalyticsRecorder*>& LiveRecorders() {
    static auto* live = new std::vector<AnalyticsRecorder*>;
    return *live;
}

}  // namespace

AnalyticsRecorder::AnalyticsRecorder() { LiveRecorders().push_back(this); }

AnalyticsRecorder::~AnalyticsRecorder() {
    Flush();
    auto& live = LiveRecorders();
    std::erase(live, this);
}

void AnalyticsRecorder::FlushAll() {
    for (AnalyticsRecorder* recorder : LiveRecorders()) recorder->Flush();
}

void AnalyticsRecorder::SetBatching(bool on) {
    m_batching = on;
    if (!on) Flush();
}

bool AnalyticsRecorder::Flush() {
    bool allWritten = true;
    // Consecutive lines for one file go in one append.
    size_t i = 0;
    while (i < m_held.size()) {
        size_t end = i + 1;
        std::string text = std::move(m_held[i].second);
        while (end < m_held.size() && m_held[end].first == m_held[i].first) text += m_held[end++].second;
        allWritten = Append(m_held[i].first, text) && allWritten;
        i = end;
    }
    m_held.clear();
    return allWritten;
}

std::filesystem::path AnalyticsRecorder::FilePath() const {
    const std::filesystem::path& folder = m_folder.empty() ? DataManager::Instance().DataFolder() : m_folder;
    return folder / FileName;
}

std::string AnalyticsRecorder::LocalTimeText(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // The whole second below `when`, so the milliseconds are never negative.
    const auto second = floor<seconds>(when);
    const long long millis = duration_cast<milliseconds>(when - second).count();
    const std::time_t wholeSeconds = system_clock::to_time_t(second);
    std::tm local{};
    localtime_r(&wholeSeconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    // strftime's %z gives "+0530"; ISO 8601 readers want the colon form.
    const long offset = local.tm_gmtoff;
    const long absOffset = std::labs(offset);
    // Built from pieces rather than one snprintf: g++'s truncation check cannot bound the fields.
    char tail[16];
    std::snprintf(tail, sizeof tail, ".%03d%c%02d:%02d", static_cast<int>(millis % 1000), offset < 0 ? '-' : '+',
                  static_cast<int>(absOffset / 3600 % 100), static_cast<int>(absOffset % 3600 / 60));
    return std::string(stamp) + tail;
}

bool AnalyticsRecorder::Write(std::string_view service, std::string_view kind, std::string_view name,
                              const Fields& fields) {
    Fields line;
    line["service"] = service;
    line["kind"] = kind;
    line["name"] = name;
    if (fields.is_object())
        for (const auto& [key, value] : fields.items()) line[key] = value;
    line["time"] = LocalTimeText(std::chrono::system_clock::now());
    // Ids and labels come from the game and from the player's ticket; a broken byte in one of them must
    // cost that byte, not the line (nor an exception out of a level report).
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    if (m_batching) {
        m_held.emplace_back(FilePath(), std::move(text));
        return m_held.size() < kBatchLines || Flush();
    }
    return Append(FilePath(), text);
}

bool AnalyticsRecorder::Append(const std::filesystem::path& path, const std::string& text) {
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "a");
    bool written = false;
    int error = 0;
    if (file) {
        written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // The buffer is where a full disk shows: flushed and closed here, so the line is either on disk
        // or reported.
        written = std::fflush(file) == 0 && written;
        if (!written) error = errno;
        if (std::fclose(file) != 0 && written) {
            written = false;
            error = errno;
        }
    } else {
        error = errno;
    }

    if (!written) {
        if (!m_failing)
            DebugLog::LogError("cannot write " + path.string() + ": " + std::strerror(error) +
                                   "; analytics lines are dropped until it can be written again",
                               LogModule);
        m_failing = true;
        return false;
    }
    if (m_failing) DebugLog::Log("writing " + path.string() + " again", LogModule);
    m_failing = false;
    return true;
}
