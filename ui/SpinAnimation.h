// A named looping spin for a coin-like picture: the body turns about its upright axis (its width
// follows the cosine of the turn) and a shine flashes each time the face comes round. Play(name)
// starts it when the name is this clip's, as an animation state would.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

#include <string>

class SpinAnimation : public engine::Component {
public:
    std::string m_clip = "Coin";
    engine::Ref<engine::Transform> m_body;     // what turns; this object when not set
    engine::Ref<engine::Graphic> m_shine;      // optional flash
    float m_period = 0.8f;                     // seconds per turn
    float m_minWidth = 0.2f;                   // the edge-on width, so the coin never vanishes
    bool m_playOnEnable = false;

    // False (and nothing changes) when `clip` is not this animation's.
    bool Play(const std::string& clip);
    void Stop();
    bool isPlaying() const { return m_playing; }

    void OnEnable() override;
    void Update() override;
    const char* TypeName() const override { return "SpinAnimation"; }

private:
    engine::Transform& Body();
    bool m_playing = false;
    float m_time = 0.f;
    float m_width = 1.f;  // the body's own x scale, taken when it starts
};
