/*
 * These tests pin down how the texture cache turns picture names and drawn sizes into SDL textures
 * on an offscreen renderer. A requested size is rounded up to a raster size, so nearby sizes share
 * one texture. The caller passes a frame number with each Get and Trim, and that number is the
 * clock by which unused rasters age. With background loading on, Get returns null or a nearby
 * raster while the wanted one is pending, so those tests keep asking over many frames or call
 * FinishPending.
 */
#include "SdlTestSupport.h"

#include "platform/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

TEST(SdlTextureCache, QuantizedSizesAreNeverSmallerAndAtMostAnEighthLarger) {
    int previous = 0;
    // The range stays below the 4096 cap, since above it the result is smaller than the size asked
    // for.
    for (int size = 1; size <= 3000; ++size) {
        int q = SdlTextureCache::QuantizeSize(size);
        ASSERT_GE(q, size);
        // The division is whole, so the extra 1 gives sizes below 8 any room at all: 5 may become
        // 6 at most, and 100 may become 113.
        ASSERT_LE(q, size + size / 8 + 1) << size;
        ASSERT_GE(q, previous) << "bigger sizes never get a smaller raster";
        previous = q;
    }
    EXPECT_EQ(SdlTextureCache::QuantizeSize(100000), 4096) << "rasters are capped";
    EXPECT_EQ(SdlTextureCache::QuantizeSize(0), 1);
}

class SdlTextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable while SDL_Init starts video, so it has to be set first.
        testing::ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_window = SDL_CreateWindow("cache", 0, 0, 64, 64, 0);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        ASSERT_NE(m_renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // SetUp may have stopped halfway, so either pointer can still be null. The renderer goes
        // before its window, and both before SDL_Quit.
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        SDL_Quit();
    }
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

TEST_F(SdlTextureCacheTest, SvgRastersAreSharedBetweenNearbySizesAndDroppedWhenUnused) {
    // The cache is local to the test body, so it is destroyed before TearDown destroys the
    // renderer it was given; keep that order when moving it.
    SdlTextureCache cache(m_renderer, SDL_TEST_FIXTURES);
    SDL_Texture* a = cache.Get({"two_tone", 100, 100}, 1);  // no extension: the .svg is found
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.Get({"two_tone.svg", 101, 101}, 1), a) << "a pulse of one pixel does not rasterize again";
    SDL_Texture* big = cache.Get({"two_tone", 200, 200}, 1);
    ASSERT_NE(big, nullptr);
    EXPECT_NE(big, a);
    int w = 0, h = 0;
    SDL_QueryTexture(big, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, SdlTextureCache::QuantizeSize(200)) << "rasterized at the drawn size, not the file's 64 px";
    EXPECT_EQ(h, SdlTextureCache::QuantizeSize(200));
    EXPECT_EQ(cache.Size(), 2u);

    // Asked only to renew its last use. At Trim(1000) this raster has been idle for 500 frames and
    // stays, while the 100 px one, last used in frame 1, goes.
    cache.Get({"two_tone", 200, 200}, 500);
    cache.Trim(1000);
    EXPECT_EQ(cache.Size(), 1u) << "the 100 px raster was unused for 999 frames";
    // The same pointer shows that the raster survived the trim.
    EXPECT_EQ(cache.Get({"two_tone", 200, 200}, 1000), big);
}

TEST_F(SdlTextureCacheTest, MissingOrBrokenPicturesGiveNullEveryTime) {
    std::filesystem::path dir = testing::ScratchDir("texture_cache");
    {
        // The inner block closes both streams, so their contents are on disk before the cache
        // reads them.
        std::ofstream bad(dir / "broken.svg");
        bad << "<svg this is not";
        std::ofstream notPng(dir / "fake.png");
        notPng << "plain text";
    }
    SdlTextureCache cache(m_renderer, dir.string());
    EXPECT_EQ(cache.Get({"nothing/here", 10, 10}, 1), nullptr);
    EXPECT_EQ(cache.Get({"fake.png", 10, 10}, 1), nullptr);
    // Asked again in a later frame, as a failed load must not turn into a texture the second time.
    EXPECT_EQ(cache.Get({"fake.png", 10, 10}, 2), nullptr);
    EXPECT_EQ(cache.Get({"broken.svg", 10, 10}, 1), nullptr);
    EXPECT_EQ(cache.Get({"", 10, 10}, 1), nullptr);
    EXPECT_EQ(cache.ResolvePath("nothing/here"), "");
    std::string absolute = std::string(SDL_TEST_FIXTURES) + "/two_tone.svg";
    // An absolute path comes back unchanged even though it lies outside the cache's own directory.
    EXPECT_EQ(cache.ResolvePath(absolute), absolute);
}

