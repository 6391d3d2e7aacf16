// The bar of counters (lives, coins, stars ...), faded as one through its canvas group. One bar in the
// scene is the main one: it registers itself the first time it comes up (and clears its own flag, so
// a copy of it is never main). A page that hides the main bar behind it can put a short-lived copy of
// it over itself with CreateTemp, where the player sees the rewards arrive.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "engine/ui/CanvasGroup.h"

class ProfileAssetCounters : public engine::Component {
public:
    static constexpr float FadeSeconds = 0.5f;
    static constexpr float TempSeconds = 3.f;

    // ---- template-set ----
    engine::Ref<engine::CanvasGroup> m_group;  // added when missing
    bool m_main = false;

    // The main bar and where it stood when it last recorded it (world position).
    static ProfileAssetCounters* Main();
    static engine::Vector3 MainPos() { return s_mainPos; }
    // Records the main bar's position; nothing without a main bar.
    static void SetMainPos();
    // A copy of the main bar under `parent`, at the recorded position and the main bar's size: fades in,
    // stays 3 s, fades out and goes. Null without a main bar.
    static ProfileAssetCounters* CreateTemp(engine::Transform* parent);
    // Forgets the main bar (a new scene, a test).
    static void ResetMain();

    // The group's opacity to 1 (from 0) or to 0 over 0.5 s.
    engine::Tween Fade(bool isShow);
    engine::CanvasGroup& Group();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "ProfileAssetCounters"; }

private:
    static inline engine::Ref<ProfileAssetCounters> s_main;
    static inline engine::Vector3 s_mainPos{0.f};
};
