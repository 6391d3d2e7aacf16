/*
 * Sizes the pages of a horizontal scroll view to its viewport and moves between them by normalized
 * position. Start and Update both run LayoutPages, so the geometry that those positions refer to
 * follows the viewport. JumpTo sets the position directly, ScrollTo hands it to a tween kept in
 * m_scrollTween, and UpdateScrollTo steps it from a coroutine. Touch, wheel, jump and disable go
 * through StopGlide first, so the tween does not fight them over the position.
 */
#include "ui/UIPageSlider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

using namespace engine;

UIPageSlider::UIPageSlider() {
    // A wheel step moves the pages by one unit: the pages are swiped, not wheeled through.
    SetScrollSensitivity(1.f);
}

int UIPageSlider::PageCount() const {
    RectTransform* c = content();
    return c ? static_cast<int>(c->childCount()) : 0;
}

// Needs at least two pages, since one page would divide by zero; JumpTo and ScrollTo return early
// for that reason. With 5 pages, index 2 gives 2 / 4 = 0.5.
float UIPageSlider::PagePosition(int index) const {
    return static_cast<float>(index) / static_cast<float>(PageCount() - 1);
}

void UIPageSlider::LayoutPages() {
    RectTransform* c = content();
    RectTransform* view = viewport();
    if (!c || !view) return;
    GameObject& go = c->gameObject();
    auto* grid = go.GetComponent<GridLayoutGroup>();
    if (!grid) grid = &go.AddComponent<GridLayoutGroup>();
    Vector2 cell = view->rect().size();
    // This runs every frame, so each setting is written only when it differs.
    if (grid->constraint() != GridLayoutGroup::Constraint::FixedRowCount) grid->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
    if (grid->constraintCount() != 1) grid->SetConstraintCount(1);
    if (grid->cellSize() != cell) grid->SetCellSize(cell);
    if (grid->spacing() != Vector2(0.f)) grid->SetSpacing({0.f, 0.f});
    // Without a size fitter of its own, the content is sized here: the pages side by side.
    if (!go.GetComponent<ContentSizeFitter>()) {
        // Five pages in a 640 wide viewport make the content 3200 wide. An empty row still counts
        // as one page, so the width never drops below one cell.
        float width = cell.x * static_cast<float>(std::max(1, PageCount()));
        if (c->rect().width != width) c->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
        if (c->rect().height != cell.y) c->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, cell.y);
    }
}

void UIPageSlider::StopGlide() {
    if (m_scrollTween.IsActive()) m_scrollTween.Kill();
}

void UIPageSlider::JumpTo(int index) {
    if (PageCount() <= 1) return;
    StopGlide();
    LayoutPages();
    // The position is relative to the content's size, so the layout has to be settled before the
    // position is set.
    if (RectTransform* c = content()) LayoutRebuilder::ForceRebuildLayoutImmediate(*c);
    SetHorizontalNormalizedPosition(PagePosition(index));
    RefreshAfterMove();
}

void UIPageSlider::ScrollTo(int index) {
    if (PageCount() <= 1) return;
    StopGlide();
    // The tween's callbacks can outlive this object, so they go through a Ref and check it instead
    // of capturing this. The target is worked out once, when the glide starts.
    Ref<UIPageSlider> self(this);
    m_scrollTween = DOTween::To(
                        [self]() -> float { return self ? self->horizontalNormalizedPosition() : 0.f; },
                        [self](float v) {
                            if (self) self->SetHorizontalNormalizedPosition(v);
                        },
                        PagePosition(index), kScrollToSeconds)
                        .SetTarget(*this);
}

Coroutine UIPageSlider::UpdateScrollTo(float pos, float time) {
    StopGlide();
    // A time of 0.1 s gives 5 steps: from 0 to 1 the position goes 0.2, 0.4, 0.6, 0.8, then
    // exactly 1 from the last line. A time shorter than one step gives 0 steps and lands without
    // waiting.
    const int steps = static_cast<int>(time / kStepSeconds);
    const float start = horizontalNormalizedPosition();
    const float step = steps > 0 ? (pos - start) / static_cast<float>(steps) : 0.f;
    for (int i = 1; i <= steps - 1; ++i) {
        co_await Wait::Seconds(kStepSeconds);
        SetHorizontalNormalizedPosition(start + step * static_cast<float>(i));
    }
    if (steps > 0) co_await Wait::Seconds(kStepSeconds);
    SetHorizontalNormalizedPosition(pos);
}

void UIPageSlider::OnInitializePotentialDrag(PointerEventData& e) {
    // A finger on the pages catches them, gliding or not.
    StopGlide();
    ScrollRect::OnInitializePotentialDrag(e);
}

void UIPageSlider::OnScroll(PointerEventData& e, Vector2 scrollDelta) {
    StopGlide();
    ScrollRect::OnScroll(e, scrollDelta);
}

void UIPageSlider::Start() {
    LayoutPages();
    if (RectTransform* c = content()) LayoutRebuilder::ForceRebuildLayoutImmediate(*c);
}

// Before the frame's layout pass, so a new screen size or safe area resizes the pages this frame.
void UIPageSlider::Update() { LayoutPages(); }

void UIPageSlider::OnDisable() {
    StopGlide();
    ScrollRect::OnDisable();
}
