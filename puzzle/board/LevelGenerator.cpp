/*
 * Builds random boards by laying two-pin rings as straight lines on a grid of cells. For each ring
 * GenerateLevel3 adds a cable, draws starts until FindEmptyLine finds a free line, then adds both
 * ends as pins through AddPointAndRefreshLine. Two maps keyed by cell carry the state between
 * rings: mPosDic says which cells are taken or crossed, mPointControlDic which pin stands where.
 * The random draws come in a fixed order, so adding, removing or reordering one changes the boards
 * that a seed gives.
 */
#include "puzzle/board/LevelGenerator.h"

#include <algorithm>
#include <cmath>

using engine::Vector2;
using engine::Vector3;

LevelGenerator::Cell LevelGenerator::getTabelPos(const Vector3& pos) {
    // The factor 2 is one over CellSize and must change with it. Truncation goes towards zero, so
    // 0.7 gives cell 1 and -0.7 gives cell -1, while cell 0 takes in everything between -0.5 and
    // 0.5.
    return {static_cast<int>(std::trunc(pos.x * 2.f)), static_cast<int>(std::trunc(pos.y * 2.f))};
}

Vector3 LevelGenerator::getWorldPosByTablePos(const Cell& cell) {
    return {static_cast<float>(cell.first) * CellSize, static_cast<float>(cell.second) * CellSize, 0.f};
}

bool LevelGenerator::checkBorder(Vector3& pos) {
    const Vector3 before = pos;
    pos.x = std::clamp(pos.x, MinX, MaxX);
    pos.y = std::clamp(pos.y, MinY, MaxY);
    return pos != before;
}

