// The level tools' values: targets from pins, the shuffle, colours for a target sequence, the position
// map, the generator's boards, the level store's files and the editor's ring models.
#include "engine/core/Random.h"
#include "persistence/DataManager.h"
#include "puzzle/board/EditModels.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/LevelGenerator.h"
#include "puzzle/board/LevelLoader.h"
#include "puzzle/board/LevelStore.h"
#include "puzzle/board/LevelTools.h"
#include "puzzle/board/StageDataJson.h"
#include "shell/DebugLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <unistd.h>

namespace {

using engine::RandomSource;
using engine::Vector3;

// Each inner list is one target and its numbers are colours, so {{1, 1, 1}, {4}} reads as one
// target of three rings and one of a single ring. The copy into nrbf::List gives the type that
// GenerateNewTarget's results are compared against.
TargetList Targets(std::vector<std::vector<int32_t>> entries) {
    TargetList out;
    for (auto& e : entries) out.push_back(nrbf::List<int32_t>(e.begin(), e.end()));
    return out;
}

// Cables are given as indexes into `pins`. `puts` and `twists` may be shorter than `cables`: a
// ring past their end gets level 0, so a test spells out just the levels it cares about. Ring
// colours and targets are left for the caller to set.
StageData Board(std::vector<std::pair<float, float>> pins, std::vector<std::vector<int32_t>> cables,
                std::vector<int> puts = {}, std::vector<int> twists = {}) {
    StageData level;
    for (auto [x, y] : pins) level.pins.push_back(std::make_shared<PinData>(PinData{x, y, 0.f, 0}));
    for (size_t i = 0; i < cables.size(); ++i) {
        auto c = std::make_shared<CableData>();
        c->mPins = cables[i];
        c->mPinPutLevel = i < puts.size() ? puts[i] : 0;
        c->mPinTorsionalLevel = i < twists.size() ? twists[i] : 0;
        level.cables.push_back(c);
    }
    level.fCameraSize = 8.f;
    return level;
}

// A colour without rings gets no key, so comparing the result with a literal map also proves that
// no other colour turned up.
std::map<int, int> RingColours(const StageData& level) {
    std::map<int, int> out;
    for (const auto& c : level.cables) ++out[static_cast<int>(c->mColor)];
    return out;
}

// ---- targets ----

TEST(GenerateNewTarget, CompleteGroupsComeOutSwappedAndTheOpenGroupLast) {
    // red, red, blue, red, blue, blue, green
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        // Red is complete at the fourth entry and blue at the sixth, yet blue is expected first. A
        // shuffle of two finished groups can only swap them, as the RandomList test below shows
        // for two elements, so one expected value holds for all 20 seeds.
        RandomSource random(seed);
        EXPECT_EQ(LevelTools::GenerateNewTarget({0, 0, 1, 0, 1, 1, 4}, random), Targets({{1, 1, 1}, {0, 0, 0}, {4}}))
            << "seed " << seed;
    }
}

TEST(GenerateNewTarget, SpecialColoursGroupWithTheirKindAndOpenGroupsKeepFreedPositions) {
    RandomSource random(3);
    // 100 joins red's group and stays 100.
    const TargetList targets = LevelTools::GenerateNewTarget({0, 100, 2, 0, 4, 2}, random);
    ASSERT_EQ(targets.size(), 3u);
    // The group keeps the order of its draws: 0, then 100, then the second 0, which completes it.
    EXPECT_EQ(targets[0], (nrbf::List<int32_t>{0, 100, 0}));
    // Red's slot (0) was freed before green opened: green takes it and comes first; yellow held slot 1.
    EXPECT_EQ(targets[1], (nrbf::List<int32_t>{4}));
    // The two 2s are split by the 0 that completes red and by the 4, and still end up in one
    // group, because a group stays open until it has three.
    EXPECT_EQ(targets[2], (nrbf::List<int32_t>{2, 2}));
    EXPECT_TRUE(LevelTools::GenerateNewTarget({}, random).empty());
}

