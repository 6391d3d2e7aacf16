/*
 * Draws known scenes through the SDL renderer in a headless window, reads the frame back and
 * compares the colour at chosen points with what the draw list asked for. BuildScene makes the
 * sorted list two of the tests share, and the fixture opens a new platform for each of its tests.
 * A frame runs from BeginFrame through Draw to Present, and its pixels are read or saved before
 * Present. Positions count from the bottom-left corner, in the draw lists and in the PixelImage
 * alike. The tests outside the fixture cover the portrait frame of a wide window and the ways Init
 * refuses its options.
 */
#include "SdlTestSupport.h"

#include "engine/render/RichText.h"
#include "engine/render/Shapes.h"
#include "platform/sdl/SdlFontLibrary.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <fstream>
#include <set>

namespace platform {
namespace {

using engine::Color;
using engine::DrawKey;
using engine::DrawList;
using engine::PixelImage;
using engine::ScreenMesh;
using engine::ScreenRect;
using engine::Shapes;
using engine::TextCommand;
using engine::Vector2;

const Color kBackground{0.08f, 0.10f, 0.18f, 1.f};
const Color kRed{0.9f, 0.1f, 0.1f, 1.f};
const Color kGreen{0.1f, 0.8f, 0.3f, 1.f};
const Color kYellow{1.f, 0.85f, 0.1f, 1.f};
const Color kOrange{1.f, 0.5f, 0.f, 1.f};
// Byte channels over 255, for the two halves of the SVG picture: 0x50 is 80, so its green is 80 /
// 255 = 0.31.
const Color kBlueSvg{0x1e / 255.f, 0x50 / 255.f, 1.f, 1.f};
const Color kMagentaSvg{1.f, 0.f, 0xc8 / 255.f, 1.f};

// Sample line of each script the game ships texts in, drawn one per row.
struct ScriptSample {
    const char* name;
    const char* text;
    const char* language;
};
// BuildScene and the pixel test loop over six rows by number, so a new sample needs both bounds
// raised. It needs room too: a seventh row would span y 90 to 140 and run into the red band, which
// ends at 120.
const ScriptSample kSamples[] = {
    {"Latin", "Knotwell Jam: Level 12", ""},
    {"Cyrillic", "Уровень пройден!", "ru"},
    {"Chinese", "关卡完成，太棒了", "zh-Hans"},
    {"Japanese", "レベルクリア！すごい", "ja"},
    {"Korean", "레벨 완료! 잘했어요", "ko"},
    {"Hindi", "स्तर पूरा हुआ! शाबाश", "hi"},
};
// Rows step down the screen as i grows: row 0 spans y 390 to 440, row 5 spans 140 to 190.
ScreenRect SampleRect(int i) { return {20.f, 390.f - 50.f * static_cast<float>(i), 500.f, 50.f}; }

const ScreenRect kPicture{360.f, 700.f, 128.f, 128.f};
const ScreenRect kClip{20.f, 540.f, 100.f, 60.f};
const ScreenRect kRichRect{20.f, 460.f, 320.f, 50.f};

// Largest difference of the three colour channels, with alpha left out. kRed against kBackground
// differs by 0.82, 0 and 0.08, which gives 0.82.
float Distance(const Color& a, const Color& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

::testing::AssertionResult PixelIs(const PixelImage& img, int x, int y, const Color& expected, float tolerance = 0.06f) {
    // The default tolerance of 0.06 allows about 15 of 255 steps in each channel. Returning an
    // AssertionResult lets a failed check print the colour it found, and lets EXPECT_FALSE use the
    // same test.
    Color got = img.ColorAt(x, y);
    if (Distance(got, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.r << " " << got.g << " "
                                         << got.b << ", expected " << expected.r << " " << expected.g << " "
                                         << expected.b;
}

// Right and top edges are excluded: SampleRect(0) covers columns 20 to 519 and rows 390 to 439.
int CountPixels(const PixelImage& img, const ScreenRect& r, bool (*match)(const Color&)) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.Top()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.Right()); ++x)
            if (match(img.ColorAt(x, y))) ++n;
    return n;
}

// Over kBackground a white glyph pixel passes from about 73% coverage on, since red is the last
// channel to get there: 0.08 + 0.92 * 0.73 = 0.75. Pure green fails on red and blue.
bool IsBright(const Color& c) { return c.r > 0.75f && c.g > 0.75f && c.b > 0.75f; }
bool IsGreenText(const Color& c) { return c.g > 0.7f && c.r < 0.35f && c.b < 0.35f; }

// The shapes, texts and clipped panel take separate places, so a probe sees one item over the
// backdrop. Moving an item means moving its probes in the tests as well.
DrawList BuildScene() {
    DrawList list;
    // Added out of order on purpose: the sort must put the background picture first.
    {
        ScreenMesh band;
        // The points are the centre line, so a width of 40 fills y 80 to 120.
        Shapes::Polyline(band, {{20.f, 100.f}, {520.f, 100.f}}, 40.f, kRed, false);
        list.AddMesh(DrawKey{0, 0, 1, 0.f}, std::move(band));
    }
    {
        ScreenMesh loop;
        // The last argument closes the outline from (380, 620) back to (380, 500). The green probe
        // at (380, 560) lies on just that closing segment.
        Shapes::Polyline(loop, {{380.f, 500.f}, {500.f, 500.f}, {500.f, 620.f}, {380.f, 620.f}}, 12.f, kGreen, true);
        Shapes::FillCircle(loop, {100.f, 800.f}, 50.f, kYellow);
        list.AddMesh(DrawKey{0, 0, 1, 0.f}, std::move(loop));
    }
    {
        ScreenMesh picture;
        Shapes::TexturedQuad(picture, kPicture, Color::White());
        list.AddMesh(DrawKey{0, 0, 1, 0.f}, std::move(picture),
                     engine::TextureRef{"two_tone", static_cast<int>(kPicture.width), static_cast<int>(kPicture.height)});
    }
    for (int i = 0; i < 6; ++i) {
        TextCommand text;
        text.runs = {engine::TextRun{kSamples[i].text, Color::White(), false, false}};
        text.rect = SampleRect(i);
        // Size and row width match the layout in EveryScriptHasItsGlyphsNoMissingBoxes, so its
        // one-line check holds for these rows.
        text.format.fontSize = 32;
        text.format.alignV = engine::TextAlignV::Middle;
        text.format.language = kSamples[i].language;
        list.AddText(DrawKey{0, 0, 2, 0.f}, std::move(text));
    }
    {
        TextCommand rich;
        // The tag's #00FF00 is what IsGreenText looks for; the text outside the tag keeps the
        // colour of the default run.
        rich.runs = engine::RichText::Parse("<color=#00FF00>GREEN</color> and <b>bold</b>", engine::TextRun{});
        rich.rect = kRichRect;
        rich.format.fontSize = 40;
        list.AddText(DrawKey{0, 0, 2, 0.f}, std::move(rich));
    }
    {
        // Only the left half of this panel is inside the clip.
        list.PushClip(kClip);
        ScreenMesh panel;
        Shapes::RoundedRect(panel, {20.f, 540.f, 200.f, 60.f}, 12.f, kOrange);
        list.AddMesh(DrawKey{0, 0, 3, 0.f}, std::move(panel));
        // The clip ends before the backdrop is added, as that one has to fill the whole screen.
        list.PopClip();
    }
    {
        ScreenMesh backdrop;  // behind everything: lowest sorting order, though added last
        Shapes::RoundedRect(backdrop, {0.f, 0.f, 540.f, 960.f}, 0.f, kBackground);
        list.AddMesh(DrawKey{0, 0, -10, 0.f}, std::move(backdrop));
    }
    list.Sort();
    return list;
}

class SdlRenderTest : public ::testing::Test {
protected:
    // When Init fails, the fatal assertion skips the test body, but TearDown still runs and calls
    // Shutdown.
    void SetUp() override {
        SdlPlatformOptions options = testing::HeadlessOptions("render");
        options.audio = false;
        ASSERT_TRUE(m_platform.Init(options)) << m_platform.Error();
    }
    void TearDown() override { m_platform.Shutdown(); }

