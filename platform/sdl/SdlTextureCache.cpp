#include "platform/sdl/SdlTextureCache.h"

#include "platform/sdl/SdlLog.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

namespace {
constexpr const char* kModule = "SdlTextures";
constexpr int kMaxRaster = 4096;
constexpr uint64_t kUnusedFrames = 600;

bool EndsWithIgnoreCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
    }
    return true;
}
}  // namespace

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, std::string resourcesDir)
    : m_renderer(renderer), m_resourcesDir(std::move(resourcesDir)) {}

SdlTextureCache::~SdlTextureCache() { Clear(); }

int SdlTextureCache::QuantizeSize(int size) {
    if (size <= 16) return std::max(size, 1);
    int octave = 1;
    while (octave * 2 <= size) octave *= 2;
    int step = std::max(1, octave / 8);
    return std::min((size + step - 1) / step * step, kMaxRaster);
}

std::string SdlTextureCache::ResolvePath(const std::string& path) {
    if (auto it = m_resolved.find(path); it != m_resolved.end()) return it->second;
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string found;
    std::vector<fs::path> candidates;
    fs::path p(path);
    if (p.is_absolute()) candidates.push_back(p);
    else if (!m_resourcesDir.empty()) candidates.push_back(fs::path(m_resourcesDir) / p);
    else candidates.push_back(p);
    if (!p.has_extension()) {
        fs::path base = candidates.front();
        candidates.push_back(fs::path(base.string() + ".svg"));
        candidates.push_back(fs::path(base.string() + ".png"));
    }
    for (const fs::path& c : candidates) {
        if (fs::is_regular_file(c, ec)) {
            found = c.string();
            break;
        }
    }
    m_resolved[path] = found;
    return found;
}

SDL_Texture* SdlTextureCache::Load(const std::string& file, bool svg, int width, int height) {
    SDL_Surface* surface = nullptr;
    if (svg) {
        auto it = m_svgSources.find(file);
        if (it == m_svgSources.end()) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            it = m_svgSources.emplace(file, ss.str()).first;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(it->second.data(), static_cast<int>(it->second.size()));
        if (rw) {
            surface = IMG_LoadSizedSVG_RW(rw, width, height);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(file.c_str());
    }
    if (!surface) {
        LogWarningOnce(kModule, file, "cannot load picture " + file + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        LogWarningOnce(kModule, file, "cannot make a texture of " + file + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

SDL_Texture* SdlTextureCache::Get(const engine::TextureRef& ref, uint64_t frame) {
    if (ref.path.empty()) return nullptr;
    std::string file = ResolvePath(ref.path);
    if (file.empty()) {
        LogWarningOnce(kModule, ref.path, "missing picture " + ref.path);
        return nullptr;
    }
    bool svg = EndsWithIgnoreCase(file, ".svg");
    int w = 0, h = 0;
    std::string key = file;
    if (svg && ref.width > 0 && ref.height > 0) {
        w = QuantizeSize(ref.width);
        h = QuantizeSize(ref.height);
        key.append("@").append(std::to_string(w)).append("x").append(std::to_string(h));
    }
    auto it = m_textures.find(key);
    if (it == m_textures.end()) {
        // A failed load is remembered as null so it is not retried every frame.
        it = m_textures.emplace(key, Entry{Load(file, svg, w, h), frame}).first;
    }
    it->second.lastUsed = frame;
    return it->second.texture;
}

void SdlTextureCache::Trim(uint64_t frame) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.texture && frame > it->second.lastUsed + kUnusedFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlTextureCache::Clear() {
    for (auto& [key, entry] : m_textures)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    m_textures.clear();
    m_resolved.clear();
    m_svgSources.clear();
}

}  // namespace platform
