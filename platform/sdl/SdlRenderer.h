// The render backend on an SDL_Renderer: meshes through SDL_RenderGeometry (consecutive meshes with the
// same picture and clip go in one call), text as cached piece textures, y flipped from the engine's
// bottom-left screen to SDL's top-left.
#pragma once

#include "engine/render/RenderBackend.h"
#include "platform/sdl/PortraitFrame.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace platform {

class SdlFontLibrary;
class SdlTextMeasurer;
class SdlTextureCache;
class SdlTextTextureCache;

class SdlRenderer final : public engine::RenderBackend {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlTextMeasurer& text, SdlFontLibrary& fonts, std::string resourcesDir);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void BeginFrame(const engine::Color& clear) override;
    void Draw(const engine::DrawList& list) override;
    bool ReadPixels(engine::PixelImage& out) override;
    bool SaveScreenshot(const std::string& pngPath) override;
    void Present() override;
    engine::PixelSize ScreenSize() const override;

    std::string RendererName() const;
    uint64_t FrameCount() const { return m_frame; }
    // Draw calls issued by the last Draw (meshes merged into batches, plus text pieces).
    int LastDrawCalls() const { return m_drawCalls; }
    // Drops every cached texture (tests, or after the device lost its textures).
    void ClearCaches();
    // Pictures rasterized by worker threads, left out of the frames until they are ready
    // (SdlTextureCache); off by default. FinishTextures makes every picture asked for so far.
    void SetBackgroundTextureLoading(bool on);
    size_t PendingTextures() const;
    void FinishTextures();
    // Where in the window the game draws (PortraitFrame of the output size); ScreenSize is its size.
    FrameRect Frame() const;

private:
    void Flush();
    void ApplyClip(const std::optional<engine::ScreenRect>& clip, int screenHeight);
    void DrawText(const engine::TextCommand& text, int screenHeight);

    SDL_Renderer* m_renderer;
    SdlTextMeasurer& m_text;
    std::unique_ptr<SdlTextureCache> m_textures;
    std::unique_ptr<SdlTextTextureCache> m_textTextures;
    uint64_t m_frame = 0;
    int m_drawCalls = 0;

    // The batch being collected.
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    SDL_Texture* m_batchTexture = nullptr;
    bool m_clipOn = false;
    int m_clip[4] = {0, 0, 0, 0};
};

}  // namespace platform
