// Base of the special elements on the board (locks, keys, lidded boxes). The stage creates an element
// from its template under "/ElementRoot" and hands it its record; what the element then does is its own.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "puzzle/board/StageData.h"

#include <utility>
#include <vector>

namespace engine {
class Collider;
class Renderer;
}

class PointControlScript;
class StageScript;

class ElementScript : public engine::Component {
public:
    static constexpr float AppearDuration = 0.2f;
    static constexpr float LiftZ = -1.f;  // appearing and vanishing elements rise this far (local z)

    // Locks and boxes find the pin whose mPointIndex is the stored index; keys take the stored position.
    virtual void SetDisplay(const ElementData& data, StageScript& stage) {
        (void)data;
        (void)stage;
    }
    // The level editor's inverse: the record this element would be built from where it stands.
    virtual ElementData GetData() { return {}; }

    // Lifts the element's pictures out of the board and above the overlay pages, `order` above where
    // they were, so an introduction that dims the screen leaves them bright; 0 puts them back.
    void SetDrawingOrder(int order);
    int DrawingOrder() const { return m_drawingOrder; }

    // True while an appear or vanish animation plays.
    bool isAppearAndDisAnimation = false;

    // The first pin of the stage's list whose mPointIndex is `index`, or null.
    static PointControlScript* FindPin(StageScript& stage, int index);
    // The stage's pin nearest `at` (first strictly nearer, from 10000 on), or null.
    static PointControlScript* NearestPin(StageScript& stage, const engine::Vector3& at);
    // The pin's collision shape (on the pin or a child), which taps hit.
    static engine::Collider* PinCollider(PointControlScript& pin);
    // Turns taps on a pin on or off; a pin that already left the board stays off.
    static void SetPinTappable(PointControlScript* pin, bool tappable);

    const char* TypeName() const override { return "ElementScript"; }

protected:
    // At `at` (world), from scale 0 and lifted, to full size and down to where it was.
    void Appear(const engine::Vector3& at);
    // Lifts, shrinks and destroys the element.
    void Vanish();

private:
    int m_drawingOrder = 0;
    // Each picture's own order on the board, kept while lifted.
    std::vector<std::pair<engine::Ref<engine::Renderer>, int>> m_boardOrders;
};
