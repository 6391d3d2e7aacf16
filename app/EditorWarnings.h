// What the level editor tells the designer about the board being edited, from the level tools: can
// it be won (the solver), does it fit a phone's screen (BoardFit), and how hard is it. Pure: a level
// record in, lines out, so the panel can work it out on another thread.
#pragma once

#include "puzzle/board/StageData.h"

#include <cstddef>
#include <string>
#include <vector>

struct EditorWarning {
    enum class Severity { Fine, Note, Problem };
    Severity severity = Severity::Fine;
    std::string text;
};

struct EditorWarnings {
    bool winnable = false;     // the solver found a winning order
    bool gaveUp = false;       // too big to decide within the editor's search budget
    bool fits = true;          // every pin and band lies in the board's part of a 9:16 screen
    bool targetsGenerated = false;  // the level stores no targets; a drawn sequence was played
    double safeShare = 0.0;
    int fewestBoxes = 0;
    int pulls = 0;
    std::string difficulty;    // "easy", "medium", "hard"; empty when not winnable
    std::vector<EditorWarning> lines;

    bool HasProblem() const;
};

struct EditorCheckOptions {
    // The editor answers while the designer works: a board the solver cannot decide within this many
    // states is reported as undecided rather than holding the answer back.
    std::size_t maxStates = 400'000;
    // The seed of the targets drawn for a level that stores none, so the answer holds still.
    unsigned long long targetSeed = 1;
};

EditorWarnings CheckEditedLevel(const StageData& level, const EditorCheckOptions& options = {});

// The rating of a winning level from the solver's figures: the share of offered pulls after which it
// can still be won, and the fewest boxes a winning order must fill.
std::string DifficultyOf(double safeShare, int fewestBoxes);
