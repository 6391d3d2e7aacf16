/*
 * Finds pictures under Sprite/ and shares them through two process-wide caches, one for pictures
 * asked for by full name and one for atlases, each with its own pictures. Both lookups try the
 * cache, check the name, then load, and only pictures that were found are stored.
 */
#include "config/SpriteManager.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

struct SpriteAtlas {
    std::string name;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
};

// std::less<> allows lookups by string_view without building a std::string for each cache hit.
struct Caches {
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
    std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> atlases;
};

Caches& TheCaches() {
    static Caches c;
    return c;
}

// Asked of the resources first so a missing picture costs no "not found" line per frame.
std::shared_ptr<const Sprite> LoadPicture(std::string_view name, const std::string& path) {
    if (!engine::Resources::Exists(path)) return nullptr;
    engine::TextureInfo texture = engine::Resources::Texture(path);
    if (texture.Empty()) return nullptr;
    return std::make_shared<const Sprite>(Sprite{std::string(name), std::move(texture)});
}

// The name becomes part of a path, so empty names, a leading slash, backslashes and ".." are
// refused. "ui2/gold" passes; "a..b" is refused as well, because ".." is matched anywhere.
bool IsSafeName(std::string_view name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string_view::npos &&
           name.find('\\') == std::string_view::npos;
}

} // namespace

std::shared_ptr<const Sprite> SpriteManager::GetSprite(std::string_view name) {
    Caches& c = TheCaches();
    if (auto it = c.sprites.find(name); it != c.sprites.end()) return it->second;
    if (!IsSafeName(name)) return nullptr;
    auto sprite = LoadPicture(name, "Sprite/" + std::string(name));
    if (sprite) c.sprites.emplace(std::string(name), sprite);
    return sprite;
}

std::shared_ptr<const Sprite> SpriteManager::GetSpriteFromAtlas(std::string_view name, std::string_view atlasName) {
    Caches& c = TheCaches();
    auto it = c.atlases.find(atlasName);
    if (it == c.atlases.end()) {
        if (!IsSafeName(atlasName)) return nullptr;
        std::error_code ec;
        // The error_code overload reports a failed check as false instead of throwing. A missing
        // folder is not remembered, so the next call checks the disk again.
        if (!fs::is_directory(fs::path(engine::Resources::Root()) / "Sprite" / std::string(atlasName), ec)) return nullptr;
        auto atlas = std::make_shared<SpriteAtlas>();
        atlas->name = std::string(atlasName);
        it = c.atlases.emplace(std::string(atlasName), std::move(atlas)).first;
    }
    SpriteAtlas& atlas = *it->second;
    if (auto found = atlas.sprites.find(name); found != atlas.sprites.end()) return found->second;
    if (!IsSafeName(name)) return nullptr;
    // The Sprite keeps the short name: "gold" from atlas "ui2" loads "Sprite/ui2/gold" but is
    // named "gold", and is cached apart from GetSprite("ui2/gold").
    auto sprite = LoadPicture(name, "Sprite/" + atlas.name + "/" + std::string(name));
    if (sprite) atlas.sprites.emplace(std::string(name), sprite);
    return sprite;
}

// Drops only the caches' references; a Sprite that a caller still holds lives until its last
// shared_ptr goes.
void SpriteManager::ClearCache() {
    Caches& c = TheCaches();
    c.sprites.clear();
    for (auto& [name, atlas] : c.atlases) atlas->sprites.clear();
    c.atlases.clear();
}

// Counts the pictures cached by GetSprite only, not those inside atlases.
size_t SpriteManager::CachedSpriteCount() { return TheCaches().sprites.size(); }
size_t SpriteManager::CachedAtlasCount() { return TheCaches().atlases.size(); }