// With background loading a new SVG is left out (null) until a worker has made it; the frame that
// finds it ready uploads it, and FinishPending or switching off makes everything that waits.
TEST_F(SdlTextureCacheTest, BackgroundLoadingLeavesAPictureOutUntilItIsMade) {
    std::filesystem::path dir = testing::ScratchDir("texture_cache_background");
    std::filesystem::copy_file(std::string(SDL_TEST_FIXTURES) + "/two_tone.svg", dir / "two_tone.svg",
                               std::filesystem::copy_options::overwrite_existing);
    {
        std::ofstream bad(dir / "broken.svg");
        bad << "<svg this is not";
    }
    SdlTextureCache cache(m_renderer, dir.string());
    cache.SetBackgroundLoading(true);
    EXPECT_EQ(cache.Get({"two_tone", 100, 100}, 1), nullptr) << "the frame does not wait for the raster";
    EXPECT_EQ(cache.Get({"broken", 100, 100}, 1), nullptr);
    // The broken picture counts as pending too, because its failure shows only once it is decoded.
    EXPECT_EQ(cache.Pending(), 2u);

    SDL_Texture* made = nullptr;
    // Polls with a new frame number each time, sleeping a millisecond after each miss, so a worker
    // that never delivers fails the test after 1998 tries.
    for (uint64_t frame = 2; frame < 2000 && !made; ++frame) {
        made = cache.Get({"two_tone", 100, 100}, frame);
        if (!made) SDL_Delay(1);
    }
    ASSERT_NE(made, nullptr) << "the worker never delivered";
    int w = 0, h = 0;
    SDL_QueryTexture(made, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, SdlTextureCache::QuantizeSize(100));
    EXPECT_EQ(cache.Get({"two_tone.svg", 101, 101}, 3000), made) << "made once for nearby sizes";

    // The loop above waited only for the good picture; this makes sure the broken one has been
    // tried as well.
    cache.FinishPending();
    EXPECT_EQ(cache.Pending(), 0u);
    EXPECT_EQ(cache.Get({"broken", 100, 100}, 3001), nullptr) << "a picture that does not decode stays out";
    EXPECT_EQ(cache.Pending(), 0u) << "and is not tried again";

    // A size far from every raster: drawn from the nearest raster until its own is made.
    EXPECT_EQ(cache.Get({"two_tone", 300, 300}, 3002), made);
    EXPECT_EQ(cache.Pending(), 1u);
    cache.SetBackgroundLoading(false);
    EXPECT_EQ(cache.Pending(), 0u) << "switching off makes what waits";
    SDL_Texture* big = cache.Get({"two_tone", 300, 300}, 3003);
    ASSERT_NE(big, nullptr);
    EXPECT_NE(big, made);
    EXPECT_NE(cache.Get({"two_tone", 600, 600}, 3003), nullptr) << "and later pictures come at once again";
}

// A picture that grows a little every frame (a zoom, a pop-up) is drawn from the raster it has until
// the size has stayed asked for half a second; rasters it no longer uses go.
TEST_F(SdlTextureCacheTest, ASizeThatKeepsChangingIsDrawnFromTheNearRasterUntilItSettles) {
    SdlTextureCache cache(m_renderer, SDL_TEST_FIXTURES);
    cache.SetBackgroundLoading(true);
    cache.Get({"two_tone", 100, 100}, 1);
    // Makes the first raster at once, so that the growing sizes below have something to be drawn
    // from.
    cache.FinishPending();
    SDL_Texture* first = cache.Get({"two_tone", 100, 100}, 2);
    ASSERT_NE(first, nullptr);

    uint64_t frame = 3;
    for (int size = 101; size <= 120; ++size, ++frame) {
        EXPECT_EQ(cache.Get({"two_tone", size, size}, frame), first) << size << " px is near 100 px";
    }
    // Size counts wishes as well as made rasters: here the 100 px raster and the two larger raster
    // sizes that 101 to 120 px round up to.
    EXPECT_EQ(cache.Size(), 3u) << "one wish per raster size passed through, none of them made";
    // The last size stays: after half a second it gets its own raster.
    SDL_Texture* settled = nullptr;
    for (int i = 0; i < 2000 && !settled; ++i, ++frame) {
        SDL_Texture* t = cache.Get({"two_tone", 120, 120}, frame);
        // Any texture other than the first must be the new raster. A null also differs from the
        // first, but leaves settled null, so the loop goes on.
        if (t != first) settled = t;
        if (!settled) SDL_Delay(1);
        cache.Trim(frame);
    }
    ASSERT_NE(settled, nullptr) << "the settled size never got its own raster";
    int w = 0, h = 0;
    SDL_QueryTexture(settled, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, SdlTextureCache::QuantizeSize(120));
    // Only 120 px is asked for from here on, so the other entries go idle and Trim can drop them.
    // The replaced raster has to go within these 70 frames, far sooner than the 500 idle frames a
    // raster survives in the first cache test.
    for (int i = 0; i < 70; ++i, ++frame) {
        cache.Get({"two_tone", 120, 120}, frame);
        cache.Trim(frame);
    }
    EXPECT_EQ(cache.Size(), 1u) << "the replaced 100 px raster and the sizes passed through are gone";
}

}  // namespace
}  // namespace platform
