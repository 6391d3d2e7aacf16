// knotwell-levels: level files to JSON and back, for writing levels by hand, reviewing them and
// diffing them.
//
//   knotwell-levels to-json LEVEL.bytes [-o LEVEL.json]      decode a level file (stdout without -o)
//   knotwell-levels to-bytes LEVEL.json -o LEVEL.bytes        check and encode a level
//   knotwell-levels check FILE...                             decode and check, .bytes or .json
//   knotwell-levels solve FILE                                a winning pull order and its figures
//   knotwell-levels verify DIR [--no-figures]                 every level in DIR: winnable and on screen
//   knotwell-levels generate N [--dir DIR] [--seed S]         a random board that verifies, saved as level N
//   knotwell-levels targets FILE [-o OUT]                     targets from the pins' colours
//   knotwell-levels models [DIR]                              the editor's ring models from the ring and pin templates
//   knotwell-levels --help                                    the commands (COMMAND --help: its options)
//
// Exit codes: 0 done, 1 a file is unreadable, does not decode or fails the check (solve: cannot be won;
// verify: a level cannot be won or does not fit the screen), 2 bad usage.
#include "persistence/DataManager.h"
#include "puzzle/board/EditModels.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/LevelStore.h"
#include "puzzle/board/LevelTools.h"
#include "puzzle/board/StageDataJson.h"
#include "puzzle/tools/BoardFit.h"
#include "puzzle/tools/LevelMaker.h"
#include "puzzle/tools/Solver.h"
#include "puzzle/tools/StageBoard.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <regex>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Reads in binary mode through stream buffer iterators, so no byte is skipped or translated. An
// empty file gives an empty vector; nothing is returned only when the file cannot be opened.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Decides which of Load's two readers gets the bytes. The name wins: a .json file goes to the JSON
// reader whatever it holds, so a broken one gets a JSON error and not a decoding error. The
// comparison is case-sensitive, so X.JSON is judged by its content.
bool IsJson(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (std::filesystem::path(path).extension() == ".json") return true;
    // With another name, the first byte that is not blank decides: "\n {" counts as JSON, while an
    // empty or all-blank file falls through to false and goes to the level decoder.
    for (uint8_t b : bytes) {
        if (b == ' ' || b == '\n' || b == '\r' || b == '\t') continue;
        return b == '{';
    }
    return false;
}

// The level in `path`, or nothing with the reason on stderr.
std::optional<StageData> Load(const std::string& path) {
    auto bytes = ReadFile(path);
    if (!bytes) {
        std::fprintf(stderr, "knotwell-levels: cannot read %s\n", path.c_str());
        return std::nullopt;
    }
    if (IsJson(path, *bytes)) {
        StageData level;
        std::string error;
        // A view into `bytes`, not a copy: the vector has to outlive the parse.
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (!StageDataFromText(text, level, error)) {
            std::fprintf(stderr, "knotwell-levels: %s: %s\n", path.c_str(), error.c_str());
            return std::nullopt;
        }
        return level;
    }
    auto decoded = LevelFile::Decode(*bytes);
    if (!decoded) {
        std::fprintf(stderr, "knotwell-levels: %s does not decode: %s\n", path.c_str(), decoded.ErrorMessage().c_str());
        return std::nullopt;
    }
    return std::move(decoded).Value();
}

// Prints each problem LevelFile::Check finds and returns true only when there are none. It leaves
// the decision to the caller: `check` turns false into exit code 1, while `to-bytes` may go on
// with --force.
bool Report(const std::string& path, const StageData& level) {
    const auto problems = LevelFile::Check(level);
    for (const auto& p : problems) std::fprintf(stderr, "knotwell-levels: %s: %s\n", path.c_str(), p.c_str());
    return problems.empty();
}

// Writes beside the target and then renames over it, creating missing parent folders first. Used
// for JSON text and encoded levels alike, hence the untyped data and size.
bool WriteFile(const std::string& path, const void* data, size_t size) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        // The error code is not looked at here: if the folder could not be made, opening the
        // temporary file below fails and the function returns false.
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
    }
    // Whole or not at all: a half-written level would break the build that reads it.
    const std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the rename. Renaming earlier could move a file
        // whose last bytes are still in the stream's buffer, and some platforms refuse to rename
        // an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return false;
    }
    std::error_code ec;
    // The temporary file lies in the target's own folder, so the rename stays on one file system
    // and replaces an existing target instead of copying into it.
    std::filesystem::rename(temp, path, ec);
    return !ec;
}


