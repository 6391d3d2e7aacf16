// Where the board camera looks for a level: the board's extent from its level record, and the camera
// centre and size that put it in the middle of the part of the screen that nothing else covers (below
// the caption, above the booster bar on the collect panel). Pure arithmetic, no engine, so the level
// tools can check a level against any screen shape.
#pragma once

struct StageData;

namespace BoardFraming {

// An axis-aligned rectangle: world x/y for the board and the views, pixels from the screen's
// bottom-left corner for the free part of the screen.
struct Box {
    float xMin = 0.f, yMin = 0.f, xMax = 0.f, yMax = 0.f;

    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    float centreX() const { return 0.5f * (xMin + xMax); }
    float centreY() const { return 0.5f * (yMin + yMax); }
    // Not a single point or less: width and height above zero.
    bool HasArea() const { return width() > 0.f && height() > 0.f; }
    // `inner` lies within this box, up to `slack` on each side.
    bool Contains(const Box& inner, float slack = 0.f) const {
        return inner.xMin >= xMin - slack && inner.xMax <= xMax + slack && inner.yMin >= yMin - slack &&
               inner.yMax <= yMax + slack;
    }
    Box Grown(float by) const { return {xMin - by, yMin - by, xMax + by, yMax + by}; }
    friend bool operator==(const Box&, const Box&) = default;
};

// How far the board's art reaches past the centres of its pins, in world units.
struct BoardLook {
    float pinRadius = 0.29f;       // the pin head's shadow, the widest part of a bare pin
    float discRadius = 0.192f;     // a band's turn around a pin, untwisted
    float twistWidening = 0.4f;    // the turn grows by this fraction of discRadius per twist level
    float bandHalfWidth = 0.1f;    // half the band's rim, which lies over the turn's edge
    float shadowReach = 0.06f;     // the drop shadow under bands and pins
    float elementRadius = 0.45f;   // a lock or box on a pin, a key at its own place
};

// The board's extent: every pin with the widest band turn around it, every element. `pinOffsetX` is
// where the stage puts the level's x = 0. A level without pins gives a box without area around
// (pinOffsetX, 0).
Box BoardBounds(const StageData& level, float pinOffsetX, const BoardLook& look = {});

// Levels are designed on a 9:16 portrait screen.
inline constexpr float DesignAspect = 1080.f / 1920.f;

struct Request {
    float screenWidth = 1080.f;   // pixels
    float screenHeight = 1920.f;
    Box freeArea;                 // pixels: the part of the screen the board may use
    Box board;                    // world: BoardBounds
    float levelSize = 10.f;       // the level's camera size: half the world height a 9:16 screen shows
    float margin = 0.35f;         // world units kept clear around the board
    // A small board is shown larger, to fill the free area, but at most this many times as large as
    // the level's size would show it.
    float maxEnlarge = 1.25f;
};

struct Framing {
    float x = 0.f, y = 0.f;      // the camera's centre in world x/y
    float size = 10.f;           // its orthographic size
    Box view;                    // world: what the whole screen shows
    Box freeView;                // world: what the free area shows
    // Board scale over the level's own (its camera size on the 9:16 screen that fits in this one);
    // below 1 when the board had to be shown smaller to fit.
    float scale = 1.f;
    // The board with its margin fits the free area at the level's own size or larger (scale >= 1):
    // what a level check asks of every screen shape the game supports.
    bool fits = false;
};

// The camera that shows `board` centred in `freeArea`, as large as the free area allows with the
// margin, never smaller than the level's own size shows it unless it must be to fit, never more than
// maxEnlarge times larger. A free area without area counts as the whole screen.
Framing Frame(const Request& request);

// Pixels per world unit the level's camera size gives on a screen of this size: the scale of the
// 9:16 screen that fits in it (its full width on a phone narrower than 9:16, its height otherwise).
float LevelPixelsPerUnit(float screenWidth, float screenHeight, float levelSize);

}  // namespace BoardFraming
