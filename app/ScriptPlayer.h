// Plays a timed input script as if a player touched the screen: a tap is a press and a release one
// frame later, a drag moves every frame over its duration. What it plays goes out as platform events;
// the game posts them into the window's event queue, so they take the path a finger's would (the
// editor panel first, then the game's input).
#pragma once

#include "app/InputScript.h"
#include "engine/core/Platform.h"

#include <functional>
#include <string>
#include <vector>

namespace app {

class ScriptPlayer {
public:
    using Sink = std::function<void(const engine::PlatformEvent&)>;
    // Without a sink the events go straight into the engine's input.
    explicit ScriptPlayer(InputScript script, Sink sink = {});

    // Call once per frame before the events are read; `frame` counts from 1, `time` is unscaled
    // seconds.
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

    void Send(engine::PlatformEvent e);

    InputScript m_script;
    Sink m_sink;
    size_t m_next = 0;
    std::vector<Active> m_active;
    Typer m_typer;
};

}  // namespace app