struct Solved {
    SolveReport report;
    double milliseconds = 0.0;
};

// Runs the solver on the board built from the level, starting from the level's own targets. Both
// `solve` and `verify` come through here, and `generate` uses it for its closing line. The time
// covers building the board as well as the search. With `figures` false the solver is told not to
// work out the extra figures.
Solved SolveLevel(const StageData& level, bool figures = true) {
    const auto begin = std::chrono::steady_clock::now();
    Solved solved;
    SolveOptions options;
    options.figures = figures;
    solved.report = Solve(BoardFromStage(level), CollectStart::ForLevel(TargetsOf(level)), options);
    solved.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    return solved;
}

// Formats one line from a solved level. `figures` has to match what SolveLevel was given: the
// short form leaves out the safe share and fewest boxes, which were not asked for in that case.
// snprintf cuts the line at the buffer's size and does not overrun it.
std::string Figures(const Solved& s, bool figures = true) {
    char line[200];
    if (!figures) {
        std::snprintf(line, sizeof line, "pulls %d, %zu states, %.1f ms", s.report.Pulls(), s.report.states, s.milliseconds);
        return line;
    }
    std::snprintf(line, sizeof line, "pulls %d, safe share %.2f, fewest boxes %d, %zu states, %.1f ms",
                  s.report.Pulls(), s.report.safeShare, s.report.fewestBoxes, s.report.states, s.milliseconds);
    return line;
}

// Prints the pins in pulling order on one line and the figures on the next, both on stdout. A
// level that is not won prints its verdict and reason instead and returns 1.
int SolveCommand(const std::string& path) {
    auto level = Load(path);
    if (!level) return 1;
    const Solved s = SolveLevel(*level);
    if (!s.report.Won()) {
        // "unsolved" means the search gave up, so a win may still exist; any other verdict without
        // a win is printed as "unwinnable".
        std::printf("%s: %s\n", s.report.verdict == SolveReport::Verdict::GaveUp ? "unsolved" : "unwinnable",
                    s.report.reason.c_str());
        return 1;
    }
    std::string order;
    // Pins 3, 0, 2 become "3 0 2": the separator is added only once something is in the string, so
    // there is no leading space.
    for (int pin : s.report.order) order += (order.empty() ? "" : " ") + std::to_string(pin);
    std::printf("%s\n%s\n", order.c_str(), Figures(s).c_str());
    return 0;
}

// Level files of a folder (KnotwellMapData<n>.json or .bytes), by level number.
std::vector<std::filesystem::path> LevelFiles(const std::string& dir) {
    // Static, so the pattern is compiled once. regex_match has to match the whole name, which
    // leaves out files such as KnotwellMapData7.json.tmp, the form WriteFile's temporary files
    // take.
    static const std::regex name("KnotwellMapData([0-9]+)\\.(json|bytes)");
    std::vector<std::pair<int, std::filesystem::path>> found;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields an empty range instead of
    // an exception, and the caller sees an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::smatch m;
        // Kept in a named string because the match results hold iterators into it; it has to live
        // until m[1] has been read.
        const std::string file = entry.path().filename().string();
        if (entry.is_regular_file() && std::regex_match(file, m, name)) found.emplace_back(std::stoi(m[1]), entry.path());
    }
    // Pairs sort by number first, so level 2 comes before level 10, which sorting by name would
    // reverse. Equal numbers fall back to the path: 7.bytes comes before 7.json, and both stay in
    // the list.
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// Loads, solves and measures each level file in turn and prints one line for each. A failing level
// does not stop the run, so one pass shows all the failures; the exit code is 0 only when none
// failed.
int VerifyCommand(const std::string& dir, bool figures) {
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "knotwell-levels: %s is not a folder\n", dir.c_str());
        return 1;
    }
    const auto files = LevelFiles(dir);
    if (files.empty()) {
        std::fprintf(stderr, "knotwell-levels: no level files (KnotwellMapData<n>.json or .bytes) in %s\n", dir.c_str());
        return 1;
    }
    int bad = 0;
    double total = 0.0;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        auto level = Load(file.string());
        if (!level) {
            std::printf("%s: does not load\n", name.c_str());
            ++bad;
            continue;
        }
        const Solved s = SolveLevel(*level, figures);
        total += s.milliseconds;
        // The screen check is independent of the solver: it runs for lost levels too, so one line
        // can report both faults.
        const BoardFitReport fit = CheckBoardFit(BoardFromStage(*level), level->CameraSize());
        std::string line = name + ": ";
        if (s.report.Won()) line += "wins, " + Figures(s, figures);
        else line += std::string(s.report.verdict == SolveReport::Verdict::GaveUp ? "UNSOLVED: " : "UNWINNABLE: ") + s.report.reason;
        line += fit.fits ? "; fits the screen" : "; DOES NOT FIT: " + fit.outside;
        std::printf("%s\n", line.c_str());
        // One count per file, even when it neither wins nor fits, so the failing total never
        // exceeds the number of files.
        if (!s.report.Won() || !fit.fits) ++bad;
    }
    // Counts files, not level numbers: a level present as both .json and .bytes is solved twice
    // and counts as two.
    std::printf("%zu levels, %d failing, %.1f ms solving\n", files.size(), bad, total);
    return bad == 0 ? 0 : 1;
}

