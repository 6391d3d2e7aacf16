// Command-line flags of the game binary.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScreenshotRequest {
    std::string file;  // a "%d" in it takes the frame number
    long long frame = -1;  // counted from 1; -1: the last frame of the run
};

// Bounds of the numeric flags: far beyond any real run, small enough that no arithmetic on them overflows.
inline constexpr long long kMaxFrames = 1'000'000'000;
inline constexpr long long kMaxLevel = 1'000'000;

struct Options {
    bool headless = false;
    int width = 540;
    int height = 960;
    std::optional<float> fixedDt;
    std::optional<unsigned long long> seed;
    long long frames = -1;  // -1: run until the window closes
    std::vector<ScreenshotRequest> screenshots;
    std::string scriptFile;
    std::string dataDir;
    std::string levelDir;  // where the level tools write levels (and the game reads them first)
    std::string logFile;
    std::string frameTimesFile;  // one line per frame: "frame total update draw present scene" (ms)
    bool testScene = false;
    bool gallery = false;
    bool languages = false;
    int level = 0;  // > 0: start the main scene on this level
    bool autoplay = false;  // the game plays itself, level after level
    bool editor = false;    // start the level in editing mode, with the editor panel
    // The local date-time the game's clock starts at (ticks of nrbf::DateTime); it then runs with the
    // frames' unscaled time, so --fixed-dt runs see the same days pass every time.
    std::optional<long long> startDateTicks;
    bool offline = false;  // the device reports no network connection, whatever the system says
    bool hub = false;      // the boot ends on the hub, which starts the levels
};

struct ParseResult {
    Options options;
    int exitCode = -1;  // >= 0: stop now with this code (help printed, or a bad flag)
    std::string message;
};

ParseResult ParseOptions(int argc, const char* const* argv);

// "shots/%d.png" with frame 12 -> "shots/12.png"; a file without "%d" stays as it is.
std::string ScreenshotFileName(const std::string& pattern, long long frame);

}  // namespace app
