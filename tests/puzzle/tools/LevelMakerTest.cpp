// Generated levels: every one handed out passes the checks the level tool's verify applies, and
// VerifyLevel says why a level fails.
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/LevelTools.h"
#include "puzzle/tools/LevelMaker.h"
#include "puzzle/tools/Solver.h"
#include "puzzle/tools/StageBoard.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(LevelMaker, AGeneratedLevelPassesVerify) {
    for (uint64_t seed = 1; seed <= 2; ++seed) {
        // Seeding from the loop counter repeats the same levels on every run, so a failure can be
        // replayed from the seed in its message.
        engine::RandomSource random(seed);
        std::string reason;
        int used = 0;
        const StageData level = MakeVerifiedLevel(random, &reason, 50, &used);
        // A level without cables counts as a failed generation. The assert ends the test there,
        // with the maker's reason, before the later checks run on an empty level.
        ASSERT_FALSE(level.cables.empty()) << "seed " << seed << ": " << reason;
        EXPECT_EQ(VerifyLevel(level), "") << "seed " << seed;
        EXPECT_TRUE(LevelFile::Check(level).empty());
        ASSERT_TRUE(level.targetList);
        size_t slots = 0;
        for (const auto& entry : *level.targetList) slots += entry.size();
        // One target slot per cable: no ring is left over once the targets are filled, and no slot
        // stays empty.
        EXPECT_EQ(slots, level.cables.size());
        SolveOptions quick;
        quick.figures = false;
        EXPECT_TRUE(Solve(BoardFromStage(level), CollectStart::ForLevel(TargetsOf(level)), quick).Won());
        EXPECT_GE(used, 1);
    }
}

// Two separate rings, on pins 0-1 and 2-3. Only pin 3 moves with farX, so a caller can spoil the
// layout through that one value. Targets are left for the caller to set.
StageData TwoRings(float farX) {
    StageData level;
    for (auto [x, y] : {std::pair{-1.f, 0.f}, {1.f, 0.f}, {-1.f, 1.f}, {farX, 1.f}}) {
        level.pins.push_back(std::make_shared<PinData>(PinData{x, y, 0.192f, 0}));
    }
    for (std::vector<int32_t> pins : {std::vector<int32_t>{0, 1}, std::vector<int32_t>{2, 3}}) {
        auto c = std::make_shared<CableData>();
        c->mPins = pins;
        level.cables.push_back(c);
    }
    level.fCameraSize = 8.f;
    return level;
}

TEST(VerifyLevel, SaysWhyALevelFails) {
    StageData sound = TwoRings(1.f);
    sound.targetList = TargetList{{0, 0}};
    EXPECT_EQ(VerifyLevel(sound), "");

    StageData wrongTargets = sound;
    wrongTargets.targetList = TargetList{{1, 1}};
    // rfind with position 0 can match only at the start, so this tests the message's prefix and
    // leaves its tail free.
    EXPECT_EQ(VerifyLevel(wrongTargets).rfind("$.targetList: the targets ask for blue x2", 0), 0u);

    StageData offScreen = TwoRings(60.f);
    offScreen.targetList = TargetList{{0, 0}};
    EXPECT_EQ(VerifyLevel(offScreen).rfind("does not fit the screen", 0), 0u) << VerifyLevel(offScreen);
}

}  // namespace