    SdlPlatform m_platform;
};

TEST_F(SdlRenderTest, DrawsTheSceneWhereTheDrawListSaysBottomLeftUp) {
    engine::RenderBackend& r = m_platform.Renderer();
    // The scene and its probes are written for this size, so another size stops the test here.
    ASSERT_EQ(r.ScreenSize(), (engine::PixelSize{540, 960}));
    r.BeginFrame(Color::Black());
    r.Draw(BuildScene());
    // Pixels are read before Present because SDL treats the back buffer as invalid afterwards.
    PixelImage img;
    ASSERT_TRUE(r.ReadPixels(img));
    const std::string png = std::string(SDL_TEST_OUTPUT) + "/sdl_render_scene.png";
    ASSERT_TRUE(r.SaveScreenshot(png));
    r.Present();
    RecordProperty("renderer", m_platform.RendererName());
    RecordProperty("screenshot", png);

    // Not blank: the scene has many colours.
    std::set<uint32_t> colours;
    // Takes every seventh pixel. A row of 540 leaves a remainder of 1, so the sampled columns
    // shift from row to row.
    for (size_t i = 0; i < img.rgba.size(); i += 4 * 7)
        colours.insert(img.rgba[i] | (img.rgba[i + 1] << 8) | (img.rgba[i + 2] << 16));
    // The flat fills make fewer than a dozen colours; passing 50 takes the blended edges of shapes
    // and glyphs.
    EXPECT_GT(colours.size(), 50u);

    // The red band is 100 px above the bottom edge; its mirror image near the top is background.
    EXPECT_TRUE(PixelIs(img, 270, 100, kRed));
    // A flipped frame would show the band at row 959 - 100 = 859.
    EXPECT_TRUE(PixelIs(img, 270, 959 - 100, kBackground));
    EXPECT_TRUE(PixelIs(img, 270, 100 + 25, kBackground)) << "band is 40 px wide";
    // The closed band: on its edge and not inside.
    EXPECT_TRUE(PixelIs(img, 380, 560, kGreen));
    EXPECT_TRUE(PixelIs(img, 440, 560, kBackground));
    // The circle: solid inside, background outside, a blend on the rim (the feather).
    EXPECT_TRUE(PixelIs(img, 100, 800, kYellow));
    EXPECT_TRUE(PixelIs(img, 100, 760, kYellow));
    // 53 px above the centre of a circle of radius 50, which is past the feather.
    EXPECT_TRUE(PixelIs(img, 100, 853, kBackground));
    Color rim = img.ColorAt(135, 835);  // centre 50.2 px from the middle: inside the feather
    // A hard edge would match one of the two colours, so the rim must differ from both.
    EXPECT_GT(Distance(rim, kYellow), 0.1f);
    EXPECT_GT(Distance(rim, kBackground), 0.1f);
    // The SVG: blue on top, magenta below, so it is not upside down.
    EXPECT_TRUE(PixelIs(img, 380, 800, kBlueSvg));
    EXPECT_TRUE(PixelIs(img, 380, 720, kMagentaSvg));
    // The clip keeps the panel's left part and cuts the rest.
    EXPECT_TRUE(PixelIs(img, 70, 570, kOrange));
    // Inside the panel, which reaches x 220, but past the clip, which ends at x 120.
    EXPECT_TRUE(PixelIs(img, 170, 570, kBackground));
    // Rich text: the coloured word is green, the rest white.
    EXPECT_GT(CountPixels(img, kRichRect, IsGreenText), 80);
    EXPECT_GT(CountPixels(img, kRichRect, IsBright), 80);
    // Every script drew its row in white.
    for (int i = 0; i < 6; ++i) EXPECT_GT(CountPixels(img, SampleRect(i), IsBright), 100) << kSamples[i].name;

    // The saved PNG has the same pixels, top row first as PNGs do.
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, which the offsets
    // below rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the next assertion, which would leave the test early; the converted surface is
    // a copy of its own.
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 540);
    EXPECT_EQ(rgba->h, 960);
    // Row 859 from the top is row 100 from the bottom. The pitch is used because a surface's rows
    // may be padded.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(959 - 100) * rgba->pitch;
    EXPECT_EQ(row[270 * 4 + 0], img.At(270, 100)[0]);
    EXPECT_EQ(row[270 * 4 + 1], img.At(270, 100)[1]);
    EXPECT_EQ(row[270 * 4 + 3], 255) << "screenshots are opaque";
    SDL_FreeSurface(rgba);
}

TEST_F(SdlRenderTest, EveryScriptHasItsGlyphsNoMissingBoxes) {
    SdlFontLibrary& fonts = m_platform.Fonts();
    for (const ScriptSample& s : kSamples) {
        engine::TextFormat format;
        format.fontSize = 32;
        format.language = s.language;
        engine::TextLayout layout = m_platform.TextMeasurer().Layout(
            {engine::TextRun{s.text, Color::White(), false, false}}, format, SampleRect(0).width);
        // The loop below reads the first line alone, so a wrapped sample would leave glyphs
        // unchecked.
        ASSERT_EQ(layout.lines.size(), 1u) << s.name << " must fit its row in the scene";
        // A line is split into pieces with a face each, so a glyph is looked up in the face picked
        // for its piece.
        for (const engine::TextPiece& piece : layout.lines[0].pieces) {
            const SdlFontLibrary::FaceFile* file = fonts.Resolve(piece.face);
            ASSERT_NE(file, nullptr) << s.name;
            for (const engine::CodePoint& cp : engine::TextScripts::Decode(piece.text))
                EXPECT_TRUE(fonts.HasGlyph(piece.face, cp.value))
                    << s.name << ": U+" << std::hex << static_cast<uint32_t>(cp.value) << " missing in " << file->file;
        }
    }
}

TEST_F(SdlRenderTest, ScreenshotDrawnBackAsAPngTextureMatches) {
    engine::RenderBackend& r = m_platform.Renderer();
    r.BeginFrame(Color::Black());
    r.Draw(BuildScene());
    PixelImage first;
    ASSERT_TRUE(r.ReadPixels(first));
    const std::string png = (testing::ScratchDir("png") / "frame.png").string();
    ASSERT_TRUE(r.SaveScreenshot(png));
    r.Present();

    DrawList list;
    ScreenMesh quad;
    Shapes::TexturedQuad(quad, ScreenRect{0.f, 0.f, 540.f, 960.f}, Color::White(), {}, false);
    // The saved file's path serves as the texture name, and the quad covers the whole screen, so
    // each pixel should land where it was.
    list.AddMesh({}, std::move(quad), engine::TextureRef{png, 540, 960});
    r.BeginFrame(Color::Black());
    r.Draw(list);
    PixelImage second;
    ASSERT_TRUE(r.ReadPixels(second));
    r.Present();
    // These points catch a flip or swapped channels: upside down, (270, 100) would show background
    // instead of red. The tolerance of 0.02 is about 5 of 255 steps.
    for (auto [x, y] : {std::pair{270, 100}, std::pair{100, 800}, std::pair{380, 800}, std::pair{380, 720}})
        EXPECT_TRUE(PixelIs(second, x, y, first.ColorAt(x, y), 0.02f)) << x << "," << y;
}

TEST_F(SdlRenderTest, BadCommandsAreSkippedNotFatal) {
    engine::RenderBackend& r = m_platform.Renderer();
    DrawList list;
    ScreenMesh broken;
    broken.vertices.push_back({{10.f, 10.f}, kRed, {0.f, 0.f}});
    broken.indices = {0, 1, 2};  // indices past the vertices
    list.AddMesh({}, std::move(broken));
    ScreenMesh missing;
    Shapes::TexturedQuad(missing, ScreenRect{0.f, 0.f, 100.f, 100.f}, Color::White());
    list.AddMesh({}, std::move(missing), engine::TextureRef{"Sprite/no_such_picture", 100, 100});
    TextCommand badText;
    // The bytes FF and FE cannot occur in UTF-8, and the font size below is negative as well.
    badText.runs = {engine::TextRun{"bad \xFF\xFE utf8", Color::White(), false, false}};
    badText.rect = {0.f, 0.f, 200.f, 50.f};
    badText.format.fontSize = -5;
    list.AddText({}, std::move(badText));
    // Added after the three bad commands, so its pixels show that drawing went on past them.
    ScreenMesh good;
    Shapes::FillCircle(good, {270.f, 480.f}, 20.f, kGreen);
    list.AddMesh({}, std::move(good));

    r.BeginFrame(kBackground);
    r.Draw(list);
    PixelImage img;
    ASSERT_TRUE(r.ReadPixels(img));
    r.Present();
    EXPECT_TRUE(PixelIs(img, 270, 480, kGreen));
    EXPECT_TRUE(PixelIs(img, 50, 50, kBackground)) << "the missing picture draws nothing";
    EXPECT_FALSE(r.SaveScreenshot("/nonexistent-folder/for/sure/shot.png"));
}

// The dots have the same key, no texture and no clip, so nothing forces a new batch. They stand 20
// px apart with radius 8 and don't touch.
TEST_F(SdlRenderTest, MeshesWithTheSameStateShareOneDrawCall) {
    DrawList list;
    for (int i = 0; i < 20; ++i) {
        ScreenMesh dot;
        Shapes::FillCircle(dot, {20.f + 20.f * static_cast<float>(i), 50.f}, 8.f, kRed);
        list.AddMesh({}, std::move(dot));
    }
    engine::RenderBackend& r = m_platform.Renderer();
    r.BeginFrame(kBackground);
    r.Draw(list);
    r.Present();
    EXPECT_EQ(m_platform.SdlRendererBackend().LastDrawCalls(), 1);
}

TEST(PortraitFrame, ALandscapeWindowShowsAPhoneScreenBetweenBands) {
    struct Case {
        int width, height;
        FrameRect frame;
    };
    // A landscape frame is 9/16 of the height, rounded, with the rest split between the sides: 540
    // * 9 / 16 = 303.75 gives 304, and (960 - 304) / 2 = 328. For the square, 562.5 gives 563 and
    // the left band 218.
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},      // portrait: the whole window
        {1080, 2520, {0, 0, 1080, 2520}},  // a tall phone
        {768, 1024, {0, 0, 768, 1024}},    // 3:4 still counts as portrait
        {960, 540, {328, 0, 304, 540}},    // landscape: 9:16 of the full height, centred
        {1000, 1000, {218, 0, 563, 1000}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortraitFrame(c.width, c.height), c.frame) << c.width << "x" << c.height;
    }
}

