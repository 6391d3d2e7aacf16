// Frames of the game drawn headless by the real binary, compared pixel for pixel with the frames stored
// in tests/app/golden/: a speed-up of the renderer, the cameras or the draw list must not move a pixel.
// A run that draws something else on purpose (new art, a new camera framing) rewrites the stored frames:
//
//   KNOTWELL_UPDATE_GOLDEN_FRAMES=1 ctest --test-dir build-test -R GoldenFrames
//
// then look at the PNGs and commit them. The frames belong to the renderer they were drawn with (the
// offscreen driver's llvmpipe in the ./test build); a mismatch leaves the frame that was drawn in the
// test's folder under the build tree, named after the stored one, to open next to it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kGoldenDir = fs::path(KNOTWELL_SOURCE_ROOT) / "tests" / "app" / "golden";

int RunGame(const std::string& args) {
    // Mesa leaves allocations behind at exit that the leak checker would pin on us.
    std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DISABLE=true ") +
                      KNOTWELL_GAME_BINARY + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Updating() {
    const char* v = std::getenv("KNOTWELL_UPDATE_GOLDEN_FRAMES");
    return v && *v && std::string(v) != "0";
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface LoadRgba(const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return {nullptr, SDL_FreeSurface};
    Surface rgba(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    SDL_FreeSurface(loaded);
    return rgba;
}

// Empty when the two pictures have the same size and the same pixels; else what differs.
std::string Compare(const SDL_Surface& want, const SDL_Surface& got) {
    if (want.w != got.w || want.h != got.h) {
        return "size " + std::to_string(got.w) + "x" + std::to_string(got.h) + ", stored " + std::to_string(want.w) +
               "x" + std::to_string(want.h);
    }
    long differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < want.h; ++y) {
        const auto* a = static_cast<const uint32_t*>(want.pixels) + static_cast<size_t>(y) * (want.pitch / 4);
        const auto* b = static_cast<const uint32_t*>(got.pixels) + static_cast<size_t>(y) * (got.pitch / 4);
        for (int x = 0; x < want.w; ++x) {
            if (a[x] == b[x]) continue;
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing == 0) return {};
    return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(firstX) + ", " +
           std::to_string(firstY) + ") from the top left";
}

struct Shot {
    const char* file;  // under tests/app/golden/
    int frame;
};

struct GoldenRun {
    const char* name;
    const char* args;  // besides --headless, the size, the fixed step, the frames and the shots
    int frames;
    std::vector<Shot> shots;
};

// Small frames keep the stored files small; every camera, band, sprite and label is still drawn.
const char* const kCommon = "--headless --size 270x480 --fixed-dt 0.0166667 --seed 1";

const std::vector<GoldenRun>& Runs() {
    static const std::vector<GoldenRun> runs = {
        // The busiest shipped board: settled, a ring mid-slide, and the same ring in the collect area.
        {"Level10Pulls", "--level 10 --script data/scripts/level10-pulls.txt", 340,
         {{"level10-settled.png", 150}, {"level10-mid-slide.png", 282}, {"level10-collected.png", 340}}},
        // Five wrong rings in the five boxes: the lose box opening over the page and the full row.
        {"Level10Loss", "--level 10 --script data/scripts/level10-loss.txt", 600, {{"level10-lose-box.png", 600}}},
        // A page of the UI alone: every language's name and a line of the game in its font.
        {"Languages", "--languages", 6, {{"languages.png", 6}}},
    };
    return runs;
}

class GoldenFrames : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(GoldenFrames, MatchTheStoredFrames) {
    const GoldenRun& run = GetParam();
    const fs::path out = fs::current_path() / ("golden_" + std::string(run.name));
    fs::remove_all(out);
    fs::create_directories(out / "data");
    std::string args = std::string(kCommon) + " " + run.args + " --frames " + std::to_string(run.frames) +
                       " --data-dir " + (out / "data").string();
    for (const Shot& shot : run.shots) {
        args += " --screenshot " + (out / shot.file).string() + " --screenshot-at " + std::to_string(shot.frame);
    }
    // The scripts are named from the source tree, as the README runs them.
    const fs::path here = fs::current_path();
    fs::current_path(KNOTWELL_SOURCE_ROOT);
    const int rc = RunGame(args);
    fs::current_path(here);
    ASSERT_EQ(rc, 0) << "the game failed: " << args;

    for (const Shot& shot : run.shots) {
        const fs::path got = out / shot.file;
        const fs::path want = kGoldenDir / shot.file;
        ASSERT_TRUE(fs::exists(got)) << shot.file << " was not written";
        if (Updating()) {
            fs::create_directories(kGoldenDir);
            fs::copy_file(got, want, fs::copy_options::overwrite_existing);
            continue;
        }
        ASSERT_TRUE(fs::exists(want)) << want << " is not stored; write it with KNOTWELL_UPDATE_GOLDEN_FRAMES=1";
        Surface a = LoadRgba(want), b = LoadRgba(got);
        ASSERT_TRUE(a && b) << IMG_GetError();
        const std::string diff = Compare(*a, *b);
        EXPECT_TRUE(diff.empty()) << shot.file << " (frame " << shot.frame << "): " << diff << "; drawn: " << got;
    }
    if (Updating()) GTEST_SKIP() << "stored frames rewritten in " << kGoldenDir;
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenFrames, ::testing::ValuesIn(Runs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
