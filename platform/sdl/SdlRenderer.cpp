/*
 * Turns the engine's draw lists into SDL calls, one frame at a time. BeginFrame advances the frame
 * number, trims the caches against it and prepares viewport and background, so it has to come
 * before Draw. Draw collects mesh triangles into one pending batch, which Flush sends when the
 * texture or clip changes and before text, so the painting order holds. The clip last given to SDL
 * is remembered in members to save repeated calls; code that changes SDL's clip directly must
 * reset m_clipOn too.
 */
#include "platform/sdl/SdlRenderer.h"

#include "platform/sdl/SdlFontLibrary.h"
#include "platform/sdl/SdlLog.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/sdl/SdlTextTextureCache.h"
#include "platform/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace platform {

using engine::Color;
using engine::DrawCommand;
using engine::MeshCommand;
using engine::TextCommand;

namespace {

constexpr const char* kRendererModule = "SdlRenderer";

// Written as a negated test so that NaN also ends as 0 instead of reaching lround. Between the
// ends it rounds to the nearest step: 0.5 gives 127.5 and so 128.
Uint8 ToByte(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return static_cast<Uint8>(std::lround(v * 255.f));
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlTextMeasurer& text, SdlFontLibrary& fonts,
                         std::string resourcesDir)
    : m_renderer(renderer),
      m_text(text),
      m_textures(std::make_unique<SdlTextureCache>(renderer, std::move(resourcesDir))),
      m_textTextures(std::make_unique<SdlTextTextureCache>(renderer, fonts)) {
    // Used for fills and for geometry without a texture; textures carry a blend mode of their own.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

// Defined here because the unique_ptr members need the complete cache types, which the header only
// declares.
SdlRenderer::~SdlRenderer() = default;

// Draw leaves no batch pending when it returns, so between draws no collected triangle refers to a
// texture destroyed here. The measurer is shared, so layout references others got from
// CachedLayout end as well.
void SdlRenderer::ClearCaches() {
    m_textures->Clear();
    m_textTextures->Clear();
    m_text.Clear();
}

std::string SdlRenderer::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

FrameRect SdlRenderer::Frame() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return PortraitFrame(w, h);
}

engine::PixelSize SdlRenderer::ScreenSize() const {
    const FrameRect frame = Frame();
    return {frame.width, frame.height};
}

void SdlRenderer::SetBackgroundTextureLoading(bool on) {
    m_textures->SetBackgroundLoading(on);
    // The warm-up draws to the current target and then clears it, so switch this on before a frame
    // begins, not during one.
    if (on) m_textures->WarmUp();
}
size_t SdlRenderer::PendingTextures() const { return m_textures->Pending(); }
void SdlRenderer::FinishTextures() { m_textures->FinishPending(); }

void SdlRenderer::BeginFrame(const Color& clear) {
    // Raised before the trims, so that they and this frame's lookups work with the same number.
    ++m_frame;
    m_textures->Trim(m_frame);
    m_textTextures->Trim(m_frame);
    // Besides dropping old layouts, this gives the measurer the frame number that CachedLayout
    // stamps on its entries.
    m_text.Trim(m_frame);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clipOn = false;
    // The whole window first (the side bands of a landscape window), then the game's frame; from here on
    // every position and clip is the frame's own.
    const FrameRect frame = Frame();
    // A viewport left from an earlier banded frame would otherwise shift and cut the drawing once
    // the window has no bands.
    SDL_RenderSetViewport(m_renderer, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    const bool banded = frame.width != w || frame.height != h;
    if (banded) SDL_SetRenderDrawColor(m_renderer, 0x1E, 0x24, 0x30, 0xFF);
    else SDL_SetRenderDrawColor(m_renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
    SDL_RenderClear(m_renderer);
    if (banded) {
        const SDL_Rect rect{frame.x, frame.y, frame.width, frame.height};
        SDL_RenderSetViewport(m_renderer, &rect);
        SDL_SetRenderDrawColor(m_renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
        // Relative to the viewport just set, hence 0, 0 and not the frame's place in the window.
        const SDL_Rect inside{0, 0, frame.width, frame.height};
        SDL_RenderFillRect(m_renderer, &inside);
    }
    // Reset here and not in Draw, so several Draw calls in one frame add up.
    m_drawCalls = 0;
}

void SdlRenderer::ApplyClip(const std::optional<engine::ScreenRect>& clip, int screenHeight) {
    if (!clip) {
        if (m_clipOn) SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
        return;
    }
    // Outward to whole pixels, flipped to SDL's top-left rows.
    int left = static_cast<int>(std::floor(clip->x));
    int right = static_cast<int>(std::ceil(clip->Right()));
    // With a screen height of 100 and a clip from y 10.5 up to 30.5, top is floor(69.5) = 69 and
    // bottom is ceil(89.5) = 90: 21 rows, so no partly covered row is lost.
    int top = static_cast<int>(std::floor(static_cast<float>(screenHeight) - clip->Top()));
    int bottom = static_cast<int>(std::ceil(static_cast<float>(screenHeight) - clip->y));
    int r[4] = {left, top, right - left, bottom - top};
    // m_clip means something only while m_clipOn is set, so the flag is tested first.
    if (m_clipOn && std::equal(r, r + 4, m_clip)) return;
    SDL_Rect rect{r[0], r[1], r[2], r[3]};
    SDL_RenderSetClipRect(m_renderer, &rect);
    std::copy(r, r + 4, m_clip);
    m_clipOn = true;
}

// Draws the collected triangles with m_batchTexture and whatever clip SDL has at that moment, so
// it must run before either changes. The batch is emptied even when SDL fails, so its triangles
// are not sent again with the next one.
void SdlRenderer::Flush() {
    if (!m_indices.empty()) {
        if (SDL_RenderGeometry(m_renderer, m_batchTexture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                               m_indices.data(), static_cast<int>(m_indices.size())) != 0)
            LogWarningOnce(kRendererModule, "geometry", std::string("SDL_RenderGeometry failed: ") + SDL_GetError());
        ++m_drawCalls;
    }
    m_vertices.clear();
    m_indices.clear();
}

// Merges only neighbouring meshes, because reordering would change what covers what: textures A,
// A, B, A take three calls, not two.
void SdlRenderer::Draw(const engine::DrawList& list) {
    const int height = ScreenSize().height;
    const float h = static_cast<float>(height);
    bool batchClipOn = false;
    engine::ScreenRect batchClip;
    bool haveBatch = false;

    for (const DrawCommand& cmd : list.Commands()) {
        if (cmd.clip && cmd.clip->Empty()) continue;  // clipped away entirely
        if (const auto* mesh = std::get_if<MeshCommand>(&cmd.content)) {
            const auto& verts = mesh->Mesh().vertices;
            const auto& idx = mesh->Mesh().indices;
            if (idx.empty() || verts.empty()) continue;
            // Checked before anything is appended. In a shared batch an index past its own mesh
            // would land in a neighbour's vertices, and a count that is not a multiple of three
            // would shift all the triangles after it.
            if (idx.size() % 3 != 0 ||
                *std::max_element(idx.begin(), idx.end()) >= static_cast<uint32_t>(verts.size())) {
                LogWarningOnce(kRendererModule, "indices", "a mesh with indices outside its vertices was skipped");
                continue;
            }
            SDL_Texture* texture = nullptr;
            if (!mesh->texture.Empty()) {
                texture = m_textures->Get(mesh->texture, m_frame);
                // Null here means missing, failed or not ready yet. Going on would draw the mesh
                // untextured, in its plain vertex colours.
                if (!texture) continue;
            }
            bool sameClip = batchClipOn == cmd.clip.has_value() && (!batchClipOn || batchClip == *cmd.clip);
            if (haveBatch && (texture != m_batchTexture || !sameClip)) {
                Flush();
                haveBatch = false;
            }
            if (!haveBatch) {
                // Reached only with nothing collected, so the new clip cannot affect triangles of
                // an earlier batch.
                ApplyClip(cmd.clip, height);
                m_batchTexture = texture;
                batchClipOn = cmd.clip.has_value();
                if (batchClipOn) batchClip = *cmd.clip;
                haveBatch = true;
            }
            // Mesh indices count from their own first vertex: with 4 vertices already collected,
            // index 2 becomes 6.
            int base = static_cast<int>(m_vertices.size());
            for (const engine::Vertex& v : verts) {
                SDL_Vertex sv;
                sv.position = {v.position.x, h - v.position.y};
                sv.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
                sv.tex_coord = {v.uv.x, 1.f - v.uv.y};
                m_vertices.push_back(sv);
            }
            for (uint32_t i : idx) m_indices.push_back(base + static_cast<int>(i));
        } else if (const auto* text = std::get_if<TextCommand>(&cmd.content)) {
            // Text is drawn at once, so the meshes before it must go out first to stay beneath it.
            // Ending the batch also makes the next mesh apply its own clip again.
            Flush();
            haveBatch = false;
            ApplyClip(cmd.clip, height);
            DrawText(*text, height);
        }
    }
    Flush();
    ApplyClip(std::nullopt, height);
}

void SdlRenderer::DrawText(const TextCommand& text, int screenHeight) {
    // The reference stays good for the whole method, since only the measurer's Trim and Clear
    // remove layouts.
    const engine::TextLayout& layout = m_text.CachedLayout(text.runs, text.format, text.rect.width);
    SdlFontLibrary& fonts = m_text.Fonts();
    const float h = static_cast<float>(screenHeight);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        engine::Vector2 origin = engine::TextLayouter::LineOrigin(layout, i, text.rect, text.format);
        // Whole pixels keep glyph edges as the rasterizer made them.
        float baseline = std::round(origin.y);
        for (const engine::TextPiece& piece : layout.lines[i].pieces) {
            // Invisible pieces are skipped before the lookup, so they cost no raster.
            if (!(piece.color.a > 0.f)) continue;
            const auto& tex = m_textTextures->Get(piece.face, text.format.fontSize, piece.text, m_frame);
            if (!tex.texture) continue;
            float ascent = fonts.Metrics(piece.face, text.format.fontSize).ascent;
            // SDL places a picture by its top-left corner, the engine a line by its baseline: with
            // h 100, baseline 20 and ascent 12 the top row is 68.
            SDL_Rect dst{static_cast<int>(std::lround(origin.x + piece.x)),
                         static_cast<int>(std::lround(h - (baseline + ascent))), tex.width, tex.height};
            // The cached texture is shared by every use of the same piece, so the tint of the last
            // use has to be replaced before each copy.
            SDL_SetTextureColorMod(tex.texture, ToByte(piece.color.r), ToByte(piece.color.g), ToByte(piece.color.b));
            SDL_SetTextureAlphaMod(tex.texture, ToByte(piece.color.a));
            SDL_RenderCopy(m_renderer, tex.texture, nullptr, &dst);
            ++m_drawCalls;
        }
    }
}

// Call it after drawing and before Present, since SDL does not promise the back buffer's contents
// after presenting.
bool SdlRenderer::ReadPixels(engine::PixelImage& out) {
    // The whole window, side bands included: what the player sees.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clipOn = false;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(m_renderer, &viewport);
    // With the frame's viewport in place SDL would read only that area. The viewport is put back
    // below; the clip is not, and the cleared m_clipOn makes the next clipped draw set it again.
    SDL_RenderSetViewport(m_renderer, nullptr);
    const bool read = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
    SDL_RenderSetViewport(m_renderer, &viewport);
    if (!read) {
        LogError(kRendererModule, std::string("cannot read the screen back: ") + SDL_GetError());
        out = {};
        return false;
    }
    return true;
}

bool SdlRenderer::SaveScreenshot(const std::string& pngPath) {
    engine::PixelImage image;
    if (!ReadPixels(image)) return false;
    // The screen is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    // The surface borrows the image's pixels without copying them, so it has to be freed before
    // the image goes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        LogError(kRendererModule, std::string("cannot make the screenshot surface: ") + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(surface, pngPath.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        LogError(kRendererModule, "cannot save screenshot " + pngPath + ": " + IMG_GetError());
        return false;
    }
    return true;
}

void SdlRenderer::Present() { SDL_RenderPresent(m_renderer); }

}  // namespace platform
