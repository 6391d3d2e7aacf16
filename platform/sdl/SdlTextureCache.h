// Pictures by resource path as SDL textures. PNGs load once; SVGs are rasterized at the size they are
// drawn at (rounded up to a few steps per octave so a pulsing icon does not rasterize every frame) and
// cached per size. Textures unused for a while are dropped.
#pragma once

#include "engine/render/DrawList.h"

#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlTextureCache {
public:
    SdlTextureCache(SDL_Renderer* renderer, std::string resourcesDir);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // Null (logged once per path) when the picture is missing or does not decode.
    SDL_Texture* Get(const engine::TextureRef& ref, uint64_t frame);
    void Trim(uint64_t frame);
    void Clear();
    size_t Size() const { return m_textures.size(); }

    // The raster size an SVG drawn `size` pixels wide gets: never smaller, at most about 1/8 larger.
    static int QuantizeSize(int size);
    // Absolute file for a resource path: as given when absolute or existing, else under the resources
    // folder, trying ".svg" and ".png" when the path has no extension. Empty when nothing exists.
    std::string ResolvePath(const std::string& path);

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    SDL_Texture* Load(const std::string& file, bool svg, int width, int height);

    SDL_Renderer* m_renderer = nullptr;
    std::string m_resourcesDir;
    std::unordered_map<std::string, Entry> m_textures;
    std::unordered_map<std::string, std::string> m_resolved;
    std::unordered_map<std::string, std::string> m_svgSources;  // file -> SVG text, read once
};

}  // namespace platform
