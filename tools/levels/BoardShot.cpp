// knotwell-board-shot: a level's board as a player sees it, saved as a PNG, for looking at levels and
// at the board's art without the game around it. Runs the real SDL backend headless.
//
//   knotwell-board-shot LEVEL -o board.png [--resources DIR] [--size 1080x1920] [--pulls N] [--pin I]
//                       [--frames F]
//
// --pulls taps N pins (the first whose top ring is free each time; --pin taps pin I first) and shoots
// F frames after the last tap, so a sliding band or a spring-back can be caught mid-way.
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "platform/sdl/SdlPlatform.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/board/StageScript.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

namespace {

void Draw(platform::SdlPlatform& sdl, engine::RenderSystem& render) {
    engine::DrawList& list = render.drawList();
    list.Sort();
    sdl.Renderer().BeginFrame(render.clearColor());
    sdl.Renderer().Draw(list);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Shoot a level's board"};
    int level = 1;
    std::string output = "board.png";
    std::string resources;
#ifdef KNOTWELL_RESOURCES_DIR
    resources = KNOTWELL_RESOURCES_DIR;
#endif
    std::string size = "1080x1920";
    int pulls = 0;
    int frames = 40;
    int firstPin = -1;
    app.add_option("level", level, "level number")->required();
    app.add_option("-o,--output", output, "PNG to write");
    app.add_option("--resources", resources, "resource folder");
    app.add_option("--size", size, "screen size WxH");
    app.add_option("--pulls", pulls, "pins to tap before the shot");
    app.add_option("--frames", frames, "frames between the last tap and the shot");
    app.add_option("--pin", firstPin, "pin index to tap first");
    CLI11_PARSE(app, argc, argv);

    int width = 1080, height = 1920;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 16 || height < 16) {
        std::fprintf(stderr, "knotwell-board-shot: bad --size %s\n", size.c_str());
        return 2;
    }

    platform::SdlPlatform sdl;
    platform::SdlPlatformOptions po;
    po.headless = true;
    po.width = width;
    po.height = height;
    po.audio = false;
    po.resourcesDir = resources;
    if (!sdl.Init(po)) {
        std::fprintf(stderr, "knotwell-board-shot: %s\n", sdl.Error().c_str());
        return 1;
    }
    int code = 0;
    {
        engine::Engine engine;
        engine::Resources::SetRoot(resources);
        const engine::PixelSize screen = sdl.Renderer().ScreenSize();
        engine::Screen::SetSize(screen.width, screen.height);
        engine::Random::InitState(1);
        engine.System<engine::Input>();
        auto& render = engine.System<engine::RenderSystem>();
        RegisterPuzzleBoardComponents();

        BoardSceneOptions options;
        options.level = level;
        BoardScene scene = BuildBoardScene(options);
        const float dt = 1.f / 60.f;
        auto tick = [&](int n) {
            for (int i = 0; i < n; ++i) {
                engine.Tick(dt);
                Draw(sdl, render);
                sdl.Renderer().Present();
            }
        };
        tick(45);
        for (int p = 0; p < pulls; ++p) {
            for (PointControlScript* pin : scene.stage->GetPointControlList()) {
                LineControlScript* top = nullptr;
                CableNode* disc = nullptr;
                pin->GetTheHighestPut(top, disc);
                if (p == 0 && firstPin >= 0 ? pin->mPointIndex != firstPin : (!top || top->IsCovered())) continue;
                const engine::Vector3 s = scene.camera->WorldToScreenPoint(pin->transform().position());
                engine::Input::FeedPointerDown(0, {s.x, s.y});
                tick(1);
                engine::Input::FeedPointerUp(0, {s.x, s.y});
                tick(p + 1 < pulls ? 90 : 1);
                break;
            }
        }
        tick(frames);
        engine.Tick(dt);
        Draw(sdl, render);
        if (!sdl.Renderer().SaveScreenshot(output)) {
            std::fprintf(stderr, "knotwell-board-shot: cannot save %s\n", output.c_str());
            code = 1;
        }
        sdl.Renderer().Present();
        engine.Clear();
    }
    sdl.Shutdown();
    return code;
}
