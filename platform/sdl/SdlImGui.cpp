#include "platform/sdl/SdlImGui.h"

#include "platform/sdl/PortraitFrame.h"
#include "platform/sdl/SdlLog.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr const char* kImGuiModule = "SdlImGui";

int ButtonSlot(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// The panel's text height for a window: a 46th of the game screen's height or a 26th of its width,
// whichever is less (about what a phone's own settings screen uses), never below ImGui's 13 pixels.
float FontPixelsFor(int width, int height) {
    const FrameRect f = PortraitFrame(width, height);
    const float px = std::min(static_cast<float>(f.width) / 26.f, static_cast<float>(f.height) / 46.f);
    return std::clamp(std::floor(px), 13.f, 72.f);
}
}  // namespace

struct SdlImGui::Context {
    ImGuiContext* imgui = nullptr;
    float builtForPixels = 0.f;
};

SdlImGui::SdlImGui() : m_context(std::make_unique<Context>()) {}

SdlImGui::~SdlImGui() { Shutdown(); }

bool SdlImGui::Init(SDL_Window* window, SDL_Renderer* renderer, std::string fontFile) {
    if (m_ready) return true;
    if (!window || !renderer) return false;
    m_window = window;
    m_renderer = renderer;
    m_fontFile = std::move(fontFile);
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    m_context->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_context->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panel's place is the game's to decide, not a file's in the cwd
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    bool ok = ImGui_ImplSDL2_InitForSDLRenderer(window) && ImGui_ImplSDLRenderer_Init(renderer);
    if (!ok) {
        LogWarning(kImGuiModule, "the editor panel cannot start on this renderer");
        ImGui::DestroyContext(m_context->imgui);
        m_context->imgui = nullptr;
        ImGui::SetCurrentContext(previous);
        return false;
    }
    m_ready = true;
    ApplyFontSize();
    ImGui::SetCurrentContext(previous);
    return true;
}

void SdlImGui::Shutdown() {
    if (!m_ready) return;
    SetOpen(false);
    ImGui::SetCurrentContext(m_context->imgui);
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(m_context->imgui);
    m_context->imgui = nullptr;
    m_ready = false;
    m_window = nullptr;
    m_renderer = nullptr;
}

void SdlImGui::SetOpen(bool open) {
    if (!m_ready || open == m_open) return;
    m_open = open;
    if (m_frameOpen) EndFrame();
    m_haveDrawData = false;
    m_windows.clear();
    std::fill(std::begin(m_buttonOwned), std::end(m_buttonOwned), false);
    std::fill(std::begin(m_pressedSinceFrame), std::end(m_pressedSinceFrame), false);
    m_ownedFingers.clear();
    if (!open && m_textInputStarted) {
        SDL_StopTextInput();
        m_textInputStarted = false;
    }
}

GuiRect SdlImGui::GameFrame() const {
    if (!m_window || !m_renderer) return {};
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetRendererOutputSize(m_renderer, &dw, &dh);
    const FrameRect f = PortraitFrame(dw, dh);
    const float sx = dw > 0 ? static_cast<float>(ww) / static_cast<float>(dw) : 1.f;
    const float sy = dh > 0 ? static_cast<float>(wh) / static_cast<float>(dh) : 1.f;
    return {static_cast<float>(f.x) * sx, static_cast<float>(f.y) * sy, static_cast<float>(f.width) * sx,
            static_cast<float>(f.height) * sy};
}

void SdlImGui::ApplyFontSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    const float px = FontPixelsFor(w, h);
    if (px == m_context->builtForPixels) return;
    m_context->builtForPixels = px;
    m_fontPixels = px;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFont* font = nullptr;
    if (!m_fontFile.empty()) font = io.Fonts->AddFontFromFileTTF(m_fontFile.c_str(), px);
    if (!font) {
        ImFontConfig config;
        config.SizePixels = px;
        io.Fonts->AddFontDefault(&config);
    }
    // The renderer backend makes the atlas texture again on its next frame.
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    ImGuiStyle& style = ImGui::GetStyle();
    style = ImGuiStyle();
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 6.f;
    style.FrameRounding = 4.f;
    style.ScaleAllSizes(px / 13.f);
}

bool SdlImGui::OverWindow(float x, float y) const {
    return std::any_of(m_windows.begin(), m_windows.end(), [&](const GuiRect& r) { return r.Contains(x, y); });
}

bool SdlImGui::WantsKeyboard() const {
    if (!IsOpen()) return false;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(m_context->imgui);
    const bool wants = ImGui::GetIO().WantCaptureKeyboard || ImGui::GetIO().WantTextInput;
    ImGui::SetCurrentContext(previous);
    return wants;
}

