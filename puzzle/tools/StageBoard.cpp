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
    board_rules::Board board(std::move(pins), std::move(rings));
    if (level.mElements) {
        for (const auto& e : *level.mElements) {
            if (!e) continue;
            if (const int32_t* pin = e->PinIndex()) {
                if (*pin < 0 || *pin >= board.PinCount() || !board.PinAt(*pin).present) continue;  // inert
                if (e->mElementID == ElementId::Lock) board.SetLocked(*pin, true);
                else if (e->mElementID == ElementId::Box) board.SetLid(*pin, true);
            } else if (const KeyData* key = e->Key()) {
                const int ring = KeyRing(board, key->mRotationEuler.mX, key->mRotationEuler.mY);
                if (ring >= 0) board.AddKey(ring);
            }
        }
    }
    return board;
}

int KeyRing(const board_rules::Board& board, float x, float y) {
    // The ring whose middle (the mean of its edges' midpoints, which is the mean of its pins) is
    // nearest the key, the first on equal distance; the key's position is in the stage's world.
    int best = -1;
    float bestDistance = 0.f;
    for (int r = 0; r < board.RingCount(); ++r) {
        if (!board.OnBoard(r)) continue;
        const auto& pins = board.ActivePins(r);
        float mx = 0.f, my = 0.f;
        for (int p : pins) {
            const engine::Vector3 at = board.PinPosition(p);
            mx += at.x;
            my += at.y;
        }
        mx /= static_cast<float>(pins.size());
        my /= static_cast<float>(pins.size());
        const float d = (mx - x) * (mx - x) + (my - y) * (my - y);
        if (best < 0 || d < bestDistance) {
            best = r;
            bestDistance = d;
        }
    }
    return best;
}

std::vector<std::vector<int>> TargetsOf(const StageData& level) {
    std::vector<std::vector<int>> out;
    if (!level.targetList) return out;
    for (const auto& t : *level.targetList) out.emplace_back(t.begin(), t.end());
    return out;
}
