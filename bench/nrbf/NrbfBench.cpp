// Our NRBF reader side by side with .NET's BinaryFormatter, on every fixture in the repository.
//
//   nrbf_bench [--warmup N] [--decodes N] [--runs N] [--only NAME]...
//       For each fixture: the time of one decode into the generic object graph (nrbf::Read) and into
//       the game's records (nrbf::ReadRecord, what the game does on a load), the time of one
//       BinaryFormatter.Deserialize into record classes of the same shape (DotNetTiming.cs under
//       Mono, started by this program for each fixture right before our own timing), and the ratios. Both sides are measured the same way: single
//       thread, from memory, after N warm-up decodes (and at least 100 ms of them), median of R runs of D decodes (default 2000,
//       5, 10000; files over 2 KiB get proportionally fewer decodes). A fixture that is missing or does not decode, on either side, is an error: exit 1.
//   nrbf_bench --benchmark_...
//       Google Benchmark runs of decode, record decode and encode per fixture, no .NET.
//   nrbf_bench --repeat FIXTURE graph|records N
//       N decodes of one fixture and nothing else, no .NET: for profilers (valgrind --tool=callgrind,
//       perf record), whose counts per decode are steady where times on a busy machine are not.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "formats/nrbf/Reader.h"
#include "formats/nrbf/Record.h"
#include "formats/nrbf/Writer.h"
#include "persistence/AccountInfo.h"
#include "persistence/CalendarData.h"
#include "persistence/ChatRecordList.h"
#include "persistence/GameProgress.h"
#include "persistence/GroupInfo.h"
#include "persistence/LeaderboardCache.h"
#include "persistence/PlayerProfile.h"
#include "persistence/SaveCollections.h"
#include "puzzle/board/StageData.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Decode = bool (*)(std::span<const uint8_t>, std::string&);

bool DecodeGraph(std::span<const uint8_t> bytes, std::string& error) {
    nrbf::ReadResult root = nrbf::Read(bytes);
    if (!root) {
        error = root.ErrorMessage();
        return false;
    }
    benchmark::DoNotOptimize(root);
    return true;
}

template <class T>
bool DecodeRecord(std::span<const uint8_t> bytes, std::string& error) {
    nrbf::Result<T> record = nrbf::ReadRecord<T>(bytes);
    if (!record) {
        error = record.ErrorMessage();
        return false;
    }
    benchmark::DoNotOptimize(record);
    return true;
}

template <class T>
bool EncodeRecord(std::span<const uint8_t> bytes, std::string& error) {
    nrbf::Result<T> record = nrbf::ReadRecord<T>(bytes);
    if (!record) {
        error = record.ErrorMessage();
        return false;
    }
    nrbf::WriteResult written = nrbf::WriteRecord(record.Value());
    if (!written) {
        error = written.ErrorMessage();
        return false;
    }
    return true;
}

struct Fixture {
    const char* name;
    // The root's type as DotNetTiming prints it: .NET built the typed graph, not something else.
    const char* dotnetRoot;
    Decode record;
};

// Every good fixture of the folder, with the game's record type that its file holds.
const Fixture kFixtures[] = {
    {"level_basic", "StageData", DecodeRecord<StageData>},
    {"level_elements", "StageData", DecodeRecord<StageData>},
    {"level_empty_targets", "StageData", DecodeRecord<StageData>},
    {"level_repeated_refs", "StageData", DecodeRecord<StageData>},
    {"level_big", "StageData", DecodeRecord<StageData>},
    {"profile_default", "PlayerProfile", DecodeRecord<PlayerProfile>},
    {"profile_named", "PlayerProfile", DecodeRecord<PlayerProfile>},
    {"gameprogress", "GameProgress", DecodeRecord<GameProgress>},
    {"gameprops", "Dictionary<System.Int32,System.Int32>", DecodeRecord<GamePropsMap>},
    {"gameprops_empty", "Dictionary<System.Int32,System.Int32>", DecodeRecord<GamePropsMap>},
    {"timer", "Dictionary<System.Int32,System.DateTime>", DecodeRecord<TimerMap>},
    {"blacklist", "List<System.String>", DecodeRecord<BlackList>},
    {"calendar", "Brisko.CalendarData", DecodeRecord<CalendarData>},
    {"chat_cache", "ChatRecordList", DecodeRecord<ChatRecordList>},
    {"leaderboard", "LeaderboardCache", DecodeRecord<LeaderboardCache>},
    {"lifebank", "List<LifeBankRecord>", DecodeRecord<LifeBankList>},
    {"npcstatus", "Dictionary<System.Int32,NpcStatus>", DecodeRecord<NpcStatusMap>},
    {"accountinfo", "AccountInfo", DecodeRecord<AccountInfo>},
    {"groupinfo", "GroupInfo", DecodeRecord<GroupInfo>},
    {"star_match", "List<StarMatchRecord>", DecodeRecord<StarMatchList>},
    {"discovery", "Dictionary<System.Int32,System.Boolean>", DecodeRecord<DiscoveryMap>},
};

