// A scroll view: the content rectangle moves inside the viewport when dragged or wheeled. Elastic edges
// let the content be pulled past its ends and spring back; with inertia it keeps gliding after release
// and slows down by decelerationRate per second. The content is a child of the viewport; its rectangle
// (usually sized by a content size fitter over a layout group) is what can scroll. Buttons inside keep
// working: a press that turns into a drag goes to the scroll view, and the button lets go without a click.
// A view that moves on one axis only takes drags that start along that axis, so a list on a row of pages
// leaves the sideways swipes to the pages. Optional scrollbars show where the view is: always, only when
// there is something to scroll, or only then with the viewport stretched over the hidden bar's room.
#pragma once

#include "engine/core/Component.h"
#include "engine/input/ListenerList.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public IDragDirectionFilter,
                   public ILayoutElement {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    enum class ScrollbarVisibility { Permanent, AutoHide, AutoHideAndExpandViewport };

    // The normalized position after every change.
    ListenerList<Vector2> onValueChanged;

    RectTransform* content() const { return m_content.Get(); }
    void SetContent(RectTransform* rt) { m_content = rt; }
    // This object's rectangle unless set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* rt) { m_viewport = rt; }
    bool horizontal() const { return m_horizontal; }
    void SetHorizontal(bool v) { m_horizontal = v; }
    bool vertical() const { return m_vertical; }
    void SetVertical(bool v) { m_vertical = v; }
    MovementType movementType() const { return m_movementType; }
    void SetMovementType(MovementType t) { m_movementType = t; }
    // Seconds the spring takes to bring pulled content back.
    float elasticity() const { return m_elasticity; }
    void SetElasticity(float v) { m_elasticity = v > 0.f ? v : 0.f; }
    bool inertia() const { return m_inertia; }
    void SetInertia(bool v) { m_inertia = v; }
    // The share of the glide speed left after one second.
    float decelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float v) { m_decelerationRate = Clamp01(v); }
    // Content units per wheel step.
    float scrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float v) { m_scrollSensitivity = v; }

    Scrollbar* horizontalScrollbar() const { return m_scrollbars[0].Get(); }
    void SetHorizontalScrollbar(Scrollbar* bar) { SetScrollbar(0, bar); }
    Scrollbar* verticalScrollbar() const { return m_scrollbars[1].Get(); }
    void SetVerticalScrollbar(Scrollbar* bar) { SetScrollbar(1, bar); }
    ScrollbarVisibility horizontalScrollbarVisibility() const { return m_visibility[0]; }
    void SetHorizontalScrollbarVisibility(ScrollbarVisibility v) { m_visibility[0] = v; }
    ScrollbarVisibility verticalScrollbarVisibility() const { return m_visibility[1]; }
    void SetVerticalScrollbarVisibility(ScrollbarVisibility v) { m_visibility[1] = v; }
    // Gap between the viewport and a bar that expands it, and between the two bars.
    float horizontalScrollbarSpacing() const { return m_spacing[0]; }
    void SetHorizontalScrollbarSpacing(float v) { m_spacing[0] = v; }
    float verticalScrollbarSpacing() const { return m_spacing[1]; }
    void SetVerticalScrollbarSpacing(float v) { m_spacing[1] = v; }

    // Content units per second.
    Vector2 velocity() const { return m_velocity; }
    void SetVelocity(Vector2 v) { m_velocity = v; }
    void StopMovement() { m_velocity = {0.f, 0.f}; }
    bool dragging() const { return m_dragging; }

    // 0 shows the left or bottom end of the content, 1 the right or top end.
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e, Vector2 scrollDelta) override;
    bool AcceptsDrag(Vector2 travel) const override;

    // A scroll view has no size of its own to offer a layout: what holds it decides.
    float minSize(int) const override { return -1.f; }
    float preferredSize(int) const override { return -1.f; }
    float flexibleSize(int) const override { return -1.f; }
    int layoutPriority() const override { return -1; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    const char* TypeName() const override { return "ScrollRect"; }

    // How far a finger pulling `overStretching` past the edge moves the content: less and less the
    // further it pulls, never more than the view's size.
    static float RubberDelta(float overStretching, float viewSize);
    // A critically damped spring step towards `target` (the value and speed after `dt`).
    static float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt);

protected:
    // Bounds, scrollbars and the value event, for views that move their content themselves.
    void RefreshAfterMove();

private:
    struct Bounds {
        Vector2 min{0.f}, max{0.f};
        Vector2 size() const { return max - min; }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };
    void UpdateBounds();
    Bounds ContentBoundsInView() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    bool PointerInView(const PointerEventData& e, Vector2& local) const;
    void SetScrollbar(int axis, Scrollbar* bar);
    void ListenToScrollbars(bool on);
    void OnScrollbarValue(int axis, float value);
    // Scrolling is possible on the axis: the content is longer than the view.
    bool ScrollingNeeded(int axis) const;
    void UpdateScrollbars(Vector2 offset);
    void UpdateScrollbarVisibility();
    void ExpandViewportForScrollbars();

    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_horizontal = true;
    bool m_vertical = true;
    MovementType m_movementType = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = 60.f;

    Vector2 m_velocity{0.f};
    bool m_dragging = false;
    bool m_scrolling = false;
    int m_dragPointer = 0;
    Vector2 m_pointerStartLocal{0.f};
    Vector2 m_contentStartPosition{0.f};
    Bounds m_viewBounds, m_contentBounds;
    Bounds m_prevViewBounds, m_prevContentBounds;
    Vector2 m_prevPosition{0.f};
    bool m_hasPrev = false;

    Ref<Scrollbar> m_scrollbars[2];
    int m_scrollbarListeners[2] = {0, 0};
    ScrollbarVisibility m_visibility[2] = {ScrollbarVisibility::Permanent, ScrollbarVisibility::Permanent};
    float m_spacing[2] = {0.f, 0.f};
    bool m_listening = false;
    bool m_settingFromBar = false;
};

}  // namespace engine
