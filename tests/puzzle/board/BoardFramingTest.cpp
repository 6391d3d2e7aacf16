// Framing the board: its extent from the level record, and the camera that centres it in the free part
// of the screen on every screen shape.
#include "puzzle/board/BoardFraming.h"
#include "puzzle/board/StageData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using BoardFraming::Box;

std::shared_ptr<PinData> MakePin(float x, float y) {
    auto p = std::make_shared<PinData>();
    p->fX = x;
    p->fY = y;
    return p;
}

std::shared_ptr<CableData> MakeCable(std::vector<int32_t> pins, int twist) {
    auto c = std::make_shared<CableData>();
    c->mPins = std::move(pins);
    c->mPinTorsionalLevel = twist;
    return c;
}

TEST(BoardBounds, ReachesPastEveryPinByItsWidestBandTurnAndTakesInElements) {
    BoardFraming::BoardLook look;
    look.pinRadius = 0.3f;
    look.discRadius = 0.2f;
    look.twistWidening = 0.5f;
    look.bandHalfWidth = 0.1f;
    look.shadowReach = 0.f;
    look.elementRadius = 0.6f;

    StageData level;
    level.pins = {MakePin(0.f, 0.f), MakePin(2.f, 1.f), nullptr, MakePin(-3.f, 0.f), MakePin(0.f, 3.f)};
    // Pin 1 is wrapped at twist 0 and at twist 2: the twisted turn is the wider one (0.2 * 2 + 0.1).
    // Pin 3 is bare: its head alone (0.3). Index 9 and the null pin name nothing.
    level.cables = {MakeCable({0, 1}, 0), MakeCable({1, 4, 9, 2}, 2), nullptr};
    auto lock = std::make_shared<ElementData>();
    lock->mElementID = ElementId::Lock;
    lock->mElementData = int32_t{4};  // on the top pin: 0.6 past it
    auto key = std::make_shared<ElementData>();
    key->mElementID = ElementId::Key;
    key->mElementData = KeyData{0, VectorData{1.f, -4.f, 0.f}};
    auto stray = std::make_shared<ElementData>();
    stray->mElementData = int32_t{2};  // on the null pin: nothing to take in
    level.mElements = std::vector<std::shared_ptr<ElementData>>{lock, key, stray, nullptr};

    const Box b = BoardFraming::BoardBounds(level, -0.5f, look);
    EXPECT_FLOAT_EQ(b.xMin, -3.5f - 0.3f);      // the bare pin, moved by the offset
    EXPECT_FLOAT_EQ(b.xMax, 1.5f + 0.5f);       // the twisted turn at pin 1
    EXPECT_FLOAT_EQ(b.yMax, 3.f + 0.6f);        // the lock
    EXPECT_FLOAT_EQ(b.yMin, -4.f - 0.6f);       // the key at its own place

    const Box none = BoardFraming::BoardBounds(StageData{}, -0.5f, look);
    EXPECT_FALSE(none.HasArea());
    EXPECT_FLOAT_EQ(none.centreX(), -0.5f);
}

struct FrameCase {
    const char* name;
    float width, height;        // screen pixels
    float freeBottom, freeTop;  // pixels from the bottom
    Box board;
    float levelSize;
    float scale;  // expected board scale over the level's own
    bool fits;
};