std::string FixturePath(const std::string& name) { return std::string(KNOTWELL_NRBF_FIXTURES) + "/" + name + ".bytes"; }

std::optional<Bytes> LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "nrbf_bench: %s\n", message.c_str());
    return 1;
}

struct Options {
    int warmup = 2000;
    int decodes = 10000;
    int runs = 5;
    std::vector<std::string> only;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

constexpr std::chrono::milliseconds kWarmupTime{100};

// Files over 2 KiB get proportionally fewer decodes, at least 100 (DotNetTiming.cs has the same rule).
int Scaled(int count, size_t size) {
    if (size <= 2048 || count == 0) return count;
    return std::max(100, static_cast<int>(static_cast<int64_t>(count) * 2048 / static_cast<int64_t>(size)));
}

// Microseconds per decode: the median over the runs.
double Time(Decode decode, std::span<const uint8_t> bytes, const Options& options) {
    std::string error;
    const int warmup = Scaled(options.warmup, bytes.size());
    const int decodes = Scaled(options.decodes, bytes.size());
    // At least the given decodes and at least 100 ms, so that the core is at speed (DotNetTiming.cs
    // warms up alike).
    const auto warmStart = std::chrono::steady_clock::now();
    for (int i = 0; i < warmup || (warmup > 0 && std::chrono::steady_clock::now() - warmStart < kWarmupTime); ++i) {
        decode(bytes, error);
    }
    std::vector<double> perDecode;
    for (int r = 0; r < options.runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < decodes; ++i) decode(bytes, error);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        perDecode.push_back(took.count() / decodes);
    }
    return Median(perDecode);
}

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct DotNetFigure {
    double micros = 0;
    std::string rootType;
};

// Runs the .NET timing program over the files; fills `figures` by fixture name.
bool TimeDotNet(const std::vector<const Fixture*>& fixtures, const Options& options,
                std::map<std::string, DotNetFigure>& figures, std::string& error) {
    if (!std::filesystem::exists(KNOTWELL_NRBF_DOTNET_TIMING)) {
        error = std::string("the .NET timing program ") + KNOTWELL_NRBF_DOTNET_TIMING + " is missing: build nrbf_bench again";
        return false;
    }
    std::string command = Quoted(KNOTWELL_MONO) + " " + Quoted(KNOTWELL_NRBF_DOTNET_TIMING) + " time --warmup " +
                          std::to_string(options.warmup) + " --decodes " + std::to_string(options.decodes) + " --runs " +
                          std::to_string(options.runs);
    for (const Fixture* f : fixtures) command += " " + Quoted(FixturePath(f->name));
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        error = "cannot start " + command;
        return false;
    }
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    std::istringstream lines(output);
    std::string line;
    std::string problems;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (fields.size() >= 3 && fields[0] == "ERROR") {
            problems += "\n  .NET cannot decode " + fields[1] + ": " + fields[2];
        } else if (fields.size() == 5) {
            figures[fields[0]] = {std::strtod(fields[1].c_str(), nullptr), fields[4]};
        } else if (!line.empty()) {
            problems += "\n  unexpected output of the .NET timing program: " + line;
        }
    }
    if (!problems.empty() || status != 0) {
        error = "the .NET timing run failed (status " + std::to_string(status) + ")" + problems;
        return false;
    }
    for (const Fixture* f : fixtures) {
        const auto it = figures.find(f->name);
        if (it == figures.end()) {
            error = std::string("the .NET timing run gave no figure for ") + f->name;
            return false;
        }
        if (it->second.rootType != f->dotnetRoot) {
            error = std::string(".NET read ") + f->name + " as " + it->second.rootType + ", expected " + f->dotnetRoot;
            return false;
        }
    }
    return true;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a.empty() ? "unknown" : a + " " + b + " " + c;
}