bool SdlImGui::Feed(const SDL_Event& ev) {
    if (!IsOpen()) return false;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(m_context->imgui);
    const bool keyboard = ImGui::GetIO().WantCaptureKeyboard || ImGui::GetIO().WantTextInput;
    ImGui_ImplSDL2_ProcessEvent(&ev);
    bool keep = false;
    switch (ev.type) {
        case SDL_MOUSEMOTION: {
            m_mouseX = static_cast<float>(ev.motion.x);
            m_mouseY = static_cast<float>(ev.motion.y);
            const bool owned = std::any_of(std::begin(m_buttonOwned), std::end(m_buttonOwned), [](bool b) { return b; });
            const bool held = (ev.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) != 0;
            // A drag that began on the panel stays the panel's; hovering over it is nobody else's business.
            keep = owned || (!held && OverWindow(m_mouseX, m_mouseY));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            m_mouseX = static_cast<float>(ev.button.x);
            m_mouseY = static_cast<float>(ev.button.y);
            const int slot = ButtonSlot(ev.button.button);
            if (slot < 0) break;
            if (ev.type == SDL_MOUSEBUTTONDOWN) {
                m_buttonDown[slot] = true;
                m_pressedSinceFrame[slot] = true;
                m_buttonOwned[slot] = OverWindow(m_mouseX, m_mouseY);
                keep = m_buttonOwned[slot];
            } else {
                m_buttonDown[slot] = false;
                keep = m_buttonOwned[slot];
                m_buttonOwned[slot] = false;
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            keep = OverWindow(m_mouseX, m_mouseY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // ImGui follows a touch through the mouse events SDL makes of it; the game takes the
            // touch itself, unless it began on the panel.
            const long long finger = static_cast<long long>(ev.tfinger.fingerId);
            auto it = std::find(m_ownedFingers.begin(), m_ownedFingers.end(), finger);
            if (ev.type == SDL_FINGERDOWN) {
                int w = 0, h = 0;
                SDL_GetWindowSize(m_window, &w, &h);
                if (OverWindow(ev.tfinger.x * static_cast<float>(w), ev.tfinger.y * static_cast<float>(h))) {
                    if (it == m_ownedFingers.end()) m_ownedFingers.push_back(finger);
                    keep = true;
                }
            } else if (it != m_ownedFingers.end()) {
                keep = true;
                if (ev.type == SDL_FINGERUP) m_ownedFingers.erase(it);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
            keep = keyboard;
            break;
        default:
            break;
    }
    ImGui::SetCurrentContext(previous);
    return keep;
}

bool SdlImGui::BeginFrame(float dt) {
    if (!IsOpen()) return false;
    if (m_frameOpen) EndFrame();
    ImGui::SetCurrentContext(m_context->imgui);
    ApplyFontSize();
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui's SDL backend asks OpenGL for the drawable's size; the renderer knows it for every driver.
    {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(m_window, &ww, &wh);
        SDL_GetRendererOutputSize(m_renderer, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0)
            io.DisplayFramebufferScale = ImVec2(static_cast<float>(dw) / static_cast<float>(ww),
                                                static_cast<float>(dh) / static_cast<float>(wh));
    }
    // The game's clock, so a run with a fixed time step draws the same panel every time.
    if (dt > 0.f) io.DeltaTime = dt;
    // The mouse from the events (see the header): a press that was let go before this frame still
    // counts as held for this one, so a quick tap is never lost.
    io.MousePos = m_mouseX >= 0.f ? ImVec2(m_mouseX, m_mouseY) : ImVec2(-FLT_MAX, -FLT_MAX);
    for (int i = 0; i < 3; ++i) {
        io.MouseDown[i] = m_buttonDown[i] || m_pressedSinceFrame[i];
        m_pressedSinceFrame[i] = false;
    }
    ImGui::NewFrame();
    m_frameOpen = true;
    return true;
}

void SdlImGui::EndFrame() {
    if (!m_frameOpen) return;
    m_frameOpen = false;
    ImGui::SetCurrentContext(m_context->imgui);
    ImGui::Render();
    m_haveDrawData = true;
    // Where presses belong to the panel until the next frame says otherwise.
    m_windows.clear();
    const ImGuiIO& io = ImGui::GetIO();
    // Every window ImGui drew this frame: the panel, an open combo list, a tooltip.
    for (const ImGuiWindow* w : GImGui->Windows) {
        if (!w->Active || w->Hidden) continue;
        m_windows.push_back({w->Pos.x, w->Pos.y, w->Size.x, w->Size.y});
    }
    // Text fields want the platform's text input (and its on-screen keyboard on a phone) while active.
    if (io.WantTextInput && !m_textInputStarted) {
        SDL_StartTextInput();
        m_textInputStarted = true;
    } else if (!io.WantTextInput && m_textInputStarted) {
        SDL_StopTextInput();
        m_textInputStarted = false;
    }
}

void SdlImGui::Draw() {
    if (!IsOpen() || !m_haveDrawData) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(m_context->imgui);
    if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplSDLRenderer_RenderDrawData(data);
    ImGui::SetCurrentContext(previous);
}

}  // namespace platform
