// Dear ImGui on the game's SDL window, for the level designer's panel: ImGui's SDL and SDL_Renderer
// backends live here (the only SDL user); the panel's widgets are plain ImGui calls made between
// BeginFrame and EndFrame by whoever owns the panel.
//
// While the panel is open every SDL event reaches ImGui before the game, and the events ImGui wants
// stop there: a press that lands on one of ImGui's windows (and the moves and the release of that
// press), a wheel turned over them, keys and text while a text field has the keyboard. Everything
// else goes on to the game. While it is closed ImGui sees nothing and draws nothing.
//
// ImGui's own SDL backend reads the mouse from SDL's device state, which events pushed into the
// queue (the input scripts) never change, so the mouse ImGui sees is kept here from the events
// themselves: a scripted tap presses a panel button exactly as a finger would.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace platform {

// A rectangle in window coordinates (SDL's: from the top-left corner).
struct GuiRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

class SdlImGui {
public:
    SdlImGui();
    ~SdlImGui();
    SdlImGui(const SdlImGui&) = delete;
    SdlImGui& operator=(const SdlImGui&) = delete;

    // Made by the platform once its window and renderer exist; `fontFile` is a TTF for the panel's
    // text (ImGui's built-in font is unreadable on a phone-sized window); empty keeps the built-in one.
    bool Init(SDL_Window* window, SDL_Renderer* renderer, std::string fontFile);
    void Shutdown();
    bool IsReady() const { return m_ready; }

    // Open: ImGui sees the events first and draws. Closing drops whatever the panel held.
    void SetOpen(bool open);
    bool IsOpen() const { return m_ready && m_open; }

    // Hands an event to ImGui (when open); true when ImGui keeps it from the game.
    bool Feed(const SDL_Event& event);

    // One ImGui frame: BeginFrame, the panel's widgets, EndFrame. `dt` is the frame's time. Between
    // them ImGui's current context is this one's. Nothing happens while closed.
    bool BeginFrame(float dt);
    void EndFrame();
    // Draws the last finished frame onto the renderer (after the scene, before present); again after
    // a redraw of the scene is fine.
    void Draw();

    // The part of the window the game's screen takes (the portrait frame), in window coordinates,
    // so the panel can sit inside it on a landscape desktop window.
    GuiRect GameFrame() const;
    // Text height in window pixels for the window's size; the panel's sizes scale with it.
    float FontPixels() const { return m_fontPixels; }
    // The panel's windows as they were drawn last frame, where a press belongs to ImGui.
    const std::vector<GuiRect>& Windows() const { return m_windows; }
    // ImGui asked for the keyboard last frame (a text field is active).
    bool WantsKeyboard() const;

private:
    void ApplyFontSize();
    bool OverWindow(float x, float y) const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::string m_fontFile;
    bool m_ready = false;
    bool m_open = false;
    bool m_frameOpen = false;
    bool m_haveDrawData = false;
    float m_fontPixels = 13.f;
    std::vector<GuiRect> m_windows;

    // The mouse as the events tell it, in window coordinates.
    float m_mouseX = -1.f, m_mouseY = -1.f;
    bool m_buttonDown[3] = {false, false, false};
    bool m_pressedSinceFrame[3] = {false, false, false};  // a press and release between two frames
    bool m_buttonOwned[3] = {false, false, false};        // this press started on the panel
    std::vector<long long> m_ownedFingers;                // touches that started on the panel
    bool m_textInputStarted = false;

    struct Context;
    std::unique_ptr<Context> m_context;
};

}  // namespace platform