// RandomList takes its argument by reference and empties it while building the result. A caller
// that still needs the list must copy it first.
TEST(RandomList, OneStaysTwoSwapAndTheLastNeverStaysLast) {
    RandomSource random(11);
    std::vector<int> one{7};
    EXPECT_EQ(LevelTools::RandomList(one, random), std::vector<int>{7});
    EXPECT_TRUE(one.empty());
    for (int i = 0; i < 20; ++i) {
        // Built anew on each pass, since the call leaves it empty.
        std::vector<int> two{1, 2};
        EXPECT_EQ(LevelTools::RandomList(two, random), (std::vector<int>{2, 1}));
    }
    std::vector<int> none;
    EXPECT_TRUE(LevelTools::RandomList(none, random).empty());
    // Collects the indexes at which the last element, 4, lands over 200 shuffles. The set must
    // come out as exactly 0 to 3: index 4 would mean it stayed last, and a missing index would
    // mean a place it can't reach.
    std::set<size_t> placesOfLast;
    for (int i = 0; i < 200; ++i) {
        std::vector<int> five{0, 1, 2, 3, 4};
        std::vector<int> out = LevelTools::RandomList(five, random);
        ASSERT_TRUE(five.empty());
        // Sorting a copy shows that the result is a permutation, with nothing lost or doubled,
        // while `out` keeps its order for the search below.
        std::vector<int> sorted = out;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
        placesOfLast.insert(static_cast<size_t>(std::find(out.begin(), out.end(), 4) - out.begin()));
    }
    EXPECT_EQ(placesOfLast, (std::set<size_t>{0, 1, 2, 3}));
}

TEST(IsCanAddColorType, EmptyTakesAnyOneOrTwoTakeTheirKindThreeTakeNone) {
    struct Case {
        std::vector<int32_t> list;
        int32_t type;
        bool expected;
    };
    // A special colour is its plain colour plus 100, so 102 fits a list holding 2. For {102, 3}
    // one entry of the same kind is enough to accept 2. {2, 2, 2} refuses even its own colour
    // because three is full.
    const Case cases[] = {{{}, 5, true},          {{2}, 2, true},        {{2}, 102, true},  {{102, 3}, 2, true},
                          {{2}, 3, false},        {{2, 2, 2}, 2, false}, {{1, 1}, 4, false}};
    for (const Case& c : cases) EXPECT_EQ(LevelTools::IsCanAddColorType(c.list, c.type), c.expected) << c.type;
}

// The test replays the drawing rule beside the result. Once three colours are being counted, the
// next draw must be one of those with the lowest count: with counts 2, 1 and 1, only the two
// colours at 1 are allowed.
TEST(JamSetColor, NoColourIsDrawnAThirdTimeWhileACountedColourHasFewer) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        RandomSource random(seed);
        const std::vector<int32_t> colours = LevelTools::JamSetColor(60, random);
        ASSERT_EQ(colours.size(), 60u);
        std::map<int32_t, int> counted;  // as the rule counts: dropped on the third draw
        for (int32_t c : colours) {
            ASSERT_TRUE(c >= 0 && c <= 5) << c;
            if (counted.size() >= 3) {
                // Three is above the counts that can be in the map, which are 1 or 2, because a
                // colour leaves at its third draw.
                int least = 3;
                for (auto& [colour, n] : counted) least = std::min(least, n);
                ASSERT_TRUE(counted.count(c) && counted[c] == least) << "seed " << seed;
            }
            // Dropping the finished colour leaves fewer than three counted, so the next draw is
            // free to bring in a new colour.
            if (++counted[c] == 3) counted.erase(c);
        }
        // Not the colour-0 run of a rule whose minimum starts at 0.
        EXPECT_LT(std::count(colours.begin(), colours.end(), 0), 40) << "seed " << seed;
    }
}

