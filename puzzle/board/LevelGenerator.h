// The random generator of simple boards: three passes of straight two-pin rings on a half-unit grid,
// one twist level per pass, each pass along its own direction (never the diagonal (1, 1)); a ring
// starts and ends on free cells and may cross the rings of other passes; pins are coloured in threes
// (0, 0, 0, 1, 1, 1, ...). A value
// with a seeded random source, so the stage's GenerateLevel3 and the level tool's `generate` draw
// the same boards from the same seed.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "puzzle/board/StageData.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class LevelGenerator {
public:
    using Cell = std::pair<int, int>;

    // The board area, in board units.
    static constexpr float MinX = -2.f, MaxX = 2.f;
    static constexpr float MinY = -2.3f, MaxY = 2.7f;
    static constexpr float CellSize = 0.5f;
    static constexpr int PinsPerColour = 3;
    static constexpr int ColourCount = 6;
    // The camera size of a generated level: the whole area on screen with a margin.
    static constexpr float CameraSize = 8.f;
    // Random starts tried for one ring before the ring is given up (a board with no free cell left).
    static constexpr int MaxStartTries = 2000;

    explicit LevelGenerator(engine::RandomSource& random) : m_random(random) {}

    // A new board: 24, 30 or 36 in size, 3, 4 or 5 rings a pass; ring colours drawn at random, no
    // targets (see LevelTools for colours and targets).
    StageData GenerateLevel3();

    // ---- grid ----
    // (truncate(2x), truncate(2y)).
    static Cell getTabelPos(const engine::Vector3& pos);
    static engine::Vector3 getWorldPosByTablePos(const Cell& cell);
    // Clamps `pos` into the board area; true when it had to.
    static bool checkBorder(engine::Vector3& pos);
    // Even-odd test of `point` against the closed polygon.
    static bool ContainsPoint(const std::vector<engine::Vector2>& polygon, const engine::Vector2& point);

    // ---- steps ----
    // Snaps `start` into the area and onto its cell, then looks for a free end along `direction`, else
    // along its opposite. False when the start cell is taken or neither way has a free cell.
    bool FindEmptyLine(engine::Vector3& start, engine::Vector3& end, const Cell& direction);
    // Walks from `vStartPos` against `vDir` for 4 to 7 free cells (crossing cells rings pass, stopping
    // at a pin or the area's edge); marks the line to the last free cell found.
    void FindEmptyLineByDir(const engine::Vector3& vStartPos, const Cell& vDir, bool& isSuccess, engine::Vector3& vEnd,
                            std::map<Cell, int>& vPosDic);
    // Marks both ends as pins (1) and the visited cells not yet marked as passed by a ring (0).
    static void AddLineDic(const Cell& start, const Cell& end, const std::vector<Cell>& visited,
                           std::map<Cell, int>& vPosDic);
    // The pin standing on the point's cell, made (in the current pin colour, every third new pin moving
    // the colour on) when there is none; it joins the current ring.
    int AddPointAndRefreshLine(const engine::Vector3& point);
    // A new ring with the current put and twist levels and colour; it becomes the current one.
    void CreateNewCable();
    // The pin joins the current ring, which takes the current colour, put and twist levels.
    void RefreshCurrentLine(int pin);

    // ---- working state (as the stage names it) ----
    int mPutLevel = 0;
    int mNLevel = 0;
    int32_t mCurrentPinColor = 0;
    int32_t mCurrentLineColor = 0;
    int mCurrentLine = -1;                    // index into the level's cables, -1 for none
    std::map<Cell, int> mPointControlDic;     // cell -> pin index
    int iColorUseCount = PinsPerColour;       // pins left in the current pin colour
    std::map<Cell, int> mPosDic;              // cell occupancy: 1 a pin, 0 a ring passes
    // The directions the passes draw from; (1, 1) stays last and so is never drawn.
    std::vector<Cell> mDirections;

    const StageData& Level() const { return m_level; }
    // Starts an empty board (the working state reset).
    void Clear();

private:
    engine::RandomSource& m_random;
    StageData m_level;
};
