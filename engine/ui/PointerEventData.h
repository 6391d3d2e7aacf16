// What the event system tells pointer handlers, and the handler interfaces a component implements to
// hear about presses, clicks, hovering and drags. Handlers are found on the object the pointer hit or the
// nearest parent that has one.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.f, 0.f};       // screen pixels, bottom-left origin
    Vector2 delta{0.f, 0.f};          // since the previous event of this pointer
    Vector2 pressPosition{0.f, 0.f};
    double clickTime = 0.0;           // unscaled time of the last click
    int clickCount = 0;

    Ref<GameObject> pointerEnter;     // the object under the pointer (the hit graphic's)
    Ref<GameObject> pointerPress;     // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;  // the hit object at the press, handler or not
    Ref<GameObject> pointerDrag;      // the object that takes drags of this press
    Ref<Graphic> hitGraphic;          // the topmost graphic under the pointer now
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;     // an IInitializePotentialDragHandler may turn it off
    bool used = false;                // a handler marks the event consumed

    void Use() { used = true; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// A drag handler that takes only some directions (a list that scrolls up and down, a row of pages that
// swipes sideways). When a press turns into a drag, the event system offers it, by the way the pointer
// first went, to the nearest drag handler that takes that direction, so a vertical list lying on a
// horizontal slider scrolls while the slider still gets the swipes. Handlers without this take any drag.
class IDragDirectionFilter {
public:
    virtual ~IDragDirectionFilter() = default;
    // `travel`: from the press to where the pointer is when the drag begins, screen pixels.
    virtual bool AcceptsDrag(Vector2 travel) const = 0;
};

// Mouse wheel or trackpad scroll over the element: delta in wheel steps, y up = away from the user.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e, Vector2 scrollDelta) = 0;
};

}  // namespace engine
