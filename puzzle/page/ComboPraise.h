// Praise for a quick run: when rings leave the board one after the other, each within a second of the
// one before, the third of the run springs "WELL DONE!" over the board (GreatText), which stays a
// moment and shrinks away. Sits on the game page and counts only while a level is being played.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ComboPraise : public engine::Component {
public:
    static constexpr int RunLength = 3;
    static constexpr float MaxGap = 1.f;          // seconds between two rings of a run
    static constexpr float StaySeconds = 1.3f;
    static constexpr float ShrinkSeconds = 0.25f;
    static constexpr float ScreenHeight = 0.64f;  // where it shows, from the bottom of the screen

    int Run() const { return m_run; }
    // The praise on show, while it lasts.
    engine::GameObject* Shown() const { return m_shown.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void On_CollectRing(engine::Component* ring);
    void On_NewGame(int area, int level);
    const char* TypeName() const override { return "ComboPraise"; }

private:
    void Praise();
    void StopListening();

    int m_run = 0;
    float m_last = -100.f;
    bool m_listening = false;
    engine::Ref<engine::GameObject> m_shown;
};