TEST(TargetMismatch, NamesWhatIsAskedAndWhatIsThereAndRefusesTheLevel) {
    StageData level = Board({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 1}, {2, 3}});
    level.cables[0]->mColor = EnBottleType::red;
    level.cables[1]->mColor = EnBottleType::blue;
    EXPECT_EQ(LevelTools::TargetMismatch(level), "");  // no targets: nothing to meet
    // One target mixing two colours is met by one red and one blue ring: the comparison is of
    // totals per colour over the whole level, not of each target by itself.
    level.targetList = Targets({{0, 1}});
    EXPECT_EQ(LevelTools::TargetMismatch(level), "");
    EXPECT_TRUE(LevelTools::RefuseReasons(level).empty());
    level.targetList = Targets({{0, 0, 0}, {1}});
    EXPECT_EQ(LevelTools::TargetMismatch(level), "the targets ask for red x3, blue x1 but the rings are red x1, blue x1");
    const auto reasons = LevelTools::RefuseReasons(level);
    // The mismatch is the only reason here, and it comes back with the path "$.targetList: " put
    // before the text that TargetMismatch returns.
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "$.targetList: the targets ask for red x3, blue x1 but the rings are red x1, blue x1");
    // Other problems of the check still count.
    level.cables[1]->mPins = {2};
    // The ring now has a single pin, which is a reason of its own next to the unmet targets, hence
    // two.
    EXPECT_EQ(LevelTools::RefuseReasons(level).size(), 2u);
}

// ---- colours ----

TEST(BottleCells, FiveEmptyCellsInOrder) {
    LevelTools::BottleCells cells = LevelTools::NewBottleCells();
    ASSERT_EQ(cells.size(), 5u);
    // A cell is a pair of its number, counted from 1, and what it holds, with -1 for empty.
    // GetBottleNullCell returns how many cells are empty, not the index of one.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cells[static_cast<size_t>(i)], std::make_pair(i + 1, -1));
    EXPECT_EQ(LevelTools::GetBottleNullCell(cells), 5);
    cells[2].second = 4;
    EXPECT_EQ(LevelTools::GetBottleNullCell(cells), 4);
}

// HinderList returns the rings that have to go before the asked one, in the order they must go,
// and ends with the asked ring itself.
TEST(HinderList, HigherRingsOnSharedPinsAndLowerTwistsAcrossTheWay) {
    // A chain of layers: 0 under 1 under 2 on shared pins; 3 is free.
    {
        StageData level = Board({{-3, 0}, {-1, 0}, {1, 0}, {3, 0}, {3, 2}}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, {0, 1, 2, 0});
        board_rules::Board board = board_rules::Board(
            [&] {
                std::vector<board_rules::PinSpec> pins;
                for (auto& p : level.pins) pins.push_back({p->fX, p->fY, 0, true});
                return pins;
            }(),
            [&] {
                std::vector<board_rules::RingSpec> rings;
                // RingSpec takes the twist before the put level, the reverse of the order of
                // `puts` and `twists` in Board() above. Both are plain numbers, so a swap would
                // compile and change which ring lies on top.
                for (auto& c : level.cables) rings.push_back({{c->mPins.begin(), c->mPins.end()}, c->mPinTorsionalLevel, c->mPinPutLevel, 0});
                return rings;
            }());
        // Ring 1 covers ring 0 on pin 1 and ring 2 covers ring 1 on pin 2. The search therefore
        // has to follow the chain: ring 2 shares no pin with ring 0 and still comes first.
        EXPECT_EQ(LevelTools::HinderList(board, 0, {0, 1, 2, 3}), (std::vector<int>{2, 1, 0}));
        // Ring 3 meets ring 2 on pin 3 and lies at level 0 under its level 2, so ring 2 is listed
        // ahead of it.
        EXPECT_EQ(LevelTools::HinderList(board, 3, {0, 1, 2, 3}), (std::vector<int>{2, 3}));
        // Only candidates count.
        EXPECT_EQ(LevelTools::HinderList(board, 0, {0}), (std::vector<int>{0}));
    }
    // A flat ring across a twisted ring's way.
    board_rules::Board crossed({{-2.5f, 0, 0, true}, {2.5f, 0, 0, true}, {0, 1.5f, 0, true}, {0, -1.5f, 0, true}},
                               {{{0, 1}, 1, 1, 0}, {{2, 3}, 0, 0, 0}});
    // The rings share no pin but cross at (0, 0). Ring 1 blocks ring 0 although its put level is
    // lower, because its twist, 0, is below ring 0's 1. The block works one way: ring 1 has
    // nothing before it.
    EXPECT_EQ(LevelTools::HinderList(crossed, 0, {0, 1}), (std::vector<int>{1, 0}));
    EXPECT_EQ(LevelTools::HinderList(crossed, 1, {0, 1}), (std::vector<int>{1}));
}

