// Level decode and encode. The .NET reference: BinaryFormatter takes about 65 us per decode of
// level_basic.bytes (single thread, from memory, after warm-up, median of five runs of 10,000
// decodes). BM_DecodeLevelBasic is measured the same way; its counter x_faster_than_dotnet is the
// speed-up over that figure (Google Benchmark prints it as a rate, with "/s").
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "formats/nrbf/Reader.h"
#include "formats/nrbf/Record.h"
#include "formats/nrbf/Writer.h"
#include "tests/formats/nrbf/TestRecords.h"

namespace {

constexpr double kDotNetDecodeSeconds = 65e-6;
const char* const kLevels[] = {"level_basic", "level_elements", "level_empty_targets", "level_repeated_refs"};

std::vector<uint8_t> Level(const std::string& name) {
    std::ifstream in(std::string(KNOTWELL_NRBF_FIXTURES) + "/" + name + ".bytes", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_DecodeLevelBasic(benchmark::State& state) {
    const auto bytes = Level("level_basic");
    for (int i = 0; i < 2000; ++i) benchmark::DoNotOptimize(nrbf::Read(bytes));  // warm-up, not timed
    for (auto _ : state) {
        nrbf::ReadResult root = nrbf::Read(bytes);
        benchmark::DoNotOptimize(root);
    }
    state.counters["x_faster_than_dotnet"] = benchmark::Counter(kDotNetDecodeSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeLevelBasic)
    ->Iterations(10000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_Decode(benchmark::State& state, const std::string& name) {
    const auto bytes = Level(name);
    for (auto _ : state) {
        nrbf::ReadResult root = nrbf::Read(bytes);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Encode(benchmark::State& state, const std::string& name) {
    const nrbf::ReadResult root = nrbf::Read(Level(name));
    if (!root) {
        state.SkipWithError(root.ErrorMessage().c_str());
        return;
    }
    for (auto _ : state) {
        nrbf::WriteResult bytes = nrbf::Write(root.Value());
        benchmark::DoNotOptimize(bytes);
    }
}

// What the game does on a level load and in the level tools: bytes to StageData and back.
void BM_DecodeStageData(benchmark::State& state, const std::string& name) {
    const auto bytes = Level(name);
    for (auto _ : state) {
        auto stage = nrbf::ReadRecord<nrbf_test::StageData>(bytes);
        benchmark::DoNotOptimize(stage);
    }
}

void BM_EncodeStageData(benchmark::State& state, const std::string& name) {
    const auto stage = nrbf::ReadRecord<nrbf_test::StageData>(Level(name));
    if (!stage) {
        state.SkipWithError(stage.ErrorMessage().c_str());
        return;
    }
    for (auto _ : state) {
        nrbf::WriteResult bytes = nrbf::WriteRecord(stage.Value());
        benchmark::DoNotOptimize(bytes);
    }
}

const bool kRegistered = [] {
    for (const char* level : kLevels) {
        const std::string name(level);
        benchmark::RegisterBenchmark(("BM_Decode/" + name).c_str(), BM_Decode, name)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_Encode/" + name).c_str(), BM_Encode, name)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_DecodeStageData/" + name).c_str(), BM_DecodeStageData, name)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_EncodeStageData/" + name).c_str(), BM_EncodeStageData, name)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
