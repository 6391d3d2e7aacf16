// Log lines of the SDL layer, "[Sdl...] text", through the engine log. Some failures repeat every
// frame (a missing picture, a font that does not load); those are logged once per key.
#pragma once

#include <string>
#include <string_view>

namespace platform {

void LogInfo(std::string_view module, std::string_view text);
void LogWarning(std::string_view module, std::string_view text);
void LogError(std::string_view module, std::string_view text);
// Logs a warning the first time `key` is seen in this process.
void LogWarningOnce(std::string_view module, const std::string& key, std::string_view text);

}  // namespace platform
