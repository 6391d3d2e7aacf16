// The collect area's flow over its model, without timing: a ring goes straight onto a transporter
// that needs its colour, else into the leftmost empty box; a full transporter departs, the next one
// arrives and takes what it needs from the boxes; the last departure wins; a ring that fills the last
// box, or a board left empty with targets still open, loses. This is how the game plays when every
// flight and departure has ended before the next pull lands, which is how the autoplay taps.
#pragma once

#include "puzzle/collect/JamCollectModel.h"

#include <memory>
#include <vector>

// Where a collect area stands: its boxes (-1 empty, -2 locked, else a colour), its targets from the
// current transporter's on (the current one first, then the waiting one, then the queue), and the
// colours already loaded on the current transporter.
struct CollectStart {
    std::vector<int> boxes = std::vector<int>(5, -1);
    std::vector<std::vector<int>> targets;
    std::vector<int> loaded;

    static CollectStart ForLevel(std::vector<std::vector<int>> targets, int boxCount = 5);
    // The state of a live model (transporter 0 only: the double transporter is not played here).
    static CollectStart FromModel(const JamCollectModel& model);
};

class CollectRun {
public:
    enum class State { Playing, Won, Lost };

    explicit CollectRun(const CollectStart& start);

    // One ring off the board.
    State Feed(int colour);
    // The board has no ring left: with targets open, the level is lost.
    State BoardEmpty();
    State state() const { return m_state; }

    const JamCollectModel& Model() const { return *m_model; }
    int BoxesOccupied() const;
    // How many of each colour the open targets still need (index = colour id, grown as needed).
    std::vector<int> StillNeeded() const;
    // Transporters sent off so far.
    int Departures() const { return m_departures; }

private:
    void Depart();

    std::shared_ptr<std::vector<int>> m_boxes;
    std::unique_ptr<JamCollectModel> m_model;
    State m_state = State::Playing;
    int m_departures = 0;
};