TEST(ColorRun, FreeRingsTakeExactlyTheTargetColours) {
    // Six rings, none over another.
    StageData level = Board({{-2, 2}, {-1, 2}, {-2, 1}, {-1, 1}, {-2, 0}, {-1, 0}, {1, 2}, {2, 2}, {1, 1}, {2, 1}, {1, 0}, {2, 0}},
                            {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}});
    level.targetList = Targets({{3, 3, 3}, {5, 5, 5}});
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        RandomSource random(seed);
        StageData copy = level;
        // Copying a StageData copies the pointers to its rings. Without fresh CableData objects
        // each run would colour the rings of `level` itself, and the next seed would start from
        // coloured rings.
        for (auto& c : copy.cables) c = std::make_shared<CableData>(*c);
        ASSERT_TRUE(LevelTools::ColorRun(copy, random).GenerateColor());
        // Six rings and two targets of three leave no spare on either side, so the counts must
        // match exactly for each seed.
        EXPECT_EQ(RingColours(copy), (std::map<int, int>{{3, 3}, {5, 3}})) << "seed " << seed;
        EXPECT_TRUE(LevelTools::RefuseReasons(copy).empty());
    }
}

TEST(ColorRun, BlockersWaitInTheCellsAndTheFinishingEntryTakesThem) {
    // Ring 1 lies over ring 0 on pin 1: colouring ring 0 first parks ring 1 in a cell.
    StageData level = Board({{-2, 0}, {0, 0}, {2, 0}}, {{0, 1}, {1, 2}}, {0, 1});
    // The run hands out colour 2 first, then 4. If it picks ring 0 first, ring 1 is parked, ring 0
    // takes 2 and ring 1 gets 4. If it picks ring 1 first, the colours are the other way round.
    level.targetList = Targets({{2}, {4}});
    int parked = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        RandomSource random(seed);
        StageData copy = level;
        for (auto& c : copy.cables) c = std::make_shared<CableData>(*c);
        ASSERT_TRUE(LevelTools::ColorRun(copy, random).GenerateColor());
        // Every ring is coloured, one per target, whichever order the run took.
        EXPECT_EQ(RingColours(copy), (std::map<int, int>{{2, 1}, {4, 1}})) << "seed " << seed;
        if (copy.cables[0]->mColor == EnBottleType::yellow) ++parked;  // ring 0 first, ring 1 waited
    }
    // At least one of the 40 seeds must take the parking path; otherwise the checks above would
    // pass without having used the cells.
    EXPECT_GT(parked, 0);
}

TEST(ColorRun, NoTargetsChangesNothingAndMoreSlotsThanRingsIsAnError) {
    StageData level = Board({{-2, 0}, {0, 0}}, {{0, 1}});
    level.cables[0]->mColor = EnBottleType::purple;
    RandomSource random(1);
    // An empty target list counts as success and leaves the purple ring as it was.
    EXPECT_TRUE(LevelTools::ColorRun(level, random).GenerateColor());
    EXPECT_EQ(level.cables[0]->mColor, EnBottleType::purple);
    // Two slots for one ring can't be filled, so the run returns false and sets the error text.
    level.targetList = Targets({{1, 1}});
    std::string error;
    EXPECT_FALSE(LevelTools::ColorRun(level, random).GenerateColor(&error));
    EXPECT_EQ(error, "error");
}

