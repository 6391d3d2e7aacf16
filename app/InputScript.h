// Timed input for headless runs and tests: one action per line, due at a frame or a time.
//
//   # comment
//   frame 10 tap 270 480              screen pixels, origin bottom-left
//   time 1.5 tap world 0 1.2          a world point seen through the main camera
//   frame 20 drag 100 100 300 100 0.3 from, to, seconds (default 0.2)
//   frame 30 wheel 1                  notches (+ zooms in), at the screen centre
//   frame 30 wheel -2 200 300         notches at a screen point
//   frame 40 key back                 back, enter, space, left, right, up, down, or a letter/digit
//   frame 50 type Ada Lovelace        text typed into the focused field (UTF-8, spaces kept), as the
//                                     platform's text events bring it; the rest of the line, up to a #
#pragma once

#include <string>
#include <vector>

namespace app {

struct ScriptAction {
    enum class Kind { Tap, Drag, Wheel, Key, Type };
    enum class Due { Frame, Time };

    Due due = Due::Frame;
    long long frame = 0;
    double time = 0.0;
    Kind kind = Kind::Tap;
    bool world = false;  // positions are world units (through the main camera)
    float x = 0.f, y = 0.f;
    float x2 = 0.f, y2 = 0.f;
    float duration = 0.2f;
    float wheel = 0.f;
    bool hasPosition = false;  // wheel with an explicit point
    std::string key;
    std::string text;  // Type: what is typed
    int line = 0;
};

struct InputScript {
    std::vector<ScriptAction> actions;  // in file order
};

struct InputScriptResult {
    InputScript script;
    std::string error;  // "file:line: what is wrong"; empty on success
};

InputScriptResult ParseInputScript(const std::string& text, const std::string& fileName = "script");

}  // namespace app
