// Shared bits of the SDL layer's tests: a headless platform, scratch folders, pixel checks.
#pragma once

#include "platform/sdl/SdlPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace platform::testing {

// One folder per test process: ctest runs the cases of a suite side by side, and a sibling that wipes
// the folder while this one writes to it fails at random.
inline std::filesystem::path ScratchDir(const std::string& name) {
    std::filesystem::path dir =
        std::filesystem::path(SDL_TEST_OUTPUT) / "scratch" / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline SdlPlatformOptions HeadlessOptions(const std::string& name) {
    SdlPlatformOptions o;
    o.headless = true;
    o.dataDir = (ScratchDir(name) / "data").string();
    o.resourcesDir = SDL_TEST_FIXTURES;
    return o;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old) setenv(m_name.c_str(), m_old->c_str(), 1);
        else unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace platform::testing
