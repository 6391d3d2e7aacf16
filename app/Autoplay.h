// --autoplay: the game plays itself. It follows the solver's winning order for the level on the board,
// tapping each pin at its screen position through the real input path once the board and the collect
// area have come to rest, and presses Next on the win dialog to go on to the next level. A level the
// solver cannot win is logged and skipped. Every tap and every win goes to the log.
#pragma once

#include <memory>
#include <string>
#include <vector>

class StageScript;

namespace app {

// Installs the solver as the stage's hint (StageScript::HintSource): the first pin of a winning order
// from the board and the collect area as they stand.
void InstallHint();

class Autoplay {
public:
    // Frames the board and the collect area must stay still before the next tap.
    static constexpr int SettleFrames = 3;
    // Taps of one pull that change nothing before the level is planned again.
    static constexpr int RetriesBeforeReplan = 3;
    // On the hub: a step (a tap on a popup, or play) every so many frames; after so many taps a popup
    // still there is closed.
    static constexpr int HubStepFrames = 45;
    static constexpr int HubTapsBeforeClose = 6;

    explicit Autoplay(bool enabled) : m_enabled(enabled) {}

    // Once per frame, before the engine ticks.
    void Feed(long long frame);

    int Taps() const { return m_taps; }
    int Wins() const { return m_wins; }

private:
    bool Idle(StageScript& stage) const;
    void Plan(StageScript& stage, const char* why);
    void PlayFromTheHub();
    void Tap(float x, float y);

    bool m_enabled = false;
    bool m_pressed = false;
    float m_pressX = 0.f, m_pressY = 0.f;
    int m_still = 0;
    int m_hubFrames = 0;

    const void* m_levelData = nullptr;  // the stage's level record the plan was made for
    int m_level = 0;
    std::vector<int> m_order;
    std::size_t m_next = 0;
    std::vector<std::uint64_t> m_before;  // the board's masks when the last pull was tapped
    int m_retries = 0;
    bool m_skipped = false;
    const void* m_pressedDialog = nullptr;
    int m_taps = 0;
    int m_wins = 0;
    int m_wonLevel = 0;
    long long m_frame = 0;
};

}  // namespace app