// ---- position map ----

TEST(IsSharePoint, WithinTwoTenthsIsTheSameEntry) {
    LevelTools::PositionMap map;
    int index = -1;
    int32_t colour = -1;
    // `index` and `colour` are outputs. A miss adds the point to the map with the colour passed
    // in, and reports the new entry's index.
    EXPECT_FALSE(LevelTools::IsSharePoint(index, colour, {0, 0, 0}, 2, map));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(colour, 2);
    EXPECT_FALSE(LevelTools::IsSharePoint(index, colour, {1, 0, 0}, 3, map));
    EXPECT_EQ(index, 1);
    // The point is about 0.18 away from the first entry, so it is a hit: nothing is added, and the
    // 5 passed in is ignored.
    EXPECT_TRUE(LevelTools::IsSharePoint(index, colour, {0.15f, 0.1f, 0}, 5, map));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(colour, 2);  // the entry's colour
    EXPECT_FALSE(LevelTools::IsSharePoint(index, colour, {1.2f, 0, 0}, 4, map));  // 0.2 apart is apart
    EXPECT_EQ(index, 2);
    // Four calls with one hit leave three entries.
    EXPECT_EQ(map.size(), 3u);
}

// ---- the generator ----

TEST(LevelGenerator, TwoPinRingsOffTheDiagonalAndPinColoursInThrees) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        RandomSource random(seed);
        LevelGenerator generator(random);
        const StageData level = generator.GenerateLevel3();
        const size_t rings = level.cables.size();
        // The ring count is a multiple of three, as groups of three need.
        EXPECT_TRUE(rings == 9 || rings == 12 || rings == 15) << "seed " << seed << ": " << rings;
        std::set<int> twists;
        for (const auto& cable : level.cables) {
            ASSERT_EQ(cable->mPins.size(), 2u);
            EXPECT_EQ(cable->mPinPutLevel, 0);
            twists.insert(cable->mPinTorsionalLevel);
            const PinData& a = *level.pins[static_cast<size_t>(cable->mPins[0])];
            const PinData& b = *level.pins[static_cast<size_t>(cable->mPins[1])];
            const float dx = b.fX - a.fX, dy = b.fY - a.fY;
            // Of the two diagonals only the one with dx == -dy is allowed. The test for dx != 0
            // keeps two equal zero differences from being reported as this case.
            EXPECT_FALSE(dx != 0.f && dx == dy) << "seed " << seed << ": a ring along (1, 1)";
            EXPECT_TRUE(dx == 0.f || dy == 0.f || dx == -dy) << "seed " << seed << ": not along a pass direction";
        }
        // The set is gathered over the whole level: each of the three twists must occur at least
        // once per board.
        EXPECT_EQ(twists, (std::set<int>{0, 1, 2}));
        std::set<std::pair<float, float>> spots;
        for (size_t i = 0; i < level.pins.size(); ++i) {
            const PinData& p = *level.pins[i];
            // Pins take their colour in runs of three by index: 0 to 2 get 0, 3 to 5 get 1, and
            // pin 18 wraps round to 0 again.
            EXPECT_EQ(p.iType, static_cast<int>(i / 3 % 6)) << "pin " << i;
            EXPECT_TRUE(p.fX >= -2.f && p.fX <= 2.f && p.fY >= -2.3f && p.fY <= 2.7f) << p.fX << ", " << p.fY;
            EXPECT_TRUE(spots.insert({p.fX, p.fY}).second) << "two pins on one cell";
        }
        EXPECT_TRUE(LevelFile::Check(level).empty());
    }
}

