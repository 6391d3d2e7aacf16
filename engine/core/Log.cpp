#include "engine/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}
bool g_stderr = true;
int g_nextSink = 1;
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    if (g_stderr) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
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
