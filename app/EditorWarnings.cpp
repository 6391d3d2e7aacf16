/*
 * Turns a level record into verdict lines for the level editor. The record becomes a board and a
 * list of targets, a bounded solver search plays them, and its figures feed the difficulty rating.
 * The screen-fit check then runs on the same board whatever the solver said. Lines are appended in
 * that order, and one Problem line is enough for HasProblem to be true.
 */
#include "app/EditorWarnings.h"

#include "engine/core/Random.h"
#include "puzzle/board/StageTargets.h"
#include "puzzle/tools/BoardFit.h"
#include "puzzle/tools/CollectRun.h"
#include "puzzle/tools/Solver.h"
#include "puzzle/tools/StageBoard.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kWaitingBoxes = 5;

// Rounds to the nearest whole percent, for display only: 0.496 prints as 50% yet is still rated
// hard, because the rating takes the unrounded share.
std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(share * 100.0 + 0.5));
    return text;
}

}  // namespace

bool EditorWarnings::HasProblem() const {
    return std::any_of(lines.begin(), lines.end(),
                       [](const EditorWarning& w) { return w.severity == EditorWarning::Severity::Problem; });
}

std::string DifficultyOf(double safeShare, int fewestBoxes) {
    // A board where almost every pull keeps it winnable and a spare box or two is always left plays
    // itself; one where most pulls lose it, or that needs all but the last box, is a hard one.
    if (safeShare < 0.5 || fewestBoxes >= kWaitingBoxes - 1) return "hard";
    // Either figure alone can raise the rating: a share of 0.9 with 3 boxes is medium, since 3 >=
    // 5 - 2, while 4 boxes would already have returned hard.
    if (safeShare < 0.85 || fewestBoxes >= kWaitingBoxes - 2) return "medium";
    return "easy";
}

EditorWarnings CheckEditedLevel(const StageData& level, const EditorCheckOptions& options) {
    using Severity = EditorWarning::Severity;
    EditorWarnings out;
    if (level.cables.empty()) {
        // Returning here skips the fit check as well, so fits keeps its default of true for an
        // empty level.
        out.lines.push_back({Severity::Problem, "No rings: nothing to play"});
        return out;
    }
    std::vector<std::vector<int>> targets = TargetsOf(level);
    if (targets.empty()) {
        // The game draws a new sequence on every start; the editor checks one of them.
        engine::RandomSource random(options.targetSeed);
        const TargetList drawn = StageTargets::Calculate(static_cast<int>(level.cables.size()), random);
        for (const auto& t : drawn) targets.emplace_back(t.begin(), t.end());
        out.targetsGenerated = true;
    }
    const board_rules::Board board = BoardFromStage(level);

    SolveOptions solve;
    solve.maxStates = options.maxStates;
    const SolveReport report = Solve(board, CollectStart::ForLevel(targets), solve);
    out.winnable = report.Won();
    out.gaveUp = report.verdict == SolveReport::Verdict::GaveUp;
    // The figures are copied only for a win; otherwise they stay zero and difficulty stays empty.
    if (report.Won()) {
        out.safeShare = report.safeShare;
        out.fewestBoxes = report.fewestBoxes;
        out.pulls = report.Pulls();
        out.difficulty = DifficultyOf(report.safeShare, report.fewestBoxes);
        out.lines.push_back({Severity::Fine, "Winnable in " + std::to_string(report.Pulls()) + " pulls"});
        // Both easy and hard are raised to a Note; only medium counts as Fine.
        const Severity rated = out.difficulty == "medium" ? Severity::Fine : Severity::Note;
        out.lines.push_back({rated, "Difficulty " + out.difficulty + ": " + Percent(report.safeShare) +
                                        " of pulls safe, fewest boxes " + std::to_string(report.fewestBoxes)});
    } else if (out.gaveUp) {
        // Undecided is a Note, so running out of states does not by itself make HasProblem true.
        out.lines.push_back({Severity::Note, "Undecided: the solver stopped after " + std::to_string(report.states) +
                                                 " states"});
    } else {
        out.lines.push_back({Severity::Problem, "Unwinnable: " + report.reason});
    }
    if (out.targetsGenerated) {
        out.lines.push_back({Severity::Note, "No stored targets: checked with one drawn sequence"});
    }

    const BoardFitReport fit = CheckBoardFit(board, level.CameraSize());
    out.fits = fit.fits;
    if (fit.fits) out.lines.push_back({Severity::Fine, "Fits the screen"});
    else out.lines.push_back({Severity::Problem, "Does not fit: " + fit.outside});
    return out;
}