int SideBySide(const Options& options) {
    // The fixture folder and our table must agree: a new fixture without a record type would
    // silently go unmeasured.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(KNOTWELL_NRBF_FIXTURES, ec)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".bytes" || stem.starts_with("bad_")) continue;
        const bool known = std::any_of(std::begin(kFixtures), std::end(kFixtures), [&](const Fixture& f) { return stem == f.name; });
        if (!known) return Fail("fixture " + stem + ".bytes has no record type in nrbf_bench's table");
    }
    if (ec) return Fail(std::string("cannot list the fixture folder ") + KNOTWELL_NRBF_FIXTURES + ": " + ec.message());

    std::vector<const Fixture*> chosen;
    std::map<std::string, Bytes> files;
    for (const Fixture& f : kFixtures) {
        if (!options.only.empty() && std::find(options.only.begin(), options.only.end(), f.name) == options.only.end()) continue;
        chosen.push_back(&f);
    }
    if (chosen.empty()) return Fail("no fixture chosen");
    for (const Fixture* f : chosen) {
        const std::string path = FixturePath(f->name);
        std::optional<Bytes> bytes = LoadFile(path);
        if (!bytes) return Fail("cannot read the fixture " + path);
        std::string error;
        if (!DecodeGraph(*bytes, error)) return Fail(path + " does not decode: " + error);
        if (!f->record(*bytes, error)) return Fail(path + " does not decode into its record: " + error);
        files[f->name] = std::move(*bytes);
    }

    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::printf("median of %d runs of %d decodes after %d warm-up decodes; us per decode\n", options.runs, options.decodes,
                options.warmup);
    std::printf("%-20s %7s %9s %9s %9s %8s %8s\n", "fixture", "bytes", "graph", "records", ".NET", "x graph", "x records");
    double worstGraph = 1e300, worstRecords = 1e300;
    // One fixture after the other, each timed by .NET and right after by us: a shared machine's load
    // changes over a run, and so both sides of a ratio see about the same.
    for (const Fixture* f : chosen) {
        std::map<std::string, DotNetFigure> dotnet;
        std::string error;
        if (!TimeDotNet({f}, options, dotnet, error)) return Fail(error);
        const Bytes& bytes = files[f->name];
        const double graph = Time(DecodeGraph, bytes, options);
        const double records = Time(f->record, bytes, options);
        const double net = dotnet[f->name].micros;
        worstGraph = std::min(worstGraph, net / graph);
        worstRecords = std::min(worstRecords, net / records);
        std::printf("%-20s %7zu %9.3f %9.3f %9.3f %8.1f %8.1f\n", f->name, bytes.size(), graph, records, net, net / graph,
                    net / records);
        std::fflush(stdout);
    }
    std::printf("slowest ratio: graph %.1fx, records %.1fx\n", worstGraph, worstRecords);
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return 0;
}

// Google Benchmark cases, for profiling one path at a time.
void RegisterBenchmarks() {
    static std::map<std::string, Bytes> files;
    for (const Fixture& f : kFixtures) {
        std::optional<Bytes> bytes = LoadFile(FixturePath(f.name));
        if (!bytes) continue;
        const Bytes& data = files[f.name] = std::move(*bytes);
        const Decode record = f.record;
        benchmark::RegisterBenchmark(("BM_Decode/" + std::string(f.name)).c_str(), [&data](benchmark::State& state) {
            std::string error;
            for (auto _ : state) {
                if (!DecodeGraph(data, error)) state.SkipWithError(error.c_str());
            }
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_DecodeRecord/" + std::string(f.name)).c_str(), [&data, record](benchmark::State& state) {
            std::string error;
            for (auto _ : state) {
                if (!record(data, error)) state.SkipWithError(error.c_str());
            }
        })->Unit(benchmark::kMicrosecond);
    }
    // Level encode, as the level tools do it.
    for (const char* name : {"level_basic", "level_big"}) {
        auto it = files.find(name);
        if (it == files.end()) continue;
        const Bytes& data = it->second;
        benchmark::RegisterBenchmark(("BM_EncodeRecord/" + std::string(name)).c_str(), [&data](benchmark::State& state) {
            std::string error;
            for (auto _ : state) {
                if (!EncodeRecord<StageData>(data, error)) state.SkipWithError(error.c_str());
            }
        })->Unit(benchmark::kMicrosecond);
    }
}

bool ParseInt(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 100'000'000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int Repeat(const std::string& name, const std::string& path, const std::string& countText) {
    const auto fixture =
        std::find_if(std::begin(kFixtures), std::end(kFixtures), [&](const Fixture& f) { return name == f.name; });
    int count = 0;
    if (fixture == std::end(kFixtures)) return Fail("no fixture " + name);
    if ((path != "graph" && path != "records") || !ParseInt(countText.c_str(), count)) {
        return Fail("usage: nrbf_bench --repeat FIXTURE graph|records N");
    }
    std::optional<Bytes> bytes = LoadFile(FixturePath(name));
    if (!bytes) return Fail("cannot read the fixture " + FixturePath(name));
    const Decode decode = path == "graph" ? DecodeGraph : fixture->record;
    std::string error;
    for (int i = 0; i < count; ++i) {
        if (!decode(*bytes, error)) return Fail(name + " does not decode: " + error);
    }
    return 0;
}

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "--repeat") return Repeat(args[1], args[2], args[3]);
    if (std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.starts_with("--benchmark"); })) {
        RegisterBenchmarks();
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        bool ok = hasValue;
        if (args[i] == "--warmup" && hasValue) ok = ParseInt(args[++i].c_str(), options.warmup);
        else if (args[i] == "--decodes" && hasValue) ok = ParseInt(args[++i].c_str(), options.decodes) && options.decodes > 0;
        else if (args[i] == "--runs" && hasValue) ok = ParseInt(args[++i].c_str(), options.runs) && options.runs > 0;
        else if (args[i] == "--only" && hasValue) options.only.push_back(args[++i]);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr,
                         "usage: nrbf_bench [--warmup N] [--decodes N] [--runs N] [--only FIXTURE]...\n"
                         "       nrbf_bench --benchmark_filter=... (Google Benchmark cases, no .NET)\n");
            return 2;
        }
    }
    return SideBySide(options);
}
