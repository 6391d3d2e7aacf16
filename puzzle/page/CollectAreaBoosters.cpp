/*
 * Passes booster calls on to the JamCollectArea on the same object, looking it up on each call
 * instead of keeping a pointer. With no area there, the yes-or-no calls answer false and change
 * nothing.
 */
#include "puzzle/page/CollectAreaBoosters.h"

#include "engine/core/GameObject.h"
#include "puzzle/collect_area/JamCollectArea.h"

JamCollectArea* CollectAreaBoosters::Area() const { return gameObject().GetComponent<JamCollectArea>(); }

bool CollectAreaBoosters::BoosterCanAddBox() const {
    JamCollectArea* a = Area();
    return a && a->IsCanAddNewBox();
}

bool CollectAreaBoosters::BoosterAddBox() {
    JamCollectArea* a = Area();
    return a && a->AddNewBox();
}

bool CollectAreaBoosters::BoosterCanDoubleTransporter() const {
    JamCollectArea* a = Area();
    return a && a->isCanDoubleTransporter();
}

bool CollectAreaBoosters::BoosterDoubleTransporter() {
    JamCollectArea* a = Area();
    return a && a->DoubleTransporter();
}

// Without an area the result is -1, which callers must not use as an index.
EnBottleType CollectAreaBoosters::BoosterNeedType() const {
    JamCollectArea* a = Area();
    return a ? a->GetCurrentNeedType() : static_cast<EnBottleType>(-1);
}
