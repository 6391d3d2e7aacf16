/*
 * Formats log lines, keeps the recent ones per module and passes them to stderr, an optional file
 * and registered listeners. The three logging calls differ only in level and marker and meet in
 * one write routine. All of them share a single state object guarded by one mutex, which is held
 * while a line is stored and printed but released before listeners run.
 */
#include "shell/DebugLog.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <utility>

namespace {

struct LogState {
    std::mutex mutex;
    // The transparent comparator lets a module be looked up by string_view without building a
    // string for each line.
    std::map<std::string, std::deque<std::string>, std::less<>> logs;
    std::vector<std::pair<int, DebugLog::Listener>> listeners;
    // Ids only count up, so a stale id can't remove a listener added later.
    int nextListenerId = 1;
    std::ofstream file;
    bool echoToStderr = true;
};

// Built on first use so that a log line written while statics are being set up still works.
LogState& State() {
    static LogState state;
    return state;
}

std::string MakeLine(std::string_view module, std::string_view marker, std::string_view text) {
    std::string line;
    // The 3 covers the two brackets and the space.
    line.reserve(module.size() + marker.size() + text.size() + 3);
    line += '[';
    line += module;
    line += "] ";
    line += marker;
    line += text;
    return line;
}

// Taken while the program's statics are set up, before main runs.
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

} // namespace

std::string DebugLog::TimeStamp() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
    char text[32];
    std::snprintf(text, sizeof text, "[%7.3f] ", seconds);
    return text;
}

void DebugLog::Log(std::string_view text, std::string_view module) {
    Write(Level::Info, module, MakeLine(module, "", text));
}

void DebugLog::LogWarning(std::string_view text, std::string_view module) {
    Write(Level::Warning, module, MakeLine(module, "warning: ", text));
}

void DebugLog::LogError(std::string_view text, std::string_view module) {
    Write(Level::Error, module, MakeLine(module, "error: ", text));
}

// Stores and prints the line under the lock, so lines from several threads don't mix, then calls
// the listeners from a copy of the list.
void DebugLog::Write(Level level, std::string_view module, std::string line) {
    LogState& state = State();
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(state.mutex);
        auto it = state.logs.find(module);
        if (it == state.logs.end()) {
            it = state.logs.emplace(std::string(module), std::deque<std::string>{}).first;
        }
        std::deque<std::string>& recent = it->second;
        // Trimming comes before the add: with 21 lines held, one goes and the new one brings the
        // count back to 21.
        while (recent.size() > KeepCount) {
            recent.pop_front();
        }
        // Copied, not moved, because the line is still needed for stderr, the file and the
        // listeners.
        recent.push_back(line);

        if (state.echoToStderr || state.file.is_open()) {
            const std::string stamp = TimeStamp();
            if (state.echoToStderr) {
                std::cerr << stamp << line << '\n';
            }
            if (state.file.is_open()) {
                // Flushed per line so that the file holds everything up to a crash.
                state.file << stamp << line << '\n' << std::flush;
            }
        }
        // The copy fixes who gets this line. A listener removed during delivery may still be
        // called for it, and one added then starts with a later line.
        listeners.reserve(state.listeners.size());
        for (const auto& entry : state.listeners) {
            listeners.push_back(entry.second);
        }
    }
    // Outside the lock, so that a listener may log or add and remove listeners.
    const std::string moduleName(module);
    for (const Listener& listener : listeners) {
        if (listener) {
            listener(level, moduleName, line);
        }
    }
}

std::map<std::string, std::deque<std::string>> DebugLog::Logs() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Rebuilt element by element because the returned map has a different comparator type from the
    // stored one. The caller gets its own copy and needs no lock.
    return {state.logs.begin(), state.logs.end()};
}

std::vector<std::string> DebugLog::Logs(std::string_view module) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    const auto it = state.logs.find(module);
    if (it == state.logs.end()) {
        return {};
    }
    return {it->second.begin(), it->second.end()};
}

// Forgets the kept lines only; the log file and the listeners carry on as before.
void DebugLog::ClearLogs() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.logs.clear();
}

bool DebugLog::OpenLogFile(const std::filesystem::path& path) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file.is_open()) {
        state.file.close();
    }
    state.file.clear();
    // Opened for appending, so lines from earlier runs stay in the file.
    state.file.open(path, std::ios::out | std::ios::app);
    if (!state.file.is_open()) {
        // Written straight to stderr: LogError would lock the mutex this function already holds,
        // and it isn't recursive.
        std::cerr << "[DebugLog] error: cannot open log file " << path.string() << '\n';
        return false;
    }
    return true;
}

void DebugLog::CloseLogFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file.is_open()) {
        state.file.close();
    }
}

void DebugLog::SetEchoToStderr(bool on) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.echoToStderr = on;
}

int DebugLog::AddListener(Listener listener) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    const int id = state.nextListenerId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void DebugLog::RemoveListener(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // An unknown or already removed id matches nothing and leaves the list alone.
    std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}
