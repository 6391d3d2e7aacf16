/*
 * Builds lines such as "[Net] warning: slow" from a module, a severity word and the text, then
 * passes them to the engine log.
 */
#include "platform/sdl/SdlLog.h"

#include "engine/core/Log.h"

#include <mutex>
#include <set>

namespace platform {

namespace {
std::string Line(std::string_view module, std::string_view infix, std::string_view text) {
    std::string line = "[";
    line.append(module).append("] ").append(infix).append(text);
    return line;
}
}  // namespace

void LogInfo(std::string_view module, std::string_view text) { engine::Log::Info(Line(module, "", text)); }

void LogWarning(std::string_view module, std::string_view text) {
    engine::Log::Warning(Line(module, "warning: ", text));
}

void LogError(std::string_view module, std::string_view text) { engine::Log::Error(Line(module, "error: ", text)); }

// Repeats are told apart by module and key together, never by text. The lock guards just the
// shared set and is released before the line is written.
void LogWarningOnce(std::string_view module, const std::string& key, std::string_view text) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!seen.insert(std::string(module) + "|" + key).second) return;
    }
    LogWarning(module, text);
}

}  // namespace platform
