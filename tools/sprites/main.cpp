// knotwell-sprites: pictures by name drawn into one contact sheet, through the same texture path the
// game draws them with (SVGs rasterized at the drawn size), headless.
//
//   knotwell-sprites sheet OUT.png [--size N] [--columns C] [--resources DIR] NAME...
//
// A name is what the tables use ("props/cell" is Sprite/props/cell.svg or .png). Each picture gets an
// N x N cell on a mid-grey sheet, kept to its own aspect. The sheet is written even when some pictures
// fail, so the rest can still be looked at; the exit code is then 1 and each failure is named.
#include "engine/render/DrawList.h"
#include "engine/render/Shapes.h"
#include "engine/resources/Resources.h"
#include "platform/sdl/SdlPlatform.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kGrey = 0.5f;
// A cell whose every pixel is within this of the background drew nothing.
constexpr int kDrawnThreshold = 6;

struct Cell {
    std::string name;
    engine::TextureInfo texture;
    engine::ScreenRect rect;  // the N x N cell, bottom-left origin
};

struct Layout {
    int columns = 1;
    int rows = 1;
    int gap = 4;
    int width = 0;
    int height = 0;
};

Layout MakeLayout(size_t count, int size, int columns) {
    Layout l;
    l.columns = columns > 0 ? columns : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    l.columns = std::clamp(l.columns, 1, static_cast<int>(count));
    l.rows = static_cast<int>((count + static_cast<size_t>(l.columns) - 1) / static_cast<size_t>(l.columns));
    l.gap = std::max(4, size / 8);
    l.width = l.columns * (size + l.gap) + l.gap;
    l.height = l.rows * (size + l.gap) + l.gap;
    return l;
}

// The picture's quad inside its cell: as large as fits, centred, at its own aspect (square when the
// SVG states no size).
engine::ScreenRect Fit(const engine::ScreenRect& cell, const engine::TextureInfo& texture) {
    if (texture.width <= 0.f || texture.height <= 0.f) return cell;
    const float scale = std::min(cell.width / texture.width, cell.height / texture.height);
    const float w = std::round(texture.width * scale), h = std::round(texture.height * scale);
    return {std::round(cell.x + (cell.width - w) * 0.5f), std::round(cell.y + (cell.height - h) * 0.5f), w, h};
}

bool DrewSomething(const engine::PixelImage& image, const engine::ScreenRect& rect) {
    const int grey = static_cast<int>(std::lround(kGrey * 255.f));
    const int x0 = std::max(0, static_cast<int>(rect.x)), x1 = std::min(image.width, static_cast<int>(rect.Right()));
    const int y0 = std::max(0, static_cast<int>(rect.y)), y1 = std::min(image.height, static_cast<int>(rect.Top()));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.At(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(static_cast<int>(p[c]) - grey) > kDrawnThreshold) return true;
        }
    }
    return false;
}

int Sheet(const std::string& output, int size, int columns, const std::string& resources,
          const std::vector<std::string>& names) {
    engine::Resources::SetRoot(resources);
    std::vector<std::string> failures;
    std::vector<Cell> cells;
    for (const std::string& name : names) {
        const std::string path = "Sprite/" + name;
        // Exists first: a missing picture is reported here, not as an engine log line.
        const bool exists = engine::Resources::Exists(path);
        engine::TextureInfo texture = exists ? engine::Resources::Texture(path) : engine::TextureInfo{};
        if (texture.Empty()) {
            failures.push_back(name + (exists ? ": " + path + " is no PNG or SVG picture"
                                              : ": no picture " + path + ".svg or .png under " + resources));
        }
        cells.push_back({name, texture, {}});
    }

    const Layout layout = MakeLayout(cells.size(), size, columns);
    for (size_t i = 0; i < cells.size(); ++i) {
        const int column = static_cast<int>(i) % layout.columns, row = static_cast<int>(i) / layout.columns;
        const float x = static_cast<float>(layout.gap + column * (size + layout.gap));
        const float top = static_cast<float>(layout.height - layout.gap - row * (size + layout.gap));
        cells[i].rect = {x, top - static_cast<float>(size), static_cast<float>(size), static_cast<float>(size)};
    }

    platform::SdlPlatform sdl;
    platform::SdlPlatformOptions options;
    options.headless = true;
    options.width = layout.width;
    options.height = layout.height;
    options.audio = false;
    options.resourcesDir = resources;
    if (!sdl.Init(options)) {
        std::fprintf(stderr, "knotwell-sprites: %s\n", sdl.Error().c_str());
        return 2;
    }
    engine::DrawList list;
    for (const Cell& cell : cells) {
        if (cell.texture.Empty()) continue;
        const engine::ScreenRect quad = Fit(cell.rect, cell.texture);
        engine::ScreenMesh mesh;
        engine::Shapes::TexturedQuad(mesh, quad, engine::Color::White(), {}, false);
        engine::TextureRef ref;
        ref.path = cell.texture.path;
        ref.width = static_cast<int>(quad.width);
        ref.height = static_cast<int>(quad.height);
        list.AddMesh({}, std::move(mesh), ref);
    }
    engine::RenderBackend& renderer = sdl.Renderer();
    renderer.BeginFrame(engine::Color(kGrey, kGrey, kGrey, 1.f));
    renderer.Draw(list);
    engine::PixelImage image;
    int code = 0;
    if (!renderer.ReadPixels(image)) {
        std::fprintf(stderr, "knotwell-sprites: cannot read the sheet back\n");
        code = 2;
    } else {
        for (const Cell& cell : cells) {
            if (!cell.texture.Empty() && !DrewSomething(image, cell.rect))
                failures.push_back(cell.name + ": " + cell.texture.file + " does not load or draws nothing");
        }
        if (!renderer.SaveScreenshot(output)) {
            std::fprintf(stderr, "knotwell-sprites: cannot write %s\n", output.c_str());
            code = 2;
        }
    }
    renderer.Present();
    sdl.Shutdown();
    for (const std::string& failure : failures) std::fprintf(stderr, "knotwell-sprites: %s\n", failure.c_str());
    if (code == 0 && !failures.empty()) code = 1;
    return code;
}

}  // namespace

// Mesa's GL driver behind the offscreen renderer leaves allocations behind when it unloads; in a
// sanitizer build LeakSanitizer would turn every run into a failure. Address and UB checks stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    CLI::App app{"Contact sheets of the game's pictures"};
    app.name("knotwell-sprites");
    app.require_subcommand(1);
    CLI::App* sheet = app.add_subcommand("sheet", "draw the named pictures into one PNG");
    std::string output;
    int size = 128;
    int columns = 0;
    std::string resources;
#ifdef KNOTWELL_RESOURCES_DIR
    resources = KNOTWELL_RESOURCES_DIR;
#endif
    std::vector<std::string> names;
    sheet->add_option("output", output, "PNG to write")->required();
    sheet->add_option("names", names, "picture names under Sprite/, such as props/cell")->required();
    sheet->add_option("--size", size, "cell size in pixels")->check(CLI::Range(8, 1024));
    sheet->add_option("--columns", columns, "cells per row (default: about square)")->check(CLI::Range(1, 256));
    sheet->add_option("--resources", resources, "resource folder");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;  // usage errors are 2, as for every tool of ours
    }
    return Sheet(output, size, columns, resources, names);
}
