/*
 * Sends each message to stderr with the seconds since startup, then to the registered sinks, which
 * get the level and the bare text without the stamp.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
// A function-local static is built on first use, so other statics can add sinks during their own
// setup.
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}
bool g_stderr = true;
int g_nextSink = 1;
// Taken while the program's statics are set up, before main runs.
const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();
}  // namespace

std::string Log::TimeStamp() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
    char text[32];
    // At 12.3456 seconds this gives "[ 12.346] "; the fixed width keeps messages aligned.
    std::snprintf(text, sizeof text, "[%7.3f] ", seconds);
    return text;
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    if (g_stderr) {
        const std::string stamp = TimeStamp();
        // The length is passed explicitly because a string_view need not end in a null.
        std::fprintf(stderr, "%s%.*s\n", stamp.c_str(), static_cast<int>(text.size()), text.data());
    }
    // Copy first: a sink may add or remove sinks while it runs.
    auto sinks = Sinks();
    for (auto& s : sinks) s.sink(level, text);
}

int Log::AddSink(Sink sink) {
    int id = g_nextSink++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

// Ids aren't reused, so an old id can't remove a newer sink; an unknown one does nothing.
void Log::RemoveSink(int id) {
    auto& sinks = Sinks();
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->id == id) {
            sinks.erase(it);
            return;
        }
    }
}

void Log::SetStderr(bool enabled) { g_stderr = enabled; }

}  // namespace engine
