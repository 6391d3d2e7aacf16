// What the stage hands the collect area: a fresh level (its waiting boxes and transporter targets) and
// every ring that leaves the board. The collect area's component implements it; the stage finds it
// through its mJamCollectArea reference, so the two never name each other's classes.
#pragma once

#include "puzzle/board/StageData.h"
#include "shell/EnBottleType.h"

#include <vector>

class LineControlScript;

class ICollectSink {
public:
    virtual ~ICollectSink() = default;
    // A new level: the waiting box slots (-1 empty, -2 locked), then the targets in arrival order.
    virtual void StartLevel(const std::vector<int>& boxes, const TargetList& targets) = 0;
    // A ring off the board. Its carrier (ring.mRingObj) already stands in the collect area's view, at the
    // spot of the screen where the ring left the board; rings come in the order they left.
    virtual void Collect(LineControlScript& ring) = 0;
};

// What the boosters ask of the collect area (the stage carries them out). A component beside the
// collect area implements it, found the same way as the sink.
class ICollectBoosters {
public:
    virtual ~ICollectBoosters() = default;
    // The extra waiting box is still to be had in this level.
    virtual bool BoosterCanAddBox() const = 0;
    // Opens the extra box; false when refused (already open, the level over).
    virtual bool BoosterAddBox() = 0;
    // The second transporter is still to be had in this level.
    virtual bool BoosterCanDoubleTransporter() const = 0;
    // Opens it; false when refused (already open, something moving, the level over).
    virtual bool BoosterDoubleTransporter() = 0;
    // The colour the scissors cut: what the current transporter waits for first; -1 for none.
    virtual EnBottleType BoosterNeedType() const = 0;
};
