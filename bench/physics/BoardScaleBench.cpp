// How the collision world's cost grows with the board: 100, 200, 500 and 1000 rings on a board of
// one screen, so that more rings means more rings over one another (more layers), as big levels are.
// A build adds every pin and band; a frame moves every band (a board that slides in, rings that
// wobble) and asks the taps' rays. Both must stay linear in the number of rings: the figures per ring
// ("per_ring") must not climb with the size.
#include "engine/cable/CableShape.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr float kScalePinRadius = 0.192f;
constexpr float kScaleBandWidth = 0.08f;

struct Random {
    std::uint32_t state = 77u;
    float Next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// The ring the game builds over these pins: a disc on each, a radius-less point on each edge.
CableMesh RingMesh(const std::vector<Vector3>& pins) {
    CableShape cable;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        const Vector3 a = pins[i], b = pins[(i + 1) % pins.size()];
        CableBody disc;
        disc.position = a;
        disc.radius = kScalePinRadius;
        cable.AddLink(disc);
        const Vector3 d = b - a;
        CableBody middle;
        middle.position = a + 0.5f * d - kScalePinRadius * glm::normalize(glm::cross(d, Vector3(0.f, 0.f, 1.f)));
        cable.AddLink(middle);
    }
    cable.Setup();
    return cable.BuildMesh(kScaleBandWidth);
}

// Rings of two to four pins near one another, anywhere on a 6 x 10 board, in layers of 0.1.
struct Layout {
    std::vector<Vector3> pins;
    std::vector<CableMesh> bands;
    std::vector<Vector3> bandPositions;

    explicit Layout(int rings) {
        Random random;
        for (int i = 0; i < rings; ++i) {
            const Vector3 centre(random.Next(-3.f, 3.f), random.Next(-5.f, 5.f), 0.f);
            std::vector<Vector3> ring;
            const int discs = 2 + i % 3;
            for (int k = 0; k < discs; ++k) {
                // Around the centre in order, so the ring does not cross itself.
                const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(discs);
                const Vector3 p = centre + random.Next(0.6f, 1.2f) * Vector3(std::cos(angle), std::sin(angle), 0.f);
                pins.push_back(p);
                ring.push_back(p - centre);
            }
            bands.push_back(RingMesh(ring));
            bandPositions.push_back(centre + Vector3(0.f, 0.f, -0.1f * static_cast<float>(i % 10)));
        }
    }
};

struct ScaledBoard {
    PhysicsWorld world;
    std::vector<ColliderHandle> bands;

    explicit ScaledBoard(const Layout& layout) {
        std::uint64_t id = 0;
        for (const Vector3& p : layout.pins) {
            const ColliderHandle pin = world.AddSphere(kScalePinRadius, 1, id++);
            world.SetPose(pin, p, glm::identity<Quaternion>());
        }
        for (std::size_t i = 0; i < layout.bands.size(); ++i) {
            const ColliderHandle band = world.AddMesh(layout.bands[i].vertices, layout.bands[i].indices, 2, id++);
            world.SetPose(band, layout.bandPositions[i], glm::identity<Quaternion>());
            bands.push_back(band);
        }
    }
};

void PerRing(benchmark::State& state) {
    state.SetComplexityN(state.range(0));
    state.counters["per_ring"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BoardBuild(benchmark::State& state) {
    const Layout layout(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto board = std::make_unique<ScaledBoard>(layout);
        benchmark::DoNotOptimize(board->world.ColliderCount());
        state.PauseTiming();
        board.reset();  // taking the board down is not the build
        state.ResumeTiming();
    }
    PerRing(state);
}
BENCHMARK(BM_BoardBuild)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_BoardFrame(benchmark::State& state) {
    const Layout layout(static_cast<int>(state.range(0)));
    ScaledBoard board(layout);
    Random random;
    std::vector<Vector3> taps;
    for (int i = 0; i < 16; ++i) taps.push_back({random.Next(-3.f, 3.f), random.Next(-5.f, 5.f), -100.f});
    float shift = 0.f;
    std::size_t hits = 0;
    for (auto _ : state) {
        shift = shift > 0.5f ? 0.f : shift + 0.01f;
        for (std::size_t i = 0; i < board.bands.size(); ++i) {
            board.world.SetPose(board.bands[i], layout.bandPositions[i] + Vector3(shift, 0.f, 0.f),
                                glm::identity<Quaternion>());
        }
        for (const Vector3& tap : taps) hits += board.world.Raycast(tap, {0.f, 0.f, 1.f}, 200.f).has_value();
    }
    benchmark::DoNotOptimize(hits);
    PerRing(state);
}
BENCHMARK(BM_BoardFrame)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace engine
