// Routes pointers to the UI before the board hears of them. Input asks it about every press (its claim
// filter): a press that lands on a raycast-target graphic is the UI's, and Input keeps it away from the
// gesture recognizer until it is released. The event system then follows that pointer through Input's
// per-frame state and delivers, to the handlers on the hit object or its nearest parent that has them:
// enter/exit, down, up, click (released over the object that took the press), and drags (begin once the
// pointer has travelled pixelDragThreshold, then every move, end at release). A drag that goes to a
// different object than the press (a scroll view around a button) ends the press without a click. Nested
// drag handlers share a drag by its first direction: it goes to the nearest one that takes it.
// The mouse also hovers (enter/exit without a button) and scrolls (wheel over an IScrollHandler).
#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UISystem.h"

#include <map>
#include <vector>

namespace engine {

class EventSystem : public EngineSystem {
public:
    // Right after Input (-1000) at the start of the frame.
    static constexpr int kOrder = -990;

    EventSystem();
    ~EventSystem() override;

    // The running engine's instance (created on first use).
    static EventSystem& Current();
    // A raycast-target UI graphic lies under the screen point (anything a press there would hit).
    static bool IsPointerOverUI(Vector2 screenPosition);

    // Travel before a press becomes a drag, pixels.
    float pixelDragThreshold() const { return m_dragThreshold; }
    void SetPixelDragThreshold(float px) { m_dragThreshold = px < 0.f ? 0.f : px; }
    // Off: nothing is claimed and no UI events are sent (the board gets every press).
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool v);

    std::vector<UISystem::Hit> RaycastAll(Vector2 screenPosition);
    // The state of a pointer the UI holds, or null.
    const PointerEventData* Pointer(int pointerId) const;

    // ---- pointer feed: Input drives these; tests and tools may call them directly ----
    // True when the UI takes the press.
    bool PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    void PointerCancel(int pointerId);
    // The mouse moved with no button held.
    void Hover(Vector2 position);
    void Scroll(Vector2 position, Vector2 delta);

    void OnFrameBegin() override;

private:
    struct PointerState {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;
        Ref<GameObject> lastPress;  // for double clicks
        bool pressed = false;
    };

    GameObject* TopHit(Vector2 position, Ref<Graphic>* graphic = nullptr);
    void HandleEnterExit(PointerState& p, GameObject* newEnter);
    void ProcessDrag(PointerState& p);
    // The drag handler from `nearest` up that takes a drag going `travel` (see IDragDirectionFilter).
    static GameObject* DragTargetFor(GameObject* nearest, Vector2 travel);
    void Release(PointerState& p, bool cancelled);
    void FollowInputState();
    static bool IsMouse(int pointerId) { return pointerId < 0; }

    std::map<int, PointerState> m_pointers;
    float m_dragThreshold = 10.f;
    bool m_enabled = true;
    double m_clickWindow = 0.3;  // seconds between clicks that count as a double click
};

}  // namespace engine
