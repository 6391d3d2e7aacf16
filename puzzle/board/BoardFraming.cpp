/*
 * Works out where a level's camera stands and how much it shows. BoardBounds measures the world
 * box of pins, rings and elements; Frame takes such a box with the screen and its free area in
 * pixels, picks one scale in pixels per world unit and derives the camera's size and centre from
 * it. LevelPixelsPerUnit gives the level's own scale, against which enlarging and shrinking are
 * measured.
 */
#include "puzzle/board/BoardFraming.h"

#include "puzzle/board/StageData.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace BoardFraming {

namespace {

struct Extent {
    bool any = false;
    Box box;

    void Add(float x, float y, float reach) {
        // One NaN or infinite position would spoil the whole box, so such a point is left out.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        const Box b{x - reach, y - reach, x + reach, y + reach};
        if (!any) {
            box = b;
            any = true;
            return;
        }
        box.xMin = std::min(box.xMin, b.xMin);
        box.yMin = std::min(box.yMin, b.yMin);
        box.xMax = std::max(box.xMax, b.xMax);
        box.yMax = std::max(box.yMax, b.yMax);
    }
};

}  // namespace

Box BoardBounds(const StageData& level, float pinOffsetX, const BoardLook& look) {
    // The widest band turn at each pin: the most twisted ring that wraps it.
    std::vector<int> twist(level.pins.size(), -1);
    for (const auto& cable : level.cables) {
        if (!cable) continue;
        for (int32_t index : cable->mPins) {
            if (index < 0 || static_cast<size_t>(index) >= twist.size()) continue;
            // A wrapped pin gets at least 0, even for a negative twist, so -1 keeps meaning that
            // no ring wraps it.
            twist[index] = std::max(twist[index], std::max(0, static_cast<int>(cable->mPinTorsionalLevel)));
        }
    }
    Extent extent;
    auto reachAt = [&](size_t index) {
        float reach = look.pinRadius;
        if (twist[index] >= 0) {
            // Each twist level widens the turn by the same share: disc radius 0.5, widening 0.1
            // and twist 2 give 0.5 * 1.2 = 0.6, before the band's half width.
            const float turn = look.discRadius * (1.f + look.twistWidening * static_cast<float>(twist[index]));
            reach = std::max(reach, turn + look.bandHalfWidth);
        }
        return reach + look.shadowReach;
    };
    for (size_t i = 0; i < level.pins.size(); ++i) {
        if (const auto& pin = level.pins[i]) extent.Add(pin->fX + pinOffsetX, pin->fY, reachAt(i));
    }
    if (level.mElements) {
        for (const auto& element : *level.mElements) {
            if (!element) continue;
            if (const int32_t* index = element->PinIndex()) {
                if (*index < 0 || static_cast<size_t>(*index) >= level.pins.size() || !level.pins[*index]) continue;
                const PinData& pin = *level.pins[*index];
                extent.Add(pin.fX + pinOffsetX, pin.fY, look.elementRadius + look.shadowReach);
            } else if (const KeyData* key = element->Key()) {
                // For a key element the X and Y of mRotationEuler are used as its board position,
                // not as angles.
                extent.Add(key->mRotationEuler.mX + pinOffsetX, key->mRotationEuler.mY,
                           look.elementRadius + look.shadowReach);
            }
        }
    }
    // Nothing to show gives a box without size, which Frame handles by skipping its divisions.
    if (!extent.any) return Box{pinOffsetX, 0.f, pinOffsetX, 0.f};
    return extent.box;
}

float LevelPixelsPerUnit(float screenWidth, float screenHeight, float levelSize) {
    // Written as negated comparisons so that NaN is caught as well as zero and negatives.
    if (!(screenWidth > 0.f) || !(screenHeight > 0.f) || !(levelSize > 0.f)) return 1.f;
    // The 9:16 screen that fits inside this one shows 2 * levelSize world units over its height.
    const float designHeight = std::min(screenHeight, screenWidth / DesignAspect);
    // On 1080 x 2400 the design height is 1920, so level size 9.5 gives 1920 / 19, about 101
    // pixels per unit.
    return designHeight / (2.f * levelSize);
}

Framing Frame(const Request& r) {
    Framing out;
    const float w = r.screenWidth > 0.f ? r.screenWidth : 1.f;
    const float h = r.screenHeight > 0.f ? r.screenHeight : 1.f;
    const float levelSize = r.levelSize > 0.f ? r.levelSize : StageData::DefaultCameraSize;
    Box free = r.freeArea;
    // What the screen does not have is not free.
    free.xMin = std::max(free.xMin, 0.f);
    free.yMin = std::max(free.yMin, 0.f);
    free.xMax = std::min(free.xMax, w);
    free.yMax = std::min(free.yMax, h);
    // Clipping can leave nothing of the free area; the whole screen then takes its place.
    if (!free.HasArea()) free = Box{0.f, 0.f, w, h};

    const float margin = std::max(r.margin, 0.f);
    const Box board = r.board.Grown(margin);
    const float levelPpu = LevelPixelsPerUnit(w, h, levelSize);
    // Starts at the largest scale allowed, and the two limits below can only lower it, so the
    // tighter side decides.
    float ppu = levelPpu * std::max(r.maxEnlarge, 1.f);
    if (board.width() > 0.f) ppu = std::min(ppu, free.width() / board.width());
    if (board.height() > 0.f) ppu = std::min(ppu, free.height() / board.height());

    out.scale = ppu / levelPpu;
    out.size = 0.5f * h / ppu;
    // The board's centre goes to the free area's centre; the camera's centre is the screen's.
    out.x = board.centreX() - (free.centreX() - 0.5f * w) / ppu;
    out.y = board.centreY() - (free.centreY() - 0.5f * h) / ppu;
    const auto toWorld = [&](const Box& px) {
        return Box{out.x + (px.xMin - 0.5f * w) / ppu, out.y + (px.yMin - 0.5f * h) / ppu,
                   out.x + (px.xMax - 0.5f * w) / ppu, out.y + (px.yMax - 0.5f * h) / ppu};
    };
    out.view = toWorld(Box{0.f, 0.f, w, h});
    out.freeView = toWorld(free);
    // True when the board did not have to shrink below the level's own scale; the tolerance
    // absorbs float rounding.
    out.fits = out.scale >= 1.f - 1e-5f;
    return out;
}

}  // namespace BoardFraming
