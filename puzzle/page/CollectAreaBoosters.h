// The boosters' side of the collect area, for the stage: sits beside the JamCollectArea and passes
// the stage's booster calls on to it, so the board library never names the collect area's class.
#pragma once

#include "engine/core/Component.h"
#include "puzzle/board/ICollectSink.h"

class JamCollectArea;

class CollectAreaBoosters : public engine::Component, public ICollectBoosters {
public:
    bool BoosterCanAddBox() const override;
    bool BoosterAddBox() override;
    bool BoosterCanDoubleTransporter() const override;
    bool BoosterDoubleTransporter() override;
    EnBottleType BoosterNeedType() const override;

    const char* TypeName() const override { return "CollectAreaBoosters"; }

private:
    JamCollectArea* Area() const;
};
