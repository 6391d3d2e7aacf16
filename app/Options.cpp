/*
 * Reads the command line into Options in two stages: CLI11 collects the flags, then the values
 * with a range or format are checked here and stored. The first problem ends the parse through
 * Refuse, with exit code 2 and a message that names the flag. Frames are settled before the
 * screenshots, which are compared with them, and the checks for flags that exclude each other come
 * last, when the values they look at are in place.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <set>
#include <sstream>
#include <system_error>

namespace app {

namespace {

// Whole decimal integers in [lo, hi], no sign games: "abc", "1e3", "-1" for an unsigned flag and
// 300-digit numbers all get the same short answer naming the flag and its range.
bool ParseInteger(const std::string& text, long long lo, long long hi, long long& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars takes no leading blank or plus and stops at the first character that is not a
    // digit, so "1e3" ends at the e and fails the ptr test. A number that parses but lies outside
    // the range has already been written to value when this returns false.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= lo && value <= hi;
}

// "2027-01-04", "2027-01-04T09:30" or "2027-01-04T09:30:15" as .NET ticks of that local date-time
// (100 ns since 0001-01-01); a date that does not exist (2027-02-30) or lies outside 2000-9999 gives none.
std::optional<long long> ParseDateTimeTicks(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char tail = 0;
    int n = 0;
    // %n stores how many characters were read, and asking for 10 enforces the padded form:
    // "2027-1-4" gives three numbers but only 8 characters.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &n) != 3 || n != 10) return std::nullopt;
    if (text.size() > 10) {
        int m = 0;
        // "T09:30" is 6 characters, so "T9:30" fails. Anything past character 16 of the whole text
        // is left to the seconds check.
        if (std::sscanf(text.c_str() + 10, "T%2d:%2d%n", &h, &mi, &m) != 2 || m != 6) return std::nullopt;
        if (text.size() > 16) {
            int k = 0;
            // The %c is there to catch a leftover character: ":15" converts one item and passes,
            // ":15Z" converts two and is refused.
            if (std::sscanf(text.c_str() + 16, ":%2d%n%c", &se, &k, &tail) != 1 || k != 3) return std::nullopt;
        }
    }
    using namespace std::chrono;
    const year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    if (!date.ok() || y < 2000 || y > 9999 || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59) return std::nullopt;
    const long long days = (sys_days{date} - sys_days{year{1} / January / 1}).count();
    // Days become hours, minutes, seconds and then ticks, ten million to the second. 2000-01-01 is
    // day 730119, which gives 630822816000000000. The arithmetic is done in long long, as days
    // already is one.
    return ((days * 24 + h) * 60 + mi) * 60LL * 10'000'000LL + se * 10'000'000LL;
}

// Apart from ParseInteger because the seed uses all 64 bits, while a long long ends at
// 9223372036854775807.
bool ParseUnsigned(const std::string& text, unsigned long long& value) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// The lower bound is excluded and the upper one included: with 0 and 1, "0" is refused and "1"
// accepted. from_chars also reads "nan" and "inf", hence the isfinite test.
bool ParseSeconds(const std::string& text, float lo, float hi, float& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value) && value > lo && value <= hi;
}

// Takes the result by value, so the options read so far travel with the refusal; the exit code is
// what marks them as not to be used.
ParseResult Refuse(ParseResult result, const std::string& message) {
    result.exitCode = 2;
    result.message = "knotwell: " + message + "\nRun with --help for the flags.";
    return result;
}

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    CLI::App cli{"Knotwell Jam"};
    cli.name("knotwell");

    // These flags are taken as text so that the checks below, and not CLI11's conversion, word the
    // error. An empty string afterwards counts as a flag that was not given.
    std::string size, fixedDt, seed, frames, level;
    std::vector<std::string> screenshotFiles;
    std::vector<std::string> screenshotFrames;

    cli.add_flag("--headless", o.headless, "Offscreen video and dummy audio drivers (the real backend)");
    cli.add_option("--size", size, "Window size WxH (default 540x960)");
    cli.add_option("--fixed-dt", fixedDt, "Advance every frame by this many seconds (0 < SECONDS <= 1)");
    cli.add_option("--seed", seed, "Seed of every random draw (0 to 18446744073709551615)");
    cli.add_option("--frames", frames, "Quit after this many frames");
    cli.add_option("--screenshot", screenshotFiles,
                   "Save a PNG: of each --screenshot-at frame (a %d in FILE takes the frame), else of the last frame");
    cli.add_option("--screenshot-at", screenshotFrames, "Frame of a screenshot (repeatable; frames count from 1)");
    cli.add_option("--script", o.scriptFile, "Timed input: taps, drags, wheel and keys")->check(CLI::ExistingFile);
    cli.add_option("--data-dir", o.dataDir, "Application data folder (saves and preferences)");
    cli.add_option("--level-dir", o.levelDir,
                   "Folder the level tools write levels to (.json and .bytes) and the game reads them from first");
    cli.add_option("--log", o.logFile, "Also write the log to this file");
    cli.add_option("--frame-times", o.frameTimesFile,
                   "Write each frame's time to this file: frame, total ms, ms in the update, the draw and the present, scene");
    cli.add_flag("--test-scene", o.testScene, "Show the backend test scene");
    cli.add_flag("--gallery", o.gallery, "Show the UI gallery");
    cli.add_flag("--languages", o.languages, "Show every language's name and a line of the game in it");
    cli.add_flag("--autoplay", o.autoplay, "Play by itself: tap the pins of a winning order, then Next, level after level");
    cli.add_flag("--editor", o.editor, "Start the --level in the level editor, with its panel");
    std::string date;
    cli.add_option("--date", date, "Start the game's clock at this local date-time, YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS]");
    cli.add_flag("--offline", o.offline, "The device reports no network connection (the features' offline views)");
    cli.add_flag("--hub", o.hub, "Boot into the hub (scene MergeMain), which starts the levels and is where they return");
    cli.add_option("--level", level, "Start the main scene on this level (1 to " + std::to_string(kMaxLevel) + ")");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help
        // would end as an error with code 2.
        result.exitCode = 0;
        result.message = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        return Refuse(result, e.what());
    }

    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        std::istringstream in(size);
        // Reading the height runs to the end of the stream only if nothing follows it, so the eof
        // test refuses "540x960px". The limits apply to each side by itself.
        if (!(in >> w >> x >> h) || (x != 'x' && x != 'X') || w < 64 || h < 64 || w > 8192 || h > 8192 ||
            !in.eof()) {
            return Refuse(result, "--size wants WxH between 64x64 and 8192x8192, for example 540x960 (got \"" + size + "\")");
        }
        o.width = w;
        o.height = h;
    }
    if (!fixedDt.empty()) {
        float dt = 0.f;
        if (!ParseSeconds(fixedDt, 0.f, 1.f, dt)) {
            return Refuse(result, "--fixed-dt wants seconds above 0 and at most 1, for example 0.0166667 (got \"" + fixedDt + "\")");
        }
        o.fixedDt = dt;
    }
    if (!seed.empty()) {
        unsigned long long value = 0;
        if (!ParseUnsigned(seed, value)) {
            return Refuse(result, "--seed wants a whole number from 0 to 18446744073709551615 (got \"" + seed + "\")");
        }
        o.seed = value;
    }
    // Written straight into the options, and before the screenshots, because their frames are
    // compared with this limit.
    if (!frames.empty() && !ParseInteger(frames, 1, kMaxFrames, o.frames)) {
        return Refuse(result, "--frames wants a whole number from 1 to " + std::to_string(kMaxFrames) + " (got \"" + frames + "\")");
    }
    if (!level.empty()) {
        long long value = 0;
        if (!ParseInteger(level, 1, kMaxLevel, value)) {
            return Refuse(result, "--level wants a level from 1 to " + std::to_string(kMaxLevel) + " (got \"" + level + "\")");
        }
        o.level = static_cast<int>(value);
    }

    std::vector<long long> shotFrames;
    for (const std::string& text : screenshotFrames) {
        long long frame = 0;
        if (!ParseInteger(text, 1, kMaxFrames, frame)) {
            return Refuse(result, "--screenshot-at wants a frame from 1 to " + std::to_string(kMaxFrames) +
                                      " (frames count from 1; got \"" + text + "\")");
        }
        // The last frame itself is allowed: with --frames 100, frame 100 passes and 101 is
        // refused. Without a positive limit there is nothing to compare.
        if (o.frames > 0 && frame > o.frames) {
            return Refuse(result, "--screenshot-at " + text + " lies after the last frame (--frames " +
                                      std::to_string(o.frames) + "): that screenshot would never be taken");
        }
        shotFrames.push_back(frame);
    }
    // One FILE with a %d serves every frame; otherwise each frame needs its own FILE, in order, and
    // a FILE left over is a shot of the last frame.
    if (screenshotFiles.size() == 1 && shotFrames.size() > 1) {
        if (screenshotFiles[0].find("%d") == std::string::npos) {
            return Refuse(result, "several --screenshot-at frames with one --screenshot FILE: put %d in FILE "
                                  "(for example shot_%d.png) or give a FILE for each frame");
        }
        // The pattern is stored as given, next to its frame; ScreenshotFileName makes the real
        // name from the two.
        for (long long frame : shotFrames) o.screenshots.push_back({screenshotFiles[0], frame});
    } else {
        if (shotFrames.size() > screenshotFiles.size()) {
            return Refuse(result, "--screenshot-at needs a --screenshot FILE for each frame (or one FILE with %d)");
        }
        for (size_t i = 0; i < screenshotFiles.size(); ++i) {
            // Pairs by position, with -1 for the last frame: files a.png and b.png with the single
            // frame 10 give a.png at 10 and b.png at -1.
            o.screenshots.push_back({screenshotFiles[i], i < shotFrames.size() ? shotFrames[i] : -1});
        }
    }
    std::set<std::string> names;
    for (const ScreenshotRequest& shot : o.screenshots) {
        // Compares the expanded names, so shot_%d.png at frames 5 and 5 is refused as shot_5.png
        // twice, while frames 5 and 6 pass. An entry with -1 is not refused here, as its frame
        // number is not known yet.
        if (!names.insert(ScreenshotFileName(shot.file, shot.frame)).second && shot.frame >= 0) {
            return Refuse(result, "two screenshots would be saved as " + ScreenshotFileName(shot.file, shot.frame));
        }
    }

    if (!date.empty()) {
        std::optional<long long> ticks = ParseDateTimeTicks(date);
        if (!ticks) {
            return Refuse(result, "--date wants a date from 2000-01-01 to 9999-12-31, YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS], "
                                  "for example 2027-01-04T09:30 (got \"" + date + "\")");
        }
        o.startDateTicks = *ticks;
    }

    if (o.autoplay && !o.scriptFile.empty()) {
        return Refuse(result, "--autoplay and --script both drive the input; give one of them");
    }
    if (o.autoplay && (o.testScene || o.gallery || o.languages)) {
        return Refuse(result, "--autoplay plays levels; it goes with --level or the default start");
    }
    // A level of 0 or less means that none was chosen; a given one has passed the check for at
    // least 1.
    if (o.editor && o.level <= 0) return Refuse(result, "--editor opens a level: give it a --level N");
    if (o.editor && o.autoplay) return Refuse(result, "--editor and --autoplay: the autoplay plays, the editor edits; give one of them");
    // Adds up the chosen starts: none leaves the default and one is fine. As --editor needs a
    // level, this also refuses it together with --gallery. --hub is not counted.
    if (int(o.testScene) + int(o.gallery) + int(o.languages) + int(o.level > 0) > 1) {
        return Refuse(result, "--test-scene, --gallery, --languages and --level choose the start; give one of them");
    }
    return result;
}

// Replaces the first %d only, by plain text and not by printf, so other percent signs stay as they
// are: shot_%d.png with frame 12 becomes shot_12.png. A name without %d comes back unchanged,
// whatever the frame.
std::string ScreenshotFileName(const std::string& pattern, long long frame) {
    auto pos = pattern.find("%d");
    if (pos == std::string::npos) return pattern;
    return pattern.substr(0, pos) + std::to_string(frame) + pattern.substr(pos + 2);
}

}  // namespace app