TEST(SdlLandscapeWindow, DrawsTheGameInTheFrameAndTheBandsBeside) {
    SdlPlatform platform;
    SdlPlatformOptions options = testing::HeadlessOptions("landscape");
    options.audio = false;
    options.width = 960;
    options.height = 540;
    ASSERT_TRUE(platform.Init(options)) << platform.Error();
    engine::RenderBackend& r = platform.Renderer();
    // The engine's screen is the frame, and so is what the services report.
    ASSERT_EQ(r.ScreenSize(), (engine::PixelSize{304, 540}));
    EXPECT_EQ(platform.Services().ScreenSize(), (engine::PixelSize{304, 540}));
    DrawList list;
    ScreenMesh fill;
    // In engine coordinates x 0 is the frame's left edge, which is column 328 of the window.
    Shapes::RoundedRect(fill, {0.f, 0.f, 304.f, 540.f}, 0.f, kRed);
    list.AddMesh(DrawKey{0, 0, 0, 0.f}, std::move(fill));
    list.Sort();
    r.BeginFrame(Color::Black());
    r.Draw(list);
    PixelImage img;
    ASSERT_TRUE(r.ReadPixels(img));
    r.Present();
    // The screenshot is the whole window: red in the frame, the plain band outside it.
    ASSERT_EQ(img.width, 960);
    ASSERT_EQ(img.height, 540);
    // The frame covers columns 328 to 631. The probes sit two pixels or less from each edge, near
    // the bottom, in the middle and near the top.
    for (int y : {2, 270, 537}) {
        EXPECT_TRUE(PixelIs(img, 330, y, kRed)) << y;
        EXPECT_TRUE(PixelIs(img, 629, y, kRed)) << y;
        EXPECT_FALSE(PixelIs(img, 326, y, kRed)) << y;
        EXPECT_FALSE(PixelIs(img, 633, y, kRed)) << y;
    }
    EXPECT_EQ(img.At(10, 270)[0], img.At(950, 270)[0]) << "both bands alike";
    platform.Shutdown();
}

