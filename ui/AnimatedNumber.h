// A number on a label that counts towards a new value in steps of 0.05 s instead of jumping, so a
// reward is seen arriving. Unscaled time: it keeps counting behind a paused game.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/ui/Text.h"

class AnimatedNumber : public engine::Component {
public:
    static constexpr float StepSeconds = 0.05f;

    engine::Ref<engine::Text> m_text;  // the label written; the object's own Text when not set

    int Value() const { return m_value; }
    // Writes the value at once and stops any count in progress.
    void SetValue(int value);
    // Counts from the current value to `to` over `duration`: duration / 0.05 steps of
    // (to - current) / duration / 20 each (at least one in the right direction), then exactly `to`.
    // An object that is not active in the scene shows `to` at once.
    void Animate(int to, float duration);
    void Animate(int from, int to, float duration);
    bool IsCounting() const { return m_counting; }

    void Awake() override;
    void OnDisable() override;
    const char* TypeName() const override { return "AnimatedNumber"; }

private:
    engine::Coroutine Count(int to, int step, int steps);
    void Write();

    int m_value = 0;
    bool m_counting = false;
    engine::CoroutineHandle m_run;
};
