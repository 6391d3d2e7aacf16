// Building the world's draw list: 40 ring bands of 200 points each, seen by one camera.
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/RenderSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// state.range(0) = 1: every band moves every frame (the worst case: all outlines rebuilt);
// state.range(1): points along each band (a band draws four vertices per point, for its soft edges).
void BM_DrawListFortyBands(benchmark::State& state) {
    const bool moving = state.range(0) != 0;
    const int pointsPerBand = static_cast<int>(state.range(1));
    engine::Engine engine;
    engine::Screen::SetSize(1080, 1920);
    auto& camGo = engine::GameObject::Create("Camera");
    camGo.transform().SetPosition({0, 0, -10});
    camGo.AddComponent<engine::Camera>().SetOrthographicSize(5.f);
    for (int b = 0; b < 40; ++b) {
        auto& line = engine::GameObject::Create("Band").AddComponent<engine::LineRenderer>();
        line.loop = true;
        line.width = 0.22f;
        std::vector<engine::Vector3> points;
        for (int i = 0; i < pointsPerBand; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(pointsPerBand);
            points.push_back({std::cos(a) * (1.f + 0.05f * b) + 0.1f * b - 2.f, std::sin(a) * 1.5f, -0.1f * (b % 4)});
        }
        line.SetPositions(std::move(points));
    }
    auto& render = engine.System<engine::RenderSystem>();
    auto lines = engine::FindObjectsOfType<engine::LineRenderer>();
    float wobble = 0.f;
    for (auto _ : state) {
        if (moving) {
            wobble += 0.001f;
            for (auto* l : lines) l->positions[0].x += wobble;
        }
        render.Build();
        render.drawList().Sort();
        benchmark::DoNotOptimize(render.drawList().Size());
    }
}
BENCHMARK(BM_DrawListFortyBands)->Args({0, 50})->Args({1, 50})->Args({0, 200})->Args({1, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
