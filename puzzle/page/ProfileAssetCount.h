// The player's coins on a label: shown at once when it comes up, then counted up (over 1 s) to the
// profile's value on every EventBus.ProfileChange, so a reward flight that lands can make the number
// follow it. Only coins for now; the hub's other counters come with the hub.
#pragma once

#include "engine/core/Component.h"
#include "ui/AnimatedNumber.h"

class ProfileAssetCount : public engine::Component {
public:
    static constexpr float CountSeconds = 1.f;

    engine::Ref<AnimatedNumber> m_number;  // the object's own when not set

    AnimatedNumber* AnimatedText();
    // The value the counter stands for: the profile's coins.
    static int ShownValue();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void On_ProfileChange();
    const char* TypeName() const override { return "ProfileAssetCount"; }

private:
    bool m_listening = false;
};
