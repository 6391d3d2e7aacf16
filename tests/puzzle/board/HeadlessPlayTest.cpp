// Every shipped level played to the end through the real engine: fixed frame steps, taps fed to
// engine::Input at the screen point of a pin, until every ring has left the board and been handed to
// the collect area.
#include "tests/puzzle/board/BoardTestSupport.h"

#include <set>

namespace boardtest {
namespace {

class DevelopmentLevel : public BoardTest, public ::testing::WithParamInterface<int> {};

TEST_P(DevelopmentLevel, PlaysToAnEmptyBoard) {
    const int n = GetParam();
    const auto source = std::filesystem::path(KNOTWELL_SOURCE_ROOT) / "data" / "levels" / (LevelFile::FileNameForNumber(n) + ".json");
    if (!std::filesystem::exists(source)) GTEST_SKIP() << source << " is not written yet";
    const auto built = std::filesystem::path(KNOTWELL_RESOURCES_DIR) / "TextFile" / (LevelFile::FileNameForNumber(n) + ".bytes");
    ASSERT_TRUE(std::filesystem::exists(built)) << built << " (made by the knotwell_levels_data build step)";
    std::filesystem::copy_file(built, m_root / "TextFile" / built.filename());
    Build(n);
    StageScript& stage = *scene.stage;
    const int rings = OnBoard();
    ASSERT_GT(rings, 0);
    ASSERT_EQ(sink->targets, *stage.mStageData->targetList);

    // Every pin is on screen, above the collect area that covers the bottom third.
    for (PointControlScript* pin : stage.GetPointControlList()) {
        const Vector2 s = ScreenOf(pin->transform().position());
        EXPECT_TRUE(s.x > 30.f && s.x < Screen::width() - 30.f && s.y > Screen::height() * 0.34f &&
                    s.y < Screen::height() - 30.f)
            << "pin " << pin->mPointIndex << " at " << s.x << ", " << s.y;
    }

    // Tap pins whose top ring is not covered; a tap that changed nothing (a twist caught on a flat
    // ring) is not repeated until something else has moved.
    std::set<std::pair<int, const LineControlScript*>> caught;
    int taps = 0, springBacks = 0;
    while (OnBoard() > 0) {
        ASSERT_LT(taps, 200) << "no end in sight";
        bool tapped = false;
        for (PointControlScript* pin : stage.GetPointControlList()) {
            LineControlScript* top = nullptr;
            CableNode* disc = nullptr;
            pin->GetTheHighestPut(top, disc);
            if (!top || top->IsCovered() || caught.count({pin->mPointIndex, top})) continue;
            const size_t discs = top->GetActiveDiscList().size();
            const int before = OnBoard();
            Tap(*pin);
            Settle();
            ++taps;
            if (OnBoard() < before || top->GetActiveDiscList().size() < discs) {
                caught.clear();
            } else {
                caught.insert({pin->mPointIndex, top});
                ++springBacks;
            }
            tapped = true;
            break;
        }
        ASSERT_TRUE(tapped) << "stuck with " << OnBoard() << " rings on the board";
    }
    Frames(60);

    EXPECT_EQ(static_cast<int>(sink->collected.size()), rings);
    std::set<const LineControlScript*> distinct;
    for (const auto& r : sink->collected) {
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->isFinish);
        distinct.insert(r.Get());
    }
    EXPECT_EQ(static_cast<int>(distinct.size()), rings);
    EXPECT_TRUE(stage.GetPointControlList().empty());
    EXPECT_FALSE(CameraHandler::InputStop);
    RecordProperty("taps", taps);
    RecordProperty("springBacks", springBacks);
}

INSTANTIATE_TEST_SUITE_P(Levels, DevelopmentLevel, ::testing::Range(1, LevelFile::FileCount + 1));

}  // namespace
}  // namespace boardtest
