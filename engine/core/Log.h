// The engine's own log. The game has its framework log on top; both end up in the same sinks, and
// both stamp their lines with the time since the start in the same form.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Extra sinks (a log file, a test's capture). Stderr always gets the line unless muted.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderr(bool enabled);

    // "[  0.123] ": the seconds since the process started. Lines on stderr begin with it; sinks get
    // the bare text and add it where they write for people (the game's --log file).
    static std::string TimeStamp();
};

}  // namespace engine