// Draws boards until one verifies, saves it under the given number and prints its figures with the
// path of the JSON source. `dir`, when not empty, takes both the source and the compiled level;
// when empty they go to two separate folders.
int GenerateCommand(int number, const std::string& dir, std::optional<uint64_t> seed, int attempts) {
    // The command line only ensures an integer, so the range is tested here, before any folder is
    // touched. It returns 2 because a wrong number is a usage error.
    if (number < LevelStore::MinNumber || number > LevelStore::MaxNumber) {
        std::fprintf(stderr, "knotwell-levels: %d is not a level number (1 to %d)\n", number, LevelStore::MaxNumber);
        return 2;
    }
    // By default the repository's level sources, and the compiled level beside the game's resources.
    const std::filesystem::path bytesFolder = dir.empty() ? std::filesystem::path(KNOTWELL_RESOURCES_DIR) / "TextFile" : std::filesystem::path(dir);
    const std::filesystem::path sourceFolder = dir.empty() ? std::filesystem::path(KNOTWELL_SOURCE_ROOT) / "data" / "levels" : std::filesystem::path(dir);
    DataManager store;
    std::string error;
    if (!LevelStore::UseFolders(store, bytesFolder, sourceFolder, &error)) {
        std::fprintf(stderr, "knotwell-levels: %s\n", error.c_str());
        return 1;
    }
    // Without --seed the clock's tick count seeds the draws, so two runs normally give different
    // boards; a given seed is used as it is.
    engine::RandomSource random(seed ? *seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    int used = 0;
    const StageData level = MakeVerifiedLevel(random, &error, attempts, &used);
    // A level without cables is the sign that no attempt verified. `error` then holds the reason
    // for the last board, and nothing has been saved.
    if (level.cables.empty()) {
        std::fprintf(stderr, "knotwell-levels: no board of %d verified; the last: %s\n", attempts, error.c_str());
        return 1;
    }
    if (!LevelStore::Save(store, number, level, &error)) {
        std::fprintf(stderr, "knotwell-levels: %s\n", error.c_str());
        return 1;
    }
    // Solved once more after saving, because MakeVerifiedLevel hands back the level and the
    // attempt count but no solve report to print.
    const Solved s = SolveLevel(level);
    std::printf("level %d: %zu rings, %zu pins, board %d of %d; %s\n%s\n", number, level.cables.size(), level.pins.size(),
                used, attempts, Figures(s).c_str(), (sourceFolder / (LevelStore::FileName(number) + ".json")).string().c_str());
    return 0;
}

// Replaces the level's targets with ones drawn from the colours of its pins, then writes the level
// back. Without `out` the input file itself is overwritten, so each refusal has to come before the
// write.
int TargetsCommand(const std::string& path, const std::string& out, std::optional<uint64_t> seed) {
    auto level = Load(path);
    if (!level) return 1;
    std::vector<int32_t> colours;
    for (const auto& pin : level->pins) {
        // Entries of `pins` can be empty and are skipped, so positions in `colours` need not match
        // pin numbers.
        if (pin) colours.push_back(pin->iType);
    }
    engine::RandomSource random(seed ? *seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    level->targetList = LevelTools::GenerateNewTarget(colours, random);
    // Judges the level with its new targets already in place. A single reason is enough to stop,
    // and the file on disk stays as it was.
    const auto reasons = LevelTools::RefuseReasons(*level);
    if (!reasons.empty()) {
        for (const auto& r : reasons) std::fprintf(stderr, "knotwell-levels: %s: %s; not written\n", path.c_str(), r.c_str());
        return 1;
    }
    const std::string target = out.empty() ? path : out;
    bool written;
    // The target's name alone picks the format, whatever form the input had: reading a .bytes
    // level with -o x.json converts it as well.
    if (std::filesystem::path(target).extension() == ".json") {
        const std::string text = StageDataToText(*level);
        written = WriteFile(target, text.data(), text.size());
    } else {
        auto bytes = LevelFile::Encode(*level);
        // The encode result is tested first, so its value is read only when there is one.
        written = bytes && WriteFile(target, bytes.Value().data(), bytes.Value().size());
    }
    if (!written) {
        std::fprintf(stderr, "knotwell-levels: cannot write %s\n", target.c_str());
        return 1;
    }
    std::string line;
    for (const auto& entry : *level->targetList) {
        line += line.empty() ? "[" : " [";
        // Targets {1,2} and {3} print as "[1,2] [3]": commas inside an entry, a space between
        // entries.
        for (size_t i = 0; i < entry.size(); ++i) line += (i ? "," : "") + std::to_string(entry[i]);
        line += "]";
    }
    std::printf("%s\n", line.c_str());
    return 0;
}

// A file that cannot be opened and one that is not valid JSON give the same empty result; the
// caller reports both as unreadable.
std::optional<nlohmann::json> ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Builds one model file for each shipped kind from the two templates. `dir` is taken by value
// because the default folder is filled in here. It only moves the output: the templates are read
// from the resources folder in either case.
int ModelsCommand(std::string dir) {
    const std::filesystem::path resources(KNOTWELL_RESOURCES_DIR);
    if (dir.empty()) dir = (resources / "Model").string();
    const auto ring = ReadJson(resources / "Prefab" / "ring.json");
    const auto pin = ReadJson(resources / "Prefab" / "pin.json");
    if (!ring || !pin) {
        std::fprintf(stderr, "knotwell-levels: cannot read Prefab/ring.json and Prefab/pin.json in %s\n", resources.string().c_str());
        return 1;
    }
    int written = 0;
    for (const EditModels::Kind& kind : EditModels::ShippedKinds()) {
        const std::string name = EditModels::ModelName(kind.pins, kind.put, kind.twist);
        const std::string text = EditModels::BuildModel(*ring, *pin, kind).dump(2) + "\n";
        const std::string file = (std::filesystem::path(dir) / (name + ".json")).string();
        // Stops at the first file that cannot be written; models written before it stay in place.
        if (!WriteFile(file, text.data(), text.size())) {
            std::fprintf(stderr, "knotwell-levels: cannot write %s\n", file.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("%d models in %s\n", written, dir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Level files to JSON and back"};
    // At most one command, checked below: when one is required, CLI11 answers a mistyped command or an
    // unknown option with "A subcommand is required" instead of naming the argument it did not expect.
    app.require_subcommand(0, 1);

    // Each option is bound to a local variable that app.parse fills, so these have to stay alive
    // and keep their addresses until parsing is over.
    std::string toJsonIn, toJsonOut;
    auto* toJson = app.add_subcommand("to-json", "decode a level file to JSON");
    toJson->add_option("level", toJsonIn, "level file (.bytes)")->required();
    toJson->add_option("-o,--output", toJsonOut, "JSON file to write (default: stdout)");

    std::string toBytesIn, toBytesOut;
    bool force = false;
    auto* toBytes = app.add_subcommand("to-bytes", "check a JSON level and encode it");
    toBytes->add_option("level", toBytesIn, "level (.json)")->required();
    toBytes->add_option("-o,--output", toBytesOut, "level file to write")->required();
    toBytes->add_flag("--force", force,
                      "write even when the check finds problems the board builds around (values out of bounds never)");

    std::vector<std::string> checkFiles;
    auto* check = app.add_subcommand("check", "decode and check level files");
    check->add_option("files", checkFiles, "levels (.bytes or .json)")->required();

    std::string solveIn;
    auto* solve = app.add_subcommand("solve", "search a winning pull order; prints the pins in order and one line of figures");
    solve->add_option("level", solveIn, "level (.bytes or .json)")->required();

    std::string verifyDir;
    bool noFigures = false;
    auto* verify = app.add_subcommand("verify", "solve every level of a folder and check that it fits the screen");
    verify->add_option("dir", verifyDir, "folder of KnotwellMapData<n>.json or .bytes")->required();
    verify->add_flag("--no-figures", noFigures,
                     "only whether each level wins and fits: no safe share or fewest boxes, which cost most of the time");

    int generateNumber = 0;
    std::string generateDir;
    // Shared by `generate` and `targets`, which works because at most one command is accepted.
    // Being optional, it keeps "not given" apart from a seed of 0.
    std::optional<uint64_t> seed;
    int attempts = 200;
    auto* generate = app.add_subcommand("generate", "a random board that the solver wins, written as level N");
    generate->add_option("number", generateNumber, "level number (1 to 1000000)")->required();
    generate->add_option("--dir", generateDir,
                         "folder for the level's .json and .bytes (default: data/levels and resources/TextFile)");
    generate->add_option("--seed", seed, "seed of the random draws");
    // The range is checked during parsing, so --attempts 0 ends as a usage error before any board
    // is drawn.
    generate->add_option("--attempts", attempts, "boards to try before giving up (default 200)")->check(CLI::Range(1, 100000));

    std::string targetsIn, targetsOut;
    auto* targets = app.add_subcommand("targets", "targets from the pins' colours; refused when the rings cannot meet them");
    targets->add_option("level", targetsIn, "level (.bytes or .json)")->required();
    targets->add_option("-o,--output", targetsOut, "where to write (default: the level itself; .json or .bytes by name)");
    targets->add_option("--seed", seed, "seed of the random draws");

    std::string modelsDir;
    auto* models = app.add_subcommand("models", "write the level editor's ring models (resources/Model) from the ring and pin templates");
    models->add_option("dir", modelsDir, "folder to write (default: resources/Model)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help also arrives as an exception. app.exit prints the help or the error and returns 0
        // only for the former; CLI11's own error codes are folded into 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (app.get_subcommands().empty()) {
        std::fprintf(stderr,
                     "knotwell-levels: a command is required (to-json, to-bytes, check, solve, verify, generate, targets "
                     "or models)\n%s",
                     app.help().c_str());
        return 2;
    }

    // A subcommand converts to true when it was given on the command line. Since one was given and
    // each branch returns, whatever gets past these tests is `check`.
    if (*solve) return SolveCommand(solveIn);
    if (*verify) return VerifyCommand(verifyDir, !noFigures);
    if (*generate) return GenerateCommand(generateNumber, generateDir, seed, attempts);
    if (*targets) return TargetsCommand(targetsIn, targetsOut, seed);
    if (*models) return ModelsCommand(modelsDir);
    // Converts without running the check, so a level with problems can still be looked at as JSON.
    // Load's messages go to stderr, which leaves stdout holding the JSON alone.
    if (*toJson) {
        auto level = Load(toJsonIn);
        if (!level) return 1;
        const std::string text = StageDataToText(*level);
        if (toJsonOut.empty()) {
            std::cout << text;
            return 0;
        }
        if (!WriteFile(toJsonOut, text.data(), text.size())) {
            std::fprintf(stderr, "knotwell-levels: cannot write %s\n", toJsonOut.c_str());
            return 1;
        }
        return 0;
    }
    if (*toBytes) {
        auto level = Load(toBytesIn);
        if (!level) return 1;
        // Report stands first so that the problems are printed even with --force, which only
        // changes whether they stop the command. Encoding can still refuse the level afterwards.
        if (!Report(toBytesIn, *level) && !force) return 1;
        auto bytes = LevelFile::Encode(*level);
        if (!bytes) {
            std::fprintf(stderr, "knotwell-levels: %s does not encode: %s\n", toBytesIn.c_str(),
                         bytes.ErrorMessage().c_str());
            return 1;
        }
        if (!WriteFile(toBytesOut, bytes.Value().data(), bytes.Value().size())) {
            std::fprintf(stderr, "knotwell-levels: cannot write %s\n", toBytesOut.c_str());
            return 1;
        }
        return 0;
    }
    bool ok = true;
    for (const auto& file : checkFiles) {
        auto level = Load(file);
        // `ok` stands last on purpose: were it first, one failed file would short-circuit Report
        // for the files after it, and their problems would not be printed. A file that does not
        // load skips Report, as there is no level to check.
        ok = level && Report(file, *level) && ok;
    }
    return ok ? 0 : 1;
}
