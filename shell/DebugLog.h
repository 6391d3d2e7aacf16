#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The framework log. Every line goes to stderr (unless switched off), to the log file when one is open
// (the game's --log flag) and to every listener (tests, the developer page). The module is the
// writer's class name ("DataManager", "GameRes"); the boot writes as "AppInit". On stderr and in the
// file each line starts with the seconds since the process started ("[  0.123] [AppInit] ..."), so
// the phases of a boot can be read off the log; listeners and the kept lines get the line itself.
class DebugLog {
public:
    enum class Level { Info, Warning, Error };

    // Called with the level, the module and the whole line as written ("[GameRes] error: ...").
    using Listener = std::function<void(Level level, const std::string& module, const std::string& line)>;

    // A module keeps its recent lines: the oldest go while more than this many are held, then the new
    // line is added, so a module holds at most KeepCount + 1 lines.
    static constexpr size_t KeepCount = 20;

    static void Log(std::string_view text, std::string_view module);        // "[module] text"
    static void LogWarning(std::string_view text, std::string_view module); // "[module] warning: text"
    static void LogError(std::string_view text, std::string_view module);   // "[module] error: text"

    // The recent lines of every module, or of one (empty when it never wrote), oldest first.
    static std::map<std::string, std::deque<std::string>> Logs();
    static std::vector<std::string> Logs(std::string_view module);
    static void ClearLogs();

    // Appends every following line to `path`; false (and an error line on stderr) when it cannot be
    // opened, in which case the previous file, if any, stays closed.
    static bool OpenLogFile(const std::filesystem::path& path);
    static void CloseLogFile();

    static void SetEchoToStderr(bool on);

    // "[  0.123] ": the seconds since the process started, as every line on stderr and in the file
    // begins.
    static std::string TimeStamp();

    // Listeners run in the order they were added, on the thread that logged. A listener may log
    // itself; it sees its own line too, so it must not log from every call.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Listens for as long as it lives; the usual way for a test to capture lines.
    class ScopedListener {
    public:
        explicit ScopedListener(Listener listener) : m_id(AddListener(std::move(listener))) {}
        ~ScopedListener() { RemoveListener(m_id); }
        ScopedListener(const ScopedListener&) = delete;
        ScopedListener& operator=(const ScopedListener&) = delete;

    private:
        int m_id;
    };

private:
    static void Write(Level level, std::string_view module, std::string line);
};
