// Rendered text pieces as white textures, tinted at draw time, so a colour change or a fade costs no
// new raster. Keyed by face, size and text; dropped when unused for a while.
#pragma once

#include "engine/render/TextScript.h"

#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlFontLibrary;

class SdlTextTextureCache {
public:
    struct Piece {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };

    SdlTextTextureCache(SDL_Renderer* renderer, SdlFontLibrary& fonts) : m_renderer(renderer), m_fonts(fonts) {}
    ~SdlTextTextureCache();
    SdlTextTextureCache(const SdlTextTextureCache&) = delete;
    SdlTextTextureCache& operator=(const SdlTextTextureCache&) = delete;

    // Null texture when the text is empty or cannot be drawn.
    const Piece& Get(const engine::TextFace& face, int fontSize, const std::string& text, uint64_t frame);
    void Trim(uint64_t frame);
    void Clear();
    size_t Size() const { return m_pieces.size(); }

private:
    SDL_Renderer* m_renderer;
    SdlFontLibrary& m_fonts;
    std::unordered_map<std::string, Piece> m_pieces;
};

}  // namespace platform