TEST(LevelGenerator, TheGridAndItsHelpers) {
    // Cells are 0.5 apart, so 0.74 is 1.48 cells and falls in cell 1, and likewise -0.74 in cell
    // -1. The next line goes the other way: cell 3 is at 1.5.
    EXPECT_EQ(LevelGenerator::getTabelPos({0.74f, -0.74f, 0}), (LevelGenerator::Cell{1, -1}));
    EXPECT_EQ(LevelGenerator::getWorldPosByTablePos({3, -4}), Vector3(1.5f, -2.f, 0.f));
    Vector3 inside{1.f, 1.f, 0.f}, outside{-3.f, 2.9f, 0.f};
    // checkBorder changes its argument: it pulls a point outside back to the nearest edge and
    // returns true when it had to.
    EXPECT_FALSE(LevelGenerator::checkBorder(inside));
    EXPECT_TRUE(LevelGenerator::checkBorder(outside));
    EXPECT_EQ(outside, Vector3(-2.f, 2.7f, 0.f));
    const std::vector<engine::Vector2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_TRUE(LevelGenerator::ContainsPoint(square, {1, 1}));
    EXPECT_FALSE(LevelGenerator::ContainsPoint(square, {3, 1}));
    // The outline dips to (2, 1) between two peaks. (2, 3) lies in that gap, inside the bounding
    // box but outside the shape; (1, 1) is under the left peak.
    const std::vector<engine::Vector2> notch{{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}};  // concave
    EXPECT_FALSE(LevelGenerator::ContainsPoint(notch, {2, 3}));
    EXPECT_TRUE(LevelGenerator::ContainsPoint(notch, {1, 1}));
}

TEST(LevelGenerator, ALineStopsAtAPinAndCrossesARing) {
    RandomSource random(5);
    LevelGenerator generator(random);
    // A pin two cells to the left of the start; along (1, 0) the line runs to smaller x.
    generator.mPosDic[{-2, 0}] = 1;
    // The line runs against the direction given: (1, 0) leads to smaller x. In mPosDic a 1 marks a
    // cell with a pin and a 0 a cell that a ring merely passes.
    Vector3 start{0.f, 0.f, 0.f}, end;
    ASSERT_TRUE(generator.FindEmptyLine(start, end, {1, 0}));
    EXPECT_EQ(end, Vector3(-0.5f, 0.f, 0.f));  // the only free cell before the pin
    // Success also writes to the map: both ends of the new line become pins, which the checks
    // further down build on.
    EXPECT_EQ(generator.mPosDic.at({0, 0}), 1);
    EXPECT_EQ(generator.mPosDic.at({-1, 0}), 1);
    // Upwards from (0, 0.5): a ring passes cell (0, 3) and is crossed; three free cells are fewer than
    // the four or more wanted, so the line runs to the last one before the area's top.
    generator.mPosDic[{0, 3}] = 0;
    // The start is cell (0, 1). The walk counts cells 2, 4 and 5 as free and passes over 3, then
    // stops because cell 6 would be at y = 3, above the limit of 2.7.
    Vector3 up{0.f, 0.5f, 0.f}, upEnd;
    ASSERT_TRUE(generator.FindEmptyLine(up, upEnd, {0, -1}));
    EXPECT_EQ(upEnd, Vector3(0.f, 2.5f, 0.f));
    // Cells between the ends are marked 0, whether they were free, like cell 4, or already
    // crossed, like cell 3. Only the end cell becomes 1.
    EXPECT_EQ(generator.mPosDic.at({0, 3}), 0);
    EXPECT_EQ(generator.mPosDic.at({0, 4}), 0);
    EXPECT_EQ(generator.mPosDic.at({0, 5}), 1);
    // A taken start fails.
    Vector3 taken{0.f, 0.f, 0.f}, none;
    // Cell (0, 0) was made a pin by the first line, so no ring can start there.
    EXPECT_FALSE(generator.FindEmptyLine(taken, none, {1, 0}));
}

// ---- the level store ----

