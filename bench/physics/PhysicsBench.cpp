// Costs of the board's collision queries on a board of the size the game plays: 60 pins and 40 bands
// in layers, the bands built by the cable code exactly as rings build them.
#include "engine/cable/CableShape.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace engine {
namespace {

constexpr float kPinRadius = 0.192f;
constexpr float kBandWidth = 0.08f;

// Deterministic board positions without a random library.
struct Sequence {
    std::uint32_t state = 2024u;
    float Next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// A ring the way the game builds one: discs on pins with a radius-less middle point on every edge.
CableShape Ring(const std::vector<Vector3>& pins) {
    CableShape cable;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        const Vector3 a = pins[i], b = pins[(i + 1) % pins.size()];
        CableBody disc;
        disc.position = a;
        disc.radius = kPinRadius;
        cable.AddLink(disc);
        const Vector3 d = b - a;
        CableBody middle;
        middle.position = a + 0.5f * d - kPinRadius * glm::normalize(glm::cross(d, Vector3(0.f, 0.f, 1.f)));
        cable.AddLink(middle);
    }
    cable.Setup();
    return cable;
}

struct Board {
    PhysicsWorld world;
    std::vector<Vector3> pins;
    std::vector<ColliderHandle> bands;

    Board() {
        Sequence random;
        for (int i = 0; i < 60; ++i) {
            pins.push_back({random.Next(-3.f, 3.f), random.Next(-5.f, 5.f), 0.f});
            const ColliderHandle pin = world.AddSphere(kPinRadius, 1, static_cast<std::uint64_t>(i));
            world.SetPose(pin, pins.back(), glm::identity<Quaternion>());
        }
        for (int i = 0; i < 40; ++i) {
            const int discs = 2 + i % 3;
            const float z = -0.1f * static_cast<float>(i % 4);
            std::vector<Vector3> ring;
            for (int k = 0; k < discs; ++k) {
                Vector3 p = pins[static_cast<std::size_t>((i * 7 + k * 13) % 60)];
                p.z = z;
                ring.push_back(p);
            }
            const CableMesh mesh = Ring(ring).BuildMesh(kBandWidth);
            bands.push_back(world.AddMesh(mesh.vertices, mesh.indices, 2, static_cast<std::uint64_t>(100 + i)));
        }
    }
};

Board& SharedBoard() {
    static Board board;
    return board;
}

void BM_Raycast(benchmark::State& state) {
    Board& board = SharedBoard();
    Sequence random;
    std::vector<Vector3> origins;
    for (int i = 0; i < 256; ++i) origins.push_back({random.Next(-3.f, 3.f), random.Next(-5.f, 5.f), -100.f});
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto hit = board.world.Raycast(origins[i++ & 255], {0.f, 0.f, 1.f}, 200.f);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast);

void BM_BoxCastAll(benchmark::State& state) {
    // The pull's blocking sweep: from a pin toward another, without a length limit.
    Board& board = SharedBoard();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Vector3 from = board.pins[i % 60], to = board.pins[(i * 7 + 3) % 60];
        ++i;
        const auto result =
            board.world.BoxCastAll(from, {0.01f, 0.01f, 0.2f}, glm::identity<Quaternion>(), to - from, INFINITY);
        hits += result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["hits_per_sweep"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoxCastAll);

void BM_BoxCastAllToTarget(benchmark::State& state) {
    // The same sweeps stopped at the target pin: hits past it never block a pull.
    Board& board = SharedBoard();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Vector3 from = board.pins[i % 60], to = board.pins[(i * 7 + 3) % 60];
        ++i;
        const auto result = board.world.BoxCastAll(from, {0.01f, 0.01f, 0.2f}, glm::identity<Quaternion>(), to - from,
                                                   glm::length(to - from));
        hits += result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["hits_per_sweep"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoxCastAllToTarget);

void BM_OverlapSphere(benchmark::State& state) {
    Board& board = SharedBoard();
    Sequence random;
    std::vector<Vector3> centres;
    for (int i = 0; i < 256; ++i) centres.push_back({random.Next(-3.f, 3.f), random.Next(-5.f, 5.f), 0.f});
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto result = board.world.OverlapSphere(centres[i++ & 255], 0.3f);
        found += result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["found_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere);

// A band of 400 triangles: a two-pin ring sampled at 180/99 degrees gives 200 path points.
CableMesh Band400(float stretch) {
    CableShape cable;
    cable.SetArcStep(180.f / 99.f);
    CableBody a, b;
    a.radius = b.radius = kPinRadius;
    b.position = {2.f + stretch, 1.f, 0.f};
    cable.SetLinks({a, b});
    cable.Setup();
    return cable.BuildMesh(kBandWidth);
}

void BM_SetMesh400Triangles(benchmark::State& state) {
    // Replacing a ring's collider after a rebuild, in the full board.
    Board& board = SharedBoard();
    const CableMesh meshes[2] = {Band400(0.f), Band400(0.5f)};
    std::size_t i = 0;
    for (auto _ : state) {
        const CableMesh& mesh = meshes[i++ & 1];
        benchmark::DoNotOptimize(board.world.SetMesh(board.bands[0], mesh.vertices, mesh.indices));
    }
    state.counters["triangles"] = static_cast<double>(meshes[0].TriangleCount());
}
BENCHMARK(BM_SetMesh400Triangles);

void BM_SetMeshSameTriangles(benchmark::State& state) {
    // A ring sliding off: the same band, moved, every frame; the collider refits its tree.
    Board& board = SharedBoard();
    CableMesh meshes[2] = {Band400(0.f), Band400(0.f)};
    for (auto& v : meshes[1].vertices) v.x += 0.3f;
    std::size_t i = 0;
    for (auto _ : state) {
        const CableMesh& mesh = meshes[i++ & 1];
        benchmark::DoNotOptimize(board.world.SetMesh(board.bands[0], mesh.vertices, mesh.indices));
    }
    state.counters["triangles"] = static_cast<double>(meshes[0].TriangleCount());
}
BENCHMARK(BM_SetMeshSameTriangles);

void BM_CableUpdateAndMesh(benchmark::State& state) {
    // One frame of a pull: a disc moves, the four-pin ring updates and remeshes.
    CableShape cable = Ring({{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, {2.f, 2.f, 0.f}, {0.f, 2.f, 0.f}});
    CableBody moving = *cable.GetLink(0);
    std::size_t i = 0, triangles = 0;
    for (auto _ : state) {
        moving.position.x = 0.001f * static_cast<float>(i++ & 255);
        cable.SetLink(0, moving);
        cable.UpdateLength();
        const CableMesh mesh = cable.BuildMesh(kBandWidth);
        triangles = mesh.TriangleCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_CableUpdateAndMesh);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
