/*
 * Draws a level, colours it and checks it, over and over until one passes. Each check reports as
 * text, with an empty string for a pass, so the retry loop keeps only the latest failure.
 */
#include "puzzle/tools/LevelMaker.h"

#include "puzzle/board/LevelGenerator.h"
#include "puzzle/board/LevelTools.h"
#include "puzzle/board/StageTargets.h"
#include "puzzle/tools/BoardFit.h"
#include "puzzle/tools/Solver.h"
#include "puzzle/tools/StageBoard.h"

std::string VerifyLevel(const StageData& level) {
    if (const auto reasons = LevelTools::RefuseReasons(level); !reasons.empty()) return reasons.front();
    SolveOptions options;
    options.figures = false;  // a winning order is all this needs
    const SolveReport solved = Solve(BoardFromStage(level), CollectStart::ForLevel(TargetsOf(level)), options);
    if (!solved.Won()) {
        // GaveUp means the search hit its state limit, so "unsolved" does not prove that no
        // winning order exists.
        return std::string(solved.verdict == SolveReport::Verdict::GaveUp ? "unsolved: " : "unwinnable: ") + solved.reason;
    }
    const BoardFitReport fit = CheckBoardFit(BoardFromStage(level), level.CameraSize());
    if (!fit.fits) return "does not fit the screen: " + fit.outside;
    return {};
}

StageData MakeVerifiedLevel(engine::RandomSource& random, std::string* reason, int attempts, int* used) {
    std::string last = "no attempt";
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        LevelGenerator generator(random);
        StageData level = generator.GenerateLevel3();
        // Targets come before colouring, since the ring colours are chosen to fit them.
        level.targetList = StageTargets::Calculate(static_cast<int>(level.cables.size()), random);
        std::string error;
        if (!LevelTools::ColorRun(level, random).GenerateColor(&error)) {
            last = "colouring found no free ring (" + error + ")";
            continue;
        }
        last = VerifyLevel(level);
        if (last.empty()) {
            if (used) *used = attempt;
            return level;
        }
    }
    // Success leaves `reason` untouched. `used` is 200 both for a pass on try 200 of 200 and for
    // failure, so callers must test for cables.
    if (reason) *reason = last;
    if (used) *used = attempts;
    return {};
}