class LevelStoreTest : public ::testing::Test {
protected:
    // The process id and test name keep tests that run at the same time in separate folders, and
    // the removal clears what an aborted run with the same name left behind.
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() /
                 ("knotwell_levelstore_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        DebugLog::SetEchoToStderr(false);
        ASSERT_TRUE(LevelStore::UseFolders(store, m_root / "bytes", m_root / "json"));
    }
    // The two folders are static and outlive the fixture. Left set, they would point later tests
    // in this process at a folder that has been deleted.
    void TearDown() override {
        LevelStore::SourceFolder.clear();
        LevelLoader::LevelFolder.clear();
        DebugLog::SetEchoToStderr(true);
        std::filesystem::remove_all(m_root);
    }
    // A sound level whose one ring has the colour `tag`, so files can be told apart.
    static StageData Tagged(int tag) {
        StageData level = Board({{0, 0}, {1, 0}}, {{0, 1}});
        level.cables[0]->mColor = static_cast<EnBottleType>(tag);
        // The target asks for exactly the colour of the one ring, so Save accepts the level
        // whatever the tag.
        level.targetList = Targets({{tag}});
        return level;
    }
    // Gives -1 when no level loads, which can't be mistaken for a tag since those start at 0.
    int TagOf(int number) {
        auto level = LevelStore::Load(store, number);
        return level ? static_cast<int>(level->cables[0]->mColor) : -1;
    }

    std::filesystem::path m_root;
    DataManager store;
};

TEST_F(LevelStoreTest, SavesBytesAndSourceAndReadsThemBack) {
    StageData level = Tagged(3);
    ASSERT_TRUE(LevelStore::Save(store, 12, level));
    EXPECT_TRUE(std::filesystem::exists(m_root / "bytes" / "KnotwellMapData12.bytes"));
    std::ifstream json(m_root / "json" / "KnotwellMapData12.json");
    StageData fromJson;
    std::string error;
    ASSERT_TRUE(StageDataFromText(std::string(std::istreambuf_iterator<char>(json), {}), fromJson, error)) << error;
    EXPECT_TRUE(SameLevel(fromJson, level));
    auto loaded = LevelStore::Load(store, 12);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(SameLevel(*loaded, level));
    // The game's loader reads the level folder before the resources.
    auto played = LevelLoader::LoadLevelObject("KnotwellMapData12");
    // The loader isn't handed the store, so this passes only if its own level folder leads to the
    // file just saved.
    ASSERT_TRUE(played);
    EXPECT_TRUE(SameLevel(*played, level));
}