TEST(SdlPlatformInit, RefusesADataFolderItCannotUse) {
    const auto scratch = testing::ScratchDir("baddata");
    // The stream is a temporary, so the file is written and closed before the loop uses it.
    std::ofstream(scratch / "a_file") << "x";
    for (const auto& folder : {scratch / "a_file", scratch / "a_file" / "below"}) {
        SdlPlatform platform;
        // The options need a scratch name of their own: HeadlessOptions wipes its folder, and with
        // "baddata" it would delete a_file.
        SdlPlatformOptions options = testing::HeadlessOptions("baddata_run");
        options.audio = false;
        options.dataDir = folder.string();
        EXPECT_FALSE(platform.Init(options)) << folder;
        EXPECT_NE(platform.Error().find(folder.string()), std::string::npos) << platform.Error();
        EXPECT_FALSE(platform.IsOpen());
    }
}

TEST(SdlPlatformInit, RejectsABadWindowSizeWithAClearError) {
    SdlPlatform platform;
    SdlPlatformOptions options = testing::HeadlessOptions("badsize");
    options.width = 0;
    EXPECT_FALSE(platform.Init(options));
    EXPECT_NE(platform.Error().find("window size"), std::string::npos) << platform.Error();
    EXPECT_FALSE(platform.IsOpen());
    // The silent device is there even without a window, so callers never hold a null.
    EXPECT_FALSE(platform.Audio().IsAvailable());
}

}  // namespace
}  // namespace platform
