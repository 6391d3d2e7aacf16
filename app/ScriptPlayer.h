// Plays a timed input script into the engine's input, as if a player touched the screen: a tap is a
// press and a release one frame later, a drag moves every frame over its duration.
#pragma once

#include "app/InputScript.h"

#include <functional>
#include <string>
#include <vector>

namespace app {

class ScriptPlayer {
public:
    explicit ScriptPlayer(InputScript script) : m_script(std::move(script)) {}

    // Call once per frame before the engine ticks; `frame` counts from 1, `time` is unscaled seconds.
    void Feed(long long frame, double time);
    // Where typed text goes: the program hands it to the platform as text events. Without one it goes
    // straight to the engine's text input.
    using Typer = std::function<void(const std::string&)>;
    void SetTyper(Typer typer) { m_typer = std::move(typer); }
    bool Finished() const { return m_next >= m_script.actions.size() && m_active.empty(); }

private:
    struct Active {
        ScriptAction action;
        long long startFrame = 0;
        double startTime = 0.0;
        int step = 0;
    };
    void Begin(const ScriptAction& a, long long frame, double time);
    // True when the action has finished.
    bool Continue(Active& a, long long frame, double time);

    InputScript m_script;
    size_t m_next = 0;
    std::vector<Active> m_active;
    Typer m_typer;
};

}  // namespace app