// Margin 0.35 around each board; the scale is whichever of width, height and the 1.25 cap binds first.
const FrameCase kFrameCases[] = {
    // 9:16: the level's size shows 96 px per unit. A small board grows to the cap.
    {"9:16 small board", 1080, 1920, 480, 1750, {-1, -1, 1, 1}, 10, 1.25f, true},
    // A level-10 board fills the free height (1270 px over 11.2 units).
    {"9:16 large board", 1080, 1920, 480, 1750, {-4, -5.5f, 4, 5}, 10, (1270.f / 11.2f) / 96.f, true},
    // Too tall for the free height at the level's size: shown smaller, and it does not fit.
    {"9:16 too tall", 1080, 1920, 480, 1750, {-5, -8, 5, 8}, 10, (1270.f / 16.7f) / 96.f, false},
    // 20:9: the width sets the level's scale (1080 / 11.25 = 96); the tall free area lets the board
    // grow until the cap.
    {"20:9 large board", 1080, 2400, 500, 2230, {-4, -5.5f, 4, 5}, 10, 1.25f, true},
    // 21:9, a board wider than tall: the width binds (1080 px over 9.7 units).
    {"21:9 wide board", 1080, 2520, 560, 2350, {-4.5f, -1, 4.5f, 1}, 10, (1080.f / 9.7f) / 96.f, true},
    // The 9:16 frame of a landscape window, level 1: the width binds (304 px over 6.604 units); the
    // level's 7 shows 540 / 14 px per unit.
    {"landscape frame", 304, 540, 190, 496, {-3.0794f, -2.552f, 2.8246f, 2.552f}, 7,
     (304.f / 6.604f) / (540.f / 14.f), true},
    // A landscape screen itself: its height sets the level's scale; a wide board grows to the cap.
    {"landscape screen wide board", 960, 540, 100, 440, {-6, -1, 6, 1}, 10, 1.25f, true},
    // A bar above the caption leaves no room: the whole screen is free instead, so the board that was
    // too tall fits; its width binds (1080 px over 10.7 units).
    {"no free area", 1080, 1920, 1750, 480, {-5, -8, 5, 8}, 10, (1080.f / 10.7f) / 96.f, true},
    // A level without pins: a point, shown at the cap around its place.
    {"empty board", 1080, 1920, 480, 1750, {0, 0, 0, 0}, 10, 1.25f, true},
};

TEST(BoardFrame, CentresTheBoardInTheFreeAreaAtTheLargestScaleThatFits) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        BoardFraming::Request r;
        r.screenWidth = c.width;
        r.screenHeight = c.height;
        r.freeArea = Box{0.f, c.freeBottom, c.width, c.freeTop};
        const bool wholeScreen = c.freeTop <= c.freeBottom;
        r.board = c.board;
        r.levelSize = c.levelSize;
        const BoardFraming::Framing f = BoardFraming::Frame(r);

        EXPECT_NEAR(f.scale, c.scale, 1e-3f);
        EXPECT_EQ(f.fits, c.fits);
        const float ppu = BoardFraming::LevelPixelsPerUnit(c.width, c.height, c.levelSize) * f.scale;
        EXPECT_NEAR(f.size, 0.5f * c.height / ppu, 1e-3f);
        // The whole screen's view, centred on the camera, in the screen's shape.
        EXPECT_NEAR(f.view.height(), 2.f * f.size, 1e-3f);
        EXPECT_NEAR(f.view.width() / f.view.height(), c.width / c.height, 1e-4f);
        EXPECT_NEAR(f.view.centreX(), f.x, 1e-4f);
        EXPECT_NEAR(f.view.centreY(), f.y, 1e-4f);
        // The board sits in the middle of the free part, with its margin inside it.
        EXPECT_NEAR(f.freeView.centreX(), c.board.centreX(), 1e-3f);
        EXPECT_NEAR(f.freeView.centreY(), c.board.centreY(), 1e-3f);
        EXPECT_TRUE(f.freeView.Contains(c.board.Grown(r.margin), 1e-3f));
        EXPECT_TRUE(f.view.Contains(f.freeView, 1e-3f));
        if (wholeScreen) {
            EXPECT_TRUE(f.freeView.Contains(f.view, 1e-3f));
        }
    }
}

TEST(BoardFrame, TheFreeAreaIsCutToTheScreen) {
    BoardFraming::Request r;
    r.screenWidth = 1080;
    r.screenHeight = 1920;
    r.freeArea = Box{-200.f, 480.f, 1500.f, 2500.f};  // past three edges
    r.board = Box{-4, -5.5f, 4, 5};
    r.levelSize = 10;
    const BoardFraming::Framing f = BoardFraming::Frame(r);
    EXPECT_NEAR(f.freeView.height() / f.view.height(), (1920.f - 480.f) / 1920.f, 1e-4f);
    EXPECT_NEAR(f.freeView.width(), f.view.width(), 1e-4f);
}

}  // namespace