bool LevelGenerator::ContainsPoint(const std::vector<Vector2>& polygon, const Vector2& point) {
    bool inside = false;
    const size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2& a = polygon[i];
        const Vector2& b = polygon[j];
        // Counts the edges crossed by a ray towards larger x; an odd count is inside. The first
        // test is true when the ends lie on different sides of the point's height, so a horizontal
        // edge never reaches the division by b.y - a.y. In a square from (0, 0) to (2, 2), the
        // point (1, 1) crosses just the edge at x = 2.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

void LevelGenerator::AddLineDic(const Cell& start, const Cell& end, const std::vector<Cell>& visited,
                                std::map<Cell, int>& vPosDic) {
    vPosDic[end] = 1;
    vPosDic[start] = 1;
    // try_emplace leaves marked cells as they are, so an end that is also among the visited cells
    // keeps its 1.
    for (const Cell& cell : visited) vPosDic.try_emplace(cell, 0);
}

void LevelGenerator::FindEmptyLineByDir(const Vector3& vStartPos, const Cell& vDir, bool& isSuccess, Vector3& vEnd,
                                        std::map<Cell, int>& vPosDic) {
    // Drawn on each call, so trying the opposite way as well uses a second number from the random
    // source.
    int stepsWanted = m_random.Range(4, 8);
    std::vector<Cell> visited;
    const Cell start = getTabelPos(vStartPos);
    Cell current = start;
    bool foundFree = false;
    Cell lastFree = start;
    while (true) {
        current = {current.first - vDir.first, current.second - vDir.second};
        const Vector3 at = getWorldPosByTablePos(current);
        // With cells of 0.5 this leaves columns -4 to 4 and rows -4 to 5, as row -5 would lie at
        // -2.5, below MinY.
        if (at.x < MinX || at.x > MaxX || at.y < MinY || at.y > MaxY) break;
        auto it = vPosDic.find(current);
        if (it == vPosDic.end()) {
            // Written at each free cell, so when the edge or a pin stops the walk early, the
            // farthest free cell is already the end. isSuccess is never set to false here; the
            // caller has to start it that way.
            vEnd = at;
            isSuccess = true;
            foundFree = true;
            lastFree = current;
            if (stepsWanted == 1) {
                AddLineDic(start, current, visited, vPosDic);
                return;
            }
            // Only free cells use up a step. Cells another ring passes are crossed without
            // counting, so a ring can span more cells than the number drawn.
            --stepsWanted;
        } else if (it->second == 1) {
            break;
        }
        visited.push_back(current);
    }
    // Reached when the walk was cut short; a shorter line is accepted, even of one cell. With no
    // free cell nothing is marked, so the map is unchanged for the try the other way.
    if (foundFree) AddLineDic(start, lastFree, visited, vPosDic);
}

bool LevelGenerator::FindEmptyLine(Vector3& start, Vector3& end, const Cell& direction) {
    checkBorder(start);
    const Cell cell = getTabelPos(start);
    start = getWorldPosByTablePos(cell);
    // Any mark refuses the start, a 0 from a passing ring as much as a pin.
    if (mPosDic.count(cell)) return false;
    bool ok = false;
    FindEmptyLineByDir(start, direction, ok, end, mPosDic);
    if (!ok) FindEmptyLineByDir(start, {-direction.first, -direction.second}, ok, end, mPosDic);
    return ok;
}

void LevelGenerator::CreateNewCable() {
    auto cable = std::make_shared<CableData>();
    cable->mPinPutLevel = mPutLevel;
    cable->mPinTorsionalLevel = mNLevel;
    cable->mColor = static_cast<EnBottleType>(mCurrentLineColor);
    m_level.cables.push_back(cable);
    mCurrentLine = static_cast<int>(m_level.cables.size()) - 1;
}

void LevelGenerator::RefreshCurrentLine(int pin) {
    // An index out of range is ignored silently, which covers mCurrentLine being -1 after Clear or
    // a ring given up.
    if (mCurrentLine < 0 || mCurrentLine >= static_cast<int>(m_level.cables.size())) return;
    if (pin < 0 || pin >= static_cast<int>(m_level.pins.size())) return;
    CableData& cable = *m_level.cables[static_cast<size_t>(mCurrentLine)];
    cable.mPins.push_back(pin);
    // Replaces the colour set by CreateNewCable, which GenerateLevel3 calls before drawing the
    // ring's own colour.
    cable.mColor = static_cast<EnBottleType>(mCurrentLineColor);
    cable.mPinPutLevel = mPutLevel;
    cable.mPinTorsionalLevel = mNLevel;
}

int LevelGenerator::AddPointAndRefreshLine(const Vector3& point) {
    const Cell cell = getTabelPos(point);
    int pin;
    if (auto it = mPointControlDic.find(cell); it != mPointControlDic.end()) {
        pin = it->second;
    } else {
        auto record = std::make_shared<PinData>();
        record->fX = point.x;
        record->fY = point.y;
        record->fZ = point.z;
        record->iType = mCurrentPinColor;
        m_level.pins.push_back(record);
        pin = static_cast<int>(m_level.pins.size()) - 1;
        mPointControlDic[cell] = pin;
        // Counts new pins, not reused ones. Pins 0 to 2 get colour 0, pins 3 to 5 colour 1, and
        // pin 18 starts again at colour 0.
        if (--iColorUseCount == 0) {
            mCurrentPinColor = (mCurrentPinColor + 1) % ColourCount;
            iColorUseCount = PinsPerColour;
        }
    }
    RefreshCurrentLine(pin);
    return pin;
}

void LevelGenerator::Clear() {
    // The random source is not rewound, so a second board from the same generator differs from the
    // first draw sequence.
    m_level = StageData{};
    mPointControlDic.clear();
    mPosDic.clear();
    mPutLevel = 0;
    mNLevel = 0;
    mCurrentPinColor = 0;
    mCurrentLine = -1;
    iColorUseCount = PinsPerColour;
}

StageData LevelGenerator::GenerateLevel3() {
    Clear();
    static constexpr int sizes[] = {24, 30, 36};
    const int size = sizes[m_random.Range(0, 3)];
    // The cast drops the fraction: 24 gives 3.96 and 3 rings, 30 gives 4.95 and 4, 36 gives 5.94
    // and 5.
    const int ringsPerPass = static_cast<int>(static_cast<float>(size / 2) * 0.33f);
    mDirections = {{1, 0}, {0, -1}, {1, -1}, {1, 1}};
    for (int pass = 0; pass < 3; ++pass) {
        mPutLevel = 0;
        mNLevel = pass;
        // The exclusive bound is one less than the size, which keeps the last direction out of
        // reach. The passes pick among 3, then 2, then 1, so the first three directions are each
        // used once, in random order.
        const int pick = m_random.Range(0, static_cast<int>(mDirections.size()) - 1);
        const Cell direction = mDirections[static_cast<size_t>(pick)];
        mDirections.erase(mDirections.begin() + pick);
        for (int r = 0; r < ringsPerPass; ++r) {
            CreateNewCable();
            mCurrentLineColor = m_random.Range(0, ColourCount);
            Vector3 start, end;
            bool found = false;
            for (int attempt = 0; attempt < MaxStartTries && !found; ++attempt) {
                // The braces fix the evaluation order, x before y; as arguments of an ordinary
                // call the two draws could swap and change the board for a seed. Values of y below
                // MinY are clamped by FindEmptyLine.
                start = {m_random.Range(-2.f, 2.f), m_random.Range(-2.5f, 2.5f), 0.f};
                found = FindEmptyLine(start, end, direction);
            }
            if (!found) {
                // No free line left on the board: the ring is given up rather than searched for ever.
                m_level.cables.pop_back();
                mCurrentLine = -1;
                continue;
            }
            AddPointAndRefreshLine(start);
            AddPointAndRefreshLine(end);
        }
    }
    m_level.fCameraSize = CameraSize;
    return m_level;
}
