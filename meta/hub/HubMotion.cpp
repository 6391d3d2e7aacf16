#include "meta/hub/HubMotion.h"

#include "ui/GuidePage.h"

namespace hub {

using namespace engine;

namespace {

constexpr float kBarOvershoot = 3.f;

Tween AnchorTween(RectTransform& rt, Vector2 to, float duration, float delay, Ease ease) {
    Ref<RectTransform> self(rt);
    Tween tween = DOTween::To(
                      [self]() -> Vector2 {
                          RectTransform* p = self.Get();
                          return p ? p->anchoredPosition() : Vector2(0.f, 0.f);
                      },
                      [self](Vector2 v) {
                          if (RectTransform* p = self.Get()) p->SetAnchoredPosition(v);
                      },
                      to, duration)
                      .SetTarget(rt)
                      .SetEase(ease, kBarOvershoot);
    if (delay > 0.f) tween.SetDelay(delay);
    return tween;
}

}  // namespace

Tween SlideBy(RectTransform& rt, Vector2 by, float duration, float delay, Ease ease) {
    // Relative to where the bar stands when the move starts, so a slide out and back in (build mode
    // pressed during the intro) ends where it began.
    Tween tween = AnchorTween(rt, by, duration, delay, ease);
    tween.SetRelative(true);
    return tween;
}

Tween SlideTo(RectTransform& rt, Vector2 to, float duration, float delay, Ease ease) {
    return AnchorTween(rt, to, duration, delay, ease);
}

void BlockInputFor(float seconds) {
    if (GuidePage* guide = GuidePage::Create(seconds)) guide->SetMaskClickable(false);
}

void BlockInput(bool on) {
    if (on) {
        if (GuidePage* guide = GuidePage::Create(true)) guide->SetMaskClickable(false);
    } else {
        GuidePage::HideIfShown();
    }
}

}  // namespace hub
