#include "puzzle/tools/StageBoard.h"

board_rules::Board BoardFromStage(const StageData& level) {
    std::vector<board_rules::PinSpec> pins;
    pins.reserve(level.pins.size());
    for (const auto& p : level.pins) {
        // A missing pin record keeps its index (the cables count on it); rings naming it are not built.
        if (p) pins.push_back({p->fX, p->fY, p->iType, true});
        else pins.push_back({0.f, 0.f, 0, false});
    }
    std::vector<board_rules::RingSpec> rings;
    rings.reserve(level.cables.size());
    for (const auto& c : level.cables) {
        board_rules::RingSpec ring;
        if (c) {
            ring.pins.assign(c->mPins.begin(), c->mPins.end());
            ring.twist = c->mPinTorsionalLevel;
            ring.put = c->mPinPutLevel;
            ring.colour = static_cast<int>(c->mColor);
        }
        rings.push_back(std::move(ring));
    }
    return board_rules::Board(std::move(pins), std::move(rings));
}

std::vector<std::vector<int>> TargetsOf(const StageData& level) {
    std::vector<std::vector<int>> out;
    if (!level.targetList) return out;
    for (const auto& t : *level.targetList) out.emplace_back(t.begin(), t.end());
    return out;
}
