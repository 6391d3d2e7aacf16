// A stream of small rewards: copies of a template leave `m_from` one every 0.05 s, each sliding to
// `m_to` in 0.2 s and gone 0.3 s after it set off, with a sound per copy.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

#include <string>

class FlyReward : public engine::Component {
public:
    static constexpr float Interval = 0.05f;
    static constexpr float MoveSeconds = 0.2f;
    static constexpr float LifeSeconds = 0.3f;

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_template;  // the object copied (usually kept inactive)
    std::string m_sound;                         // played at 0.7 for each copy; none when empty
    engine::Ref<engine::Transform> m_from;
    engine::Ref<engine::Transform> m_to;

    // min(n, duration / 0.05) copies over `duration`; nothing without both ends or a template.
    void Animate(int n, float duration);
    // How many copies the running stream has sent.
    int Sent() const { return m_sent; }

    const char* TypeName() const override { return "FlyReward"; }

private:
    engine::Coroutine Stream(int count);
    int m_sent = 0;
    engine::CoroutineHandle m_run;
};
