#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <sstream>

namespace app {

ParseResult ParseOptions(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App cli{"Knotwell Jam"};
    cli.name("knotwell");

    std::string size;
    std::vector<std::string> screenshotFiles;
    std::vector<long long> screenshotFrames;
    float fixedDt = 0.f;
    unsigned long long seed = 0;

    cli.add_flag("--headless", o.headless, "Offscreen video and dummy audio drivers (the real backend)");
    cli.add_option("--size", size, "Window size WxH (default 540x960)");
    auto* dtOpt = cli.add_option("--fixed-dt", fixedDt, "Advance every frame by this many seconds")
                      ->check(CLI::PositiveNumber);
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of every random draw");
    cli.add_option("--frames", o.frames, "Quit after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", screenshotFiles, "Save a PNG of a frame (a %d in FILE takes the frame)");
    cli.add_option("--screenshot-at", screenshotFrames, "Frame of the matching --screenshot")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--script", o.scriptFile, "Timed input: taps, drags, wheel and keys")->check(CLI::ExistingFile);
    cli.add_option("--data-dir", o.dataDir, "Application data folder (saves and preferences)");
    cli.add_option("--log", o.logFile, "Also write the log to this file");
    cli.add_flag("--test-scene", o.testScene, "Show the backend test scene");
    cli.add_flag("--gallery", o.gallery, "Show the UI gallery");
    cli.add_flag("--languages", o.languages, "Show every language's name and a line of the game in it");
    cli.add_option("--level", o.level, "Start the main scene on this level")->check(CLI::PositiveNumber);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        result.exitCode = 0;
        result.message = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        result.message = std::string("knotwell: ") + e.what() + "\nRun with --help for the flags.";
        return result;
    }

    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        std::istringstream in(size);
        if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 8192 || h > 8192 ||
            !in.eof()) {
            result.exitCode = 2;
            result.message = "knotwell: --size wants WxH, for example 540x960 (got \"" + size + "\")";
            return result;
        }
        o.width = w;
        o.height = h;
    }
    if (*dtOpt) o.fixedDt = fixedDt;
    if (*seedOpt) o.seed = seed;
    if (screenshotFrames.size() > screenshotFiles.size()) {
        result.exitCode = 2;
        result.message = "knotwell: --screenshot-at needs a --screenshot FILE for each frame";
        return result;
    }
    for (size_t i = 0; i < screenshotFiles.size(); ++i) {
        ScreenshotRequest r;
        r.file = screenshotFiles[i];
        r.frame = i < screenshotFrames.size() ? screenshotFrames[i] : -1;
        o.screenshots.push_back(r);
    }
    if (int(o.testScene) + int(o.gallery) + int(o.languages) + int(o.level > 0) > 1) {
        result.exitCode = 2;
        result.message = "knotwell: --test-scene, --gallery, --languages and --level choose the start; give one of them";
        return result;
    }
    return result;
}

std::string ScreenshotFileName(const std::string& pattern, long long frame) {
    auto pos = pattern.find("%d");
    if (pos == std::string::npos) return pattern;
    return pattern.substr(0, pos) + std::to_string(frame) + pattern.substr(pos + 2);
}

}  // namespace app
