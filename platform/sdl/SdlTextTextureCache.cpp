/*
 * Rasterizes pieces of text into textures on first use and hands out the same texture until it has
 * gone unused for long enough. Get stamps each piece with the caller's frame number and Trim
 * compares against it, so both must be given the same running count. The cache owns the textures,
 * and the renderer must still exist when it is cleared or destroyed.
 */
#include "platform/sdl/SdlTextTextureCache.h"

#include "platform/sdl/SdlFontLibrary.h"
#include "platform/sdl/SdlLog.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace platform {

namespace {
constexpr const char* kTextCacheModule = "SdlText";
constexpr uint64_t kUnusedTextFrames = 120;
}  // namespace

SdlTextTextureCache::~SdlTextTextureCache() { Clear(); }

const SdlTextTextureCache::Piece& SdlTextTextureCache::Get(const engine::TextFace& face, int fontSize,
                                                           const std::string& text, uint64_t frame) {
    std::string key;
    key.reserve(text.size() + 16);
    key += static_cast<char>('0' + static_cast<int>(face.script));
    key += static_cast<char>('0' + static_cast<int>(face.cjk));
    key += face.bold ? 'b' : '-';
    key += face.italic ? 'i' : '-';
    key += std::to_string(fontSize);
    // Ends the size, so that size 12 with text "3" and size 123 with no text get different keys.
    key += '|';
    key += text;
    auto it = m_pieces.find(key);
    if (it == m_pieces.end()) {
        Piece piece;
        TTF_Font* font = m_fonts.Font(face, fontSize);
        if (font && !text.empty()) {
            // White, because the colour mod multiplies: any tint then comes out as itself.
            SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            if (surface) {
                piece.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
                piece.width = surface->w;
                piece.height = surface->h;
                SDL_FreeSurface(surface);
            }
            if (piece.texture) {
                SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
            } else {
                LogWarningOnce(kTextCacheModule, "render", std::string("cannot draw a text piece: ") + SDL_GetError());
            }
        }
        // Stored even without a texture, so a piece that failed is not tried again every frame.
        it = m_pieces.emplace(std::move(key), piece).first;
    }
    it->second.lastUsed = frame;
    return it->second;
}

void SdlTextTextureCache::Trim(uint64_t frame) {
    for (auto it = m_pieces.begin(); it != m_pieces.end();) {
        if (frame > it->second.lastUsed + kUnusedTextFrames) {
            // Erasing the entry would not free the texture, which is a plain pointer.
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_pieces.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlTextTextureCache::Clear() {
    for (auto& [key, piece] : m_pieces)
        if (piece.texture) SDL_DestroyTexture(piece.texture);
    m_pieces.clear();
}

}  // namespace platform
