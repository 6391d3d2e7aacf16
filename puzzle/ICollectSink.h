// What the stage hands the collect area: a fresh level (its waiting boxes and transporter targets) and
// every ring that leaves the board. The collect area's component implements it; the stage finds it
// through its mJamCollectArea reference, so the two never name each other's classes.
#pragma once

#include "puzzle/StageData.h"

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
