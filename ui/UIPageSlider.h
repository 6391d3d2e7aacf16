// A row of full-screen pages in a viewport (the hub's shop, life bank, main, team and leaderboard
// pages). It is a scroll view whose content is laid out anew every frame as one row of cells exactly the
// viewport's size, so page i of n sits at the horizontal normalized position i / (n - 1) whatever the
// screen does; the tab bar moves it with JumpTo (at once) and ScrollTo (a 0.5 s glide).
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Tween.h"
#include "engine/ui/ScrollRect.h"

class UIPageSlider : public engine::ScrollRect {
public:
    // How long ScrollTo glides, seconds.
    static constexpr float kScrollToSeconds = 0.5f;
    // One step of UpdateScrollTo, seconds.
    static constexpr float kStepSeconds = 0.02f;

    UIPageSlider();

    // Page `index` in view at once (nothing with fewer than two pages).
    void JumpTo(int index);
    // Glides to page `index` (nothing with fewer than two pages); a drag or a jump stops the glide.
    void ScrollTo(int index);
    // Moves the horizontal position to `pos` in even steps of 0.02 s over `time` seconds and lands on it
    // exactly. Start it with StartCoroutine.
    engine::Coroutine UpdateScrollTo(float pos, float time);
    bool IsScrollingTo() const { return m_scrollTween.IsActive(); }

    int PageCount() const;
    // Grid of one row, cells the viewport's size; the content as wide as the pages.
    void LayoutPages();

    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnScroll(engine::PointerEventData& e, engine::Vector2 scrollDelta) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    const char* TypeName() const override { return "UIPageSlider"; }

private:
    float PagePosition(int index) const;
    void StopGlide();

    engine::Tween m_scrollTween;
};
