#include "puzzle/tools/BoardFit.h"

#include <cstdio>

namespace {

// The board camera's start position (x, y) and the screen's shape.
constexpr float kCameraX = -0.1274f;
constexpr float kCameraY = -3.14f;
constexpr float kAspect = 9.f / 16.f;
// The caption bar: the coin counter, the level caption and the settings button hang 44 units below
// the top of the 1920-unit reference screen and are 112 tall.
constexpr float kCaptionShare = (44.f + 112.f) / 1920.f;
// The collect panel: its top edge stands 2.5 below the centre of the collect camera, whose half
// height is 3.35 / 0.5625, so its share of the screen from the bottom is this.
constexpr float kCollectHalfHeight = 3.35f / 0.5625f;
constexpr float kPanelShare = (kCollectHalfHeight - 2.5f) / (2.f * kCollectHalfHeight);
// How far a pin head and a drawn band reach beyond their centre line.
constexpr float kPinReach = 0.25f;
constexpr float kBandReach = 0.1f;

}  // namespace

BoardArea FreeBoardArea(float cameraSize) {
    const float size = cameraSize > 0.f ? cameraSize : 10.f;
    BoardArea area;
    area.left = kCameraX - size * kAspect;
    area.right = kCameraX + size * kAspect;
    const float bottom = kCameraY - size;
    area.bottom = bottom + 2.f * size * kPanelShare;
    area.top = bottom + 2.f * size * (1.f - kCaptionShare);
    return area;
}

BoardFitReport CheckBoardFit(const board_rules::Board& board, float cameraSize) {
    const BoardArea area = FreeBoardArea(cameraSize);
    BoardFitReport report;
    auto check = [&](const engine::Vector3& p, float reach, const std::string& what) {
        if (!report.fits) return;
        if (p.x - reach >= area.left && p.x + reach <= area.right && p.y - reach >= area.bottom && p.y + reach <= area.top)
            return;
        char line[200];
        std::snprintf(line, sizeof line, "%s at (%.2f, %.2f) is outside the board area x %.2f to %.2f, y %.2f to %.2f",
                      what.c_str(), p.x, p.y, area.left, area.right, area.bottom, area.top);
        report.fits = false;
        report.outside = line;
    };
    for (int pin = 0; pin < board.PinCount(); ++pin) {
        if (board.PinAt(pin).present) check(board.PinPosition(pin), kPinReach, "pin " + std::to_string(pin));
    }
    for (int ring = 0; ring < board.RingCount(); ++ring) {
        if (!board.OnBoard(ring)) continue;
        for (const auto& p : board.BandPath(ring)) check(p, kBandReach, "ring " + std::to_string(ring));
    }
    return report;
}