TEST_F(LevelStoreTest, RefusesALevelTheRingsCannotMeetAndNumbersOutOfRange) {
    StageData level = Tagged(3);
    level.targetList = Targets({{1, 1, 1}});
    std::string error;
    EXPECT_FALSE(LevelStore::Save(store, 2, level, &error));
    EXPECT_EQ(error, "level 2 not saved: $.targetList: the targets ask for blue x3 but the rings are orange x1");
    // A refused save must leave neither file behind, so a binary without its source, or the
    // reverse, can't come from it.
    EXPECT_FALSE(std::filesystem::exists(m_root / "bytes" / "KnotwellMapData2.bytes"));
    EXPECT_FALSE(std::filesystem::exists(m_root / "json" / "KnotwellMapData2.json"));
    for (int number : {0, -1, LevelStore::MaxNumber + 1}) {
        // The level itself is sound, so the number is the only ground for refusal. Valid numbers
        // run from 1 to MaxNumber, and FileName answers an empty string outside them.
        EXPECT_FALSE(LevelStore::Save(store, number, Tagged(1), &error)) << number;
        EXPECT_EQ(LevelStore::FileName(number), "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(m_root / "bytes"));
}

TEST_F(LevelStoreTest, ShiftingUpMovesTheHighestFileFirst) {
    // Levels 5 to 9 carry tags 0 to 4, so after the shift level n must show n - 6. Moving 5 to 6
    // first would overwrite level 6, which is why the move starts with 9 to 10.
    for (int n = 5; n <= 9; ++n) ASSERT_TRUE(LevelStore::Save(store, n, Tagged(n - 5)));
    ASSERT_TRUE(LevelStore::Save(store, 11, Tagged(5)));  // past the gap: stays where it is
    ASSERT_TRUE(LevelStore::ShiftUp(store, 5));
    EXPECT_FALSE(LevelStore::Exists(store, 5));
    for (int n = 6; n <= 10; ++n) EXPECT_EQ(TagOf(n), n - 6) << "level " << n;
    // The run of files ends at 9, so 10 is free to take it and 11 needn't move.
    EXPECT_EQ(TagOf(11), 5);
    for (int n = 6; n <= 10; ++n) EXPECT_TRUE(std::filesystem::exists(m_root / "json" / LevelStore::FileName(n).append(".json")));
    EXPECT_FALSE(std::filesystem::exists(m_root / "json" / "KnotwellMapData5.json"));
    // Nothing at 5 to move: refused before anything above it moves.
    EXPECT_FALSE(LevelStore::ShiftUp(store, 5));
    // After the first shift 6 to 11 are all in use. Had the refused call moved anything, level 6
    // would have lost tag 0 or level 11 would have turned up as 12.
    EXPECT_EQ(TagOf(6), 0);
    EXPECT_FALSE(LevelStore::Exists(store, 12));
}

TEST_F(LevelStoreTest, RenameReplacesTheTargetAndItsSource) {
    ASSERT_TRUE(LevelStore::Save(store, 1, Tagged(1)));
    ASSERT_TRUE(LevelStore::Save(store, 2, Tagged(2)));
    ASSERT_TRUE(LevelStore::Rename(store, 2, 1));
    EXPECT_EQ(TagOf(1), 2);
    EXPECT_FALSE(LevelStore::Exists(store, 2));
    std::ifstream json(m_root / "json" / "KnotwellMapData1.json");
    // The source must follow the binary: level 1's JSON now holds the colour of the former level
    // 2. The search text has no space after the colon, so it depends on the compact form of the
    // writer.
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(json), {}).find("\"mColor\":2"), std::string::npos);
    EXPECT_FALSE(LevelStore::Rename(store, 2, 1));
}

// ---- the editor's ring models ----

TEST(EditModels, NamesAndTheShippedTemplatesMatchTheRingAndPinTemplates) {
    // The arguments are pins, put level and twist. An untwisted ring is named by its put level; a
    // twisted two-pin ring gets "NZ" and drops the put level, here 3; the four-pin ring keeps its
    // put level, 1, and ignores its twist of 2.
    EXPECT_EQ(EditModels::ModelName(2, 3, 0), "2Side_3");
    EXPECT_EQ(EditModels::ModelName(2, 3, 1), "2Side_NZ_1");
    EXPECT_EQ(EditModels::ModelName(4, 1, 2), "4Side_1");
    const std::filesystem::path resources(KNOTWELL_RESOURCES_DIR);
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        // With exceptions turned off, a missing or malformed file gives a discarded value instead
        // of throwing, so the failure shows up in the comparisons below.
        return nlohmann::json::parse(in, nullptr, false);
    };
    const auto ring = read(resources / "Prefab" / "ring.json");
    const auto pin = read(resources / "Prefab" / "pin.json");
    for (const auto& kind : EditModels::ShippedKinds()) {
        const std::string name = EditModels::ModelName(kind.pins, kind.put, kind.twist);
        const auto file = resources / "Model" / (name + ".json");
        ASSERT_TRUE(std::filesystem::exists(file)) << name << ": run knotwell-levels models";
        const auto model = EditModels::BuildModel(ring, pin, kind);
        // The model is built afresh from the current templates and compared with the stored file,
        // so a change to ring.json or pin.json that affects a model fails here until the models
        // are written again.
        EXPECT_EQ(read(file), model) << name << " is behind the ring or pin template: run knotwell-levels models";
        EXPECT_EQ(model["tag"], "shape");
        // One child for each pin and one more: a two-pin ring has three.
        EXPECT_EQ(model["children"].size(), static_cast<size_t>(kind.pins + 1));
    }
}

}  // namespace
