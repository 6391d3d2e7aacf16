// The level designer's editor panel: Dear ImGui widgets over the board while the stage is in editing
// mode (the game page's "Editor" switch, or --editor). It picks the level, saves, inserts and
// exchanges level files, generates boards, targets and colours, builds rings pin by pin with their
// colour, layer and twist, places locks, keys and boxes, and says live what the solver and the screen
// fit think of the board. On the board itself its tools take presses: drag a pin, add one, delete
// one, add pins to the ring being built, put an element on a pin.
//
// The widgets are plain ImGui calls; the window, its events and its drawing are the SDL layer's
// (platform/sdl/SdlImGui). The stage's level tools do the work (StageScript's editor operations).
#pragma once

#include "app/EditorBoard.h"
#include "app/EditorWarnings.h"
#include "engine/core/Platform.h"
#include "puzzle/board/PointControlScript.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SdlImGui;
}
class StageScript;

namespace app {

class EditorPanel {
public:
    enum class Tool { Move, AddPin, Delete, Ring, Lock, Box, Key, Clear };

    explicit EditorPanel(platform::SdlImGui& gui);
    ~EditorPanel();
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;

    // A platform event the panel has not kept (SdlImGui), before the game's input sees it: while
    // editing, presses on the board belong to the tool in hand. True when the editor took it.
    bool TakeEvent(const engine::PlatformEvent& event);
    // After the frame's tick: the panel follows editing mode and runs its widgets for this frame.
    void Frame(float dt);
    // After the scene is drawn, before present (and again if the scene is drawn again).
    void Draw();

    bool IsShown() const { return m_shown; }

private:
    void Widgets(StageScript& stage);
    void WarningsBlock(StageScript& stage);
    void BoardTab(StageScript& stage);
    void RingTab(StageScript& stage);
    void LevelTab(StageScript& stage);
    void ActionRow(StageScript& stage);
    // A button (a tab), and its place logged once in script coordinates, so an input script can press it.
    bool Button(const char* label, float width = 0.f);
    bool Tab(const char* label);
    void LogPlace(const char* kind, const char* label);
    void BoardTap(StageScript& stage, engine::Vector2 screen);
    void RefreshWarnings(StageScript& stage);
    void SetMessage(std::string text) { m_message = std::move(text); }
    // Runs a stage operation and says how it went: the stage's reason when it refused, else `done`.
    void Run(StageScript& stage, const std::string& done, const std::function<bool()>& operation);

    platform::SdlImGui& m_gui;
    bool m_shown = false;
    Tool m_tool = Tool::Move;

    // The press a board tool holds, from its down to its up.
    int m_pointer = 0;
    bool m_pressing = false;
    engine::Vector2 m_pressAt{0.f, 0.f};
    bool m_moved = false;
    editor::PinDrag m_drag;
    engine::Ref<PointControlScript> m_selectedPin;

    int m_shownLevel = 0;
    int m_levelField = 1;
    int m_exchangeField = 1;
    std::string m_message;

    // The warnings are worked out on another thread from a copy of the level record: the solver may
    // take a while on a big board and the panel must not stall the frame.
    std::future<EditorWarnings> m_pending;
    std::string m_pendingKey;
    std::string m_shownKey;
    EditorWarnings m_warnings;
    bool m_haveWarnings = false;
    int m_framesToCheck = 0;

    std::vector<std::string> m_logged;  // buttons whose place was logged
};

}  // namespace app
