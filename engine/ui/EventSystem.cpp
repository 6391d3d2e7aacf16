/*
 * Turns claimed presses and polled mouse and touch state into calls on UI handlers. Input asks
 * PointerDown about a press through the claim filter; from then on FollowInputState, run at the
 * start of a frame, compares Input with the pressed pointers and feeds PointerMove, PointerUp or
 * PointerCancel, plus Hover and Scroll for the mouse. The pointer state sits in m_pointers, keyed
 * by pointer id. A touch entry goes when the finger lifts, while the left mouse entry stays to
 * carry hovering and the double-click history.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Platform.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

EventSystem::EventSystem() {
    // Input may not exist yet: this creates it, so presses are asked about from the first frame.
    Input::SetPointerClaimFilter([this](int pointerId, Vector2 position) { return PointerDown(pointerId, position); });
    // This only answers whether UI lies under the wheel event; the scroll itself is delivered
    // later, from FollowInputState.
    Input::SetWheelClaimFilter([this](Vector2 position) { return m_enabled && TopHit(position) != nullptr; });
}

// Input is torn down with the same engine, so the filters are not removed here: the engine's systems are
// destroyed together and Input must not be looked up while they are.
EventSystem::~EventSystem() = default;

EventSystem& EventSystem::Current() { return Engine::Current().System<EventSystem>(); }

// False without a running engine, and also while the event system is disabled, because RaycastAll
// then returns no hits.
bool EventSystem::IsPointerOverUI(Vector2 screenPosition) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return false;
    return !engine->System<EventSystem>().RaycastAll(screenPosition).empty();
}

void EventSystem::SetEnabled(bool v) {
    if (m_enabled == v) return;
    m_enabled = v;
    if (!v) {
        // PointerCancel erases from m_pointers, so the ids are copied before the loop. Held
        // controls still hear up, end drag and exit, but no click.
        std::vector<int> ids;
        for (auto& [id, p] : m_pointers) ids.push_back(id);
        for (int id : ids) PointerCancel(id);
    }
}

std::vector<UISystem::Hit> EventSystem::RaycastAll(Vector2 screenPosition) {
    if (!m_enabled) return {};
    UISystem& ui = UISystem::Current();
    ui.UpdateLayout();
    return ui.Raycast(screenPosition);
}

// The result points into the map entry, so it must not be kept past a cancel or the lift of a
// touch. A mouse that only hovers has an entry too.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : &it->second.data;
}

GameObject* EventSystem::TopHit(Vector2 position, Ref<Graphic>* graphic) {
    auto hits = RaycastAll(position);
    if (graphic) *graphic = hits.empty() ? Ref<Graphic>() : hits.front().graphic;
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

// Moves the hover from the old object to the new one, exits first. For a pointer going from a
// label in button A to button B, both in one panel, the label and A exit, B enters, and the panel
// hears nothing because it is the common ancestor.
void EventSystem::HandleEnterExit(PointerState& p, GameObject* newEnter) {
    PointerEventData& e = p.data;
    GameObject* oldEnter = e.pointerEnter.Get();
    if (!newEnter || !oldEnter) {
        // Leaving everything (or entering from nowhere): everyone hovered hears exit.
        auto hovered = std::move(p.hovered);
        // A moved-from vector has unspecified contents, so it is emptied explicitly before the new
        // chain is added.
        p.hovered.clear();
        for (auto& ref : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(ref.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
        }
        // Cleared only after the exits, so the handlers still see which object is being left.
        e.pointerEnter = nullptr;
        if (!newEnter) return;
        oldEnter = nullptr;
    }
    if (oldEnter == newEnter) return;
    // Objects above the common ancestor stay hovered; the rest of the old chain exits, the new chain enters.
    GameObject* common = nullptr;
    // Climbs from the old object until it meets the new one or one of its parents. Moving from a
    // child to its own parent makes that parent the common one, so only the child exits and
    // nothing enters.
    for (GameObject* a = oldEnter; a && !common; a = a->parent()) {
        for (GameObject* b = newEnter; b; b = b->parent()) {
            if (a == b) {
                common = a;
                break;
            }
        }
    }
    for (GameObject* a = oldEnter; a && a != common; a = a->parent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(a, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
        std::erase_if(p.hovered, [a](const Ref<GameObject>& r) { return r.Get() == a || !r; });
    }
    e.pointerEnter = newEnter;
    std::vector<GameObject*> entering;
    for (GameObject* b = newEnter; b && b != common; b = b->parent()) entering.push_back(b);
    for (GameObject* b : entering) {
        p.hovered.emplace_back(b);
        ExecuteEvents::Execute<IPointerEnterHandler>(b, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    }
}

// Claims the press when UI lies under it and sets up the state that later moves and the release
// rely on. Order matters: enter comes before down, so a finger, which never hovers, still enters
// the control before pressing it.
bool EventSystem::PointerDown(int pointerId, Vector2 position) {
    if (!m_enabled) return false;
    // A reused id whose release we have not seen yet: that finger has lifted.
    if (auto it = m_pointers.find(pointerId); it != m_pointers.end() && it->second.pressed) Release(it->second, false);

    Ref<Graphic> graphic;
    GameObject* hit = TopHit(position, &graphic);
    if (!hit) {
        if (!IsMouse(pointerId)) m_pointers.erase(pointerId);
        return false;
    }
    // Only touches and the left button press controls; the others are just kept off the board.
    if (pointerId == kPointerMouseRight || pointerId == kPointerMouseMiddle) return true;

    // The mouse may already have an entry from hovering. Its hover list, last press and click time
    // are kept, and the fields of the single press are reset below.
    PointerState& p = m_pointers[pointerId];
    PointerEventData& e = p.data;
    e.pointerId = pointerId;
    e.position = position;
    e.pressPosition = position;
    e.delta = {0.f, 0.f};
    e.eligibleForClick = true;
    e.dragging = false;
    e.useDragThreshold = true;
    e.used = false;
    e.hitGraphic = graphic;
    p.pressed = true;

    HandleEnterExit(p, hit);
    Ref<GameObject> hitRef(hit);
    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    if (!hitRef) hit = nullptr;  // a handler destroyed it
    // With no down handler around, the click handler counts as the pressed object, so that Release
    // has something to match the click against.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

    double now = Time::realtimeSinceStartup();
    // The window runs from press to press. With 0.3 seconds, presses on one object at 1.00, 1.25
    // and 1.50 count 1, 2 and 3, and one at 2.00 starts again at 1. A press that lost its control
    // to a drag leaves lastPress null, which also restarts the count.
    if (pressed && pressed == p.lastPress.Get() && now - e.clickTime < m_clickWindow) {
        ++e.clickCount;
    } else {
        e.clickCount = 1;
    }
    e.clickTime = now;
    e.pointerPress = pressed;
    e.rawPointerPress = hit;
    // Provisional: ProcessDrag may hand the drag to a handler further up once its direction is
    // known.
    e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    // Every drag handler the drag may go to hears of the press, so a finger that lands on a list stops
    // the glide of the pages around it too.
    std::vector<Ref<GameObject>> chain;
    for (GameObject* g = e.pointerDrag.Get(); g; g = g->parent()) {
        g = ExecuteEvents::GetEventHandler<IDragHandler>(g);
        if (!g) break;
        chain.emplace_back(g);
    }
    for (auto& ref : chain) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            ref.Get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
    }
    return true;
}

// One active filter that refuses the travel rules out its whole object, and an object without
// filters takes any direction. If a vertical list refuses a travel of (12, 3), the search goes on
// to the drag handlers above it.
GameObject* EventSystem::DragTargetFor(GameObject* nearest, Vector2 travel) {
    for (GameObject* g = nearest; g; g = g->parent()) {
        g = ExecuteEvents::GetEventHandler<IDragHandler>(g);
        if (!g) break;
        bool accepts = true;
        for (auto& c : g->components()) {
            auto* filter = dynamic_cast<IDragDirectionFilter*>(c.get());
            if (filter && c->isActiveAndEnabled() && !c->IsDestroyPending() && !filter->AcceptsDrag(travel)) {
                accepts = false;
                break;
            }
        }
        if (accepts) return g;
    }
    // Nobody takes this direction: the nearest one still gets it, as before there were filters.
    return nearest;
}

void EventSystem::ProcessDrag(PointerState& p) {
    PointerEventData& e = p.data;
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    // The distance is measured from the press point, not from the last move. With a threshold of
    // 10, a press at (100, 100) starts dragging at (106, 108), exactly 10 pixels away. The target
    // is chosen only here, so it stays fixed for the rest of the drag.
    if (!e.dragging && (!e.useDragThreshold || glm::length(e.position - e.pressPosition) >= m_dragThreshold)) {
        drag = DragTargetFor(drag, e.position - e.pressPosition);
        e.pointerDrag = drag;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
    }
    if (!e.dragging) return;
    GameObject* press = e.pointerPress.Get();
    // Clearing pointerPress makes sure the up is sent once, though this test runs on each drag
    // move. An object that handles both press and drag keeps its press and may still be clicked.
    if (press != drag) {
        // The drag belongs to someone else (a scroll view): the pressed control lets go without a click.
        if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    // Read again because the begin or up handler may have destroyed the target.
    if (GameObject* d = e.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end() || !it->second.pressed) return;
    PointerState& p = it->second;
    PointerEventData& e = p.data;
    e.delta = position - e.position;
    e.position = position;
    Ref<Graphic> graphic;
    GameObject* hit = TopHit(position, &graphic);
    e.hitGraphic = graphic;
    HandleEnterExit(p, hit);
    ProcessDrag(p);
}

// Ends a press in a fixed order: up, click, end drag, then exit. A cancelled press skips the
// raycast and the click.
void EventSystem::Release(PointerState& p, bool cancelled) {
    PointerEventData& e = p.data;
    GameObject* press = e.pointerPress.Get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });

    GameObject* current = nullptr;
    if (!cancelled) {
        Ref<Graphic> graphic;
        current = TopHit(e.position, &graphic);
        e.hitGraphic = graphic;
        press = e.pointerPress.Get();  // the up handler may have destroyed it
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        // The click handler is looked up from whatever lies under the pointer now, so releasing
        // over a label inside the pressed button still clicks the button. Sliding off and back
        // also clicks, as long as no other object took the drag.
        if (press && press == clickHandler && e.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        }
    }
    if (e.dragging) {
        if (GameObject* drag = e.pointerDrag.Get())
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    // Must be saved before pointerPress is cleared, since the next PointerDown compares against
    // it.
    p.lastPress = e.pointerPress;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
    e.eligibleForClick = false;
    e.dragging = false;
    p.pressed = false;
    // A finger that lifts leaves everything; the mouse stays where it is and goes on hovering.
    HandleEnterExit(p, (IsMouse(e.pointerId) && !cancelled) ? current : nullptr);
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end() || !it->second.pressed) return;
    PointerState& p = it->second;
    // The last stretch of travel is delivered as a move first, so drag handlers reach the release
    // point before the drag ends.
    if (position != p.data.position) PointerMove(pointerId, position);
    // Handlers run by the move can remove the entry, for instance by disabling the event system,
    // so it is looked up again.
    it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return;
    Release(it->second, false);
    if (!IsMouse(pointerId)) m_pointers.erase(pointerId);
}

void EventSystem::PointerCancel(int pointerId) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return;
    if (it->second.pressed) Release(it->second, true);
    else HandleEnterExit(it->second, nullptr);
    m_pointers.erase(pointerId);
}

// Uses the left button's entry and stays out of the way while that button is pressed, when
// PointerMove does the tracking.
void EventSystem::Hover(Vector2 position) {
    if (!m_enabled) return;
    PointerState& p = m_pointers[kPointerMouseLeft];
    if (p.pressed) return;
    p.data.pointerId = kPointerMouseLeft;
    p.data.delta = position - p.data.position;
    p.data.position = position;
    Ref<Graphic> graphic;
    GameObject* hit = TopHit(position, &graphic);
    p.data.hitGraphic = graphic;
    HandleEnterExit(p, hit);
}

void EventSystem::Scroll(Vector2 position, Vector2 delta) {
    if (!m_enabled) return;
    GameObject* hit = TopHit(position);
    if (!hit) return;
    // A temporary event keeps the wheel from disturbing the mouse's stored press and hover state.
    PointerEventData e;
    e.pointerId = kPointerMouseLeft;
    e.position = position;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(e, delta); });
}

void EventSystem::FollowInputState() {
    // Releases and cancels erase map entries, so the pressed ids are collected first and looked up
    // again as needed.
    std::vector<int> ids;
    for (auto& [id, p] : m_pointers)
        if (p.pressed) ids.push_back(id);

    bool mouseHeld = false;
    for (int id : ids) {
        if (IsMouse(id)) {
            // Mouse ids count down from -1: -1 is button 0, -2 is button 1 and -3 is button 2.
            int button = -id - 1;
            Vector2 pos = Input::mousePosition();
            auto it = m_pointers.find(id);
            if (it != m_pointers.end() && pos != it->second.data.position) PointerMove(id, pos);
            // A button that simply reads as not held also ends the press, so a missed up event
            // cannot leave it stuck.
            if (Input::GetMouseButtonUp(button) || !Input::GetMouseButton(button)) PointerUp(id, pos);
            else mouseHeld = true;
            continue;
        }
        const Touch* found = nullptr;
        // Declared outside the loop because found points to it and it is read after the loop.
        Touch touch;
        for (int i = 0; i < Input::touchCount(); ++i) {
            touch = Input::GetTouch(i);
            if (touch.fingerId == id) {
                found = &touch;
                break;
            }
        }
        // A finger gone from the list without an Ended phase is cancelled, so it cannot click.
        if (!found) {
            PointerCancel(id);
            continue;
        }
        auto it = m_pointers.find(id);
        if (it != m_pointers.end() && touch.position != it->second.data.position) PointerMove(id, touch.position);
        if (touch.phase == TouchPhase::Ended) PointerUp(id, touch.position);
        else if (touch.phase == TouchPhase::Canceled) PointerCancel(id);
    }

    if (Input::mousePresent()) {
        bool anyButton = Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2);
        // Hover only with no button held: a drag on the board must not light up the buttons it passes.
        if (!mouseHeld && !anyButton) Hover(Input::mousePosition());
        Vector2 scroll = Input::mouseScrollDelta();
        if (scroll != Vector2(0.f)) Scroll(Input::mousePosition(), scroll);
    }
}

void EventSystem::OnFrameBegin() {
    // Nothing needs following while disabled: SetEnabled cancelled the pointers, and PointerDown
    // and Hover add none.
    if (!m_enabled) return;
    FollowInputState();
}

}  // namespace engine
