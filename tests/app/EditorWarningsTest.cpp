// What the level editor says about a board: winnable or not (the solver), fits the screen or not, and
// how hard, on small boards whose answers are known.
#include "app/EditorWarnings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// `rings` two-pin rings side by side, each of the given colour, under a row of targets.
StageData Board(const std::vector<int>& colours, std::vector<std::vector<int>> targets, float spacing = 1.f) {
    StageData level;
    for (size_t i = 0; i < colours.size(); ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(colours.size() - 1) * 0.5f) * spacing;
        for (float y : {-0.5f, 0.5f}) {
            auto pin = std::make_shared<PinData>();
            pin->fX = x;
            pin->fY = y;
            pin->iType = colours[i];
            level.pins.push_back(pin);
        }
        auto cable = std::make_shared<CableData>();
        cable->mPins = {static_cast<int32_t>(2 * i), static_cast<int32_t>(2 * i + 1)};
        cable->mColor = static_cast<EnBottleType>(colours[i]);
        level.cables.push_back(cable);
    }
    if (!targets.empty()) {
        TargetList list;
        for (const auto& t : targets) {
            nrbf::List<int32_t> entry;
            for (int c : t) entry.push_back(c);
            list.push_back(entry);
        }
        level.targetList = list;
    }
    level.fCameraSize = 10.f;
    return level;
}

bool Says(const EditorWarnings& w, EditorWarning::Severity severity, const std::string& part) {
    for (const auto& line : w.lines)
        if (line.severity == severity && line.text.find(part) != std::string::npos) return true;
    return false;
}

TEST(EditorWarnings, AWinnableBoardThatFitsHasNoProblem) {
    const EditorWarnings w = CheckEditedLevel(Board({0, 0, 0}, {{0, 0, 0}}));
    EXPECT_TRUE(w.winnable);
    EXPECT_TRUE(w.fits);
    EXPECT_FALSE(w.HasProblem());
    EXPECT_EQ(w.pulls, 3);
    EXPECT_TRUE(Says(w, EditorWarning::Severity::Fine, "Winnable in 3 pulls"));
    // Every pull is a safe one on this board: the easiest there is.
    EXPECT_EQ(w.difficulty, "easy");
}

TEST(EditorWarnings, RingsNoTransporterWantsMakeItUnwinnable) {
    // Three red rings under transporters that want blue: they fill boxes and the board runs dry.
    const EditorWarnings w = CheckEditedLevel(Board({0, 0, 0}, {{1, 1, 1}}));
    EXPECT_FALSE(w.winnable);
    EXPECT_TRUE(w.HasProblem());
    EXPECT_TRUE(Says(w, EditorWarning::Severity::Problem, "Unwinnable"));
    EXPECT_TRUE(w.difficulty.empty());
}

TEST(EditorWarnings, ABoardWiderThanTheScreenDoesNotFit) {
    const EditorWarnings w = CheckEditedLevel(Board({0, 0, 0}, {{0, 0, 0}}, 12.f));
    EXPECT_TRUE(w.winnable);
    EXPECT_FALSE(w.fits);
    EXPECT_TRUE(Says(w, EditorWarning::Severity::Problem, "Does not fit"));
}

TEST(EditorWarnings, ALevelWithoutTargetsIsCheckedWithADrawnSequenceAndSaysSo) {
    const StageData level = Board({2, 2, 2}, {});
    const EditorWarnings a = CheckEditedLevel(level);
    EXPECT_TRUE(a.targetsGenerated);
    EXPECT_TRUE(Says(a, EditorWarning::Severity::Note, "No stored targets"));
    // The same seed, the same answer: the panel's warnings do not flicker while nothing changes.
    const EditorWarnings b = CheckEditedLevel(level);
    EXPECT_EQ(a.winnable, b.winnable);
    EXPECT_EQ(a.pulls, b.pulls);
}

TEST(EditorWarnings, AnEmptyBoardIsAProblemNotACrash) {
    const EditorWarnings w = CheckEditedLevel(StageData{});
    EXPECT_TRUE(w.HasProblem());
    EXPECT_FALSE(w.winnable);
}

TEST(EditorWarnings, ABoardTooBigForTheBudgetIsUndecidedNotUnwinnable) {
    EditorCheckOptions tight;
    tight.maxStates = 2;
    const EditorWarnings w =
        CheckEditedLevel(Board({0, 1, 2, 0, 1, 2, 0, 1, 2}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 0.8f), tight);
    EXPECT_TRUE(w.gaveUp);
    EXPECT_TRUE(Says(w, EditorWarning::Severity::Note, "Undecided"));
    EXPECT_FALSE(Says(w, EditorWarning::Severity::Problem, "Unwinnable"));
}

TEST(EditorWarnings, DifficultyFollowsTheSafeShareAndTheBoxesNeeded) {
    struct Case {
        double safeShare;
        int fewestBoxes;
        const char* rating;
    };
    for (const Case& c : {Case{1.0, 0, "easy"}, Case{0.9, 2, "easy"}, Case{0.84, 0, "medium"}, Case{0.9, 3, "medium"},
                          Case{0.49, 0, "hard"}, Case{1.0, 4, "hard"}}) {
        EXPECT_EQ(DifficultyOf(c.safeShare, c.fewestBoxes), c.rating) << c.safeShare << " " << c.fewestBoxes;
    }
}

}  // namespace
