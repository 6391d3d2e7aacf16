// Base of the special elements on the board (locks, keys, lidded boxes). The stage creates an element
// from its template under "/ElementRoot" and hands it its record; what the element then does is its own.
#pragma once

#include "engine/core/Component.h"
#include "puzzle/board/StageData.h"

class StageScript;

class ElementScript : public engine::Component {
public:
    // Locks and boxes find the pin whose mPointIndex is the stored index; keys take the stored position.
    virtual void SetDisplay(const ElementData& data, StageScript& stage) {
        (void)data;
        (void)stage;
    }
    const char* TypeName() const override { return "ElementScript"; }
};
