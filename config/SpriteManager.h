#pragma once

#include "engine/resources/Resources.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A picture the pages look up by name: the name asked for and the texture the render backend draws
// (file, natural size, vector or not).
struct Sprite {
    std::string name;
    engine::TextureInfo texture;
};

// Pictures by name ("ui2/gold" is the resource "Sprite/ui2/gold", an SVG or PNG), kept until the next
// scene change. An atlas is a folder of pictures under Sprite/ ("Sprite/" + atlas name).
class SpriteManager {
public:
    // The cached picture, else the resource "Sprite/" + name, cached when found; null when missing
    // (and nothing is cached, so the next call looks again).
    static std::shared_ptr<const Sprite> GetSprite(std::string_view name);

    // The picture `name` of atlas `atlasName`; null when the atlas or the picture is missing. Atlases
    // are cached by name.
    static std::shared_ptr<const Sprite> GetSpriteFromAtlas(std::string_view name, std::string_view atlasName);

    // Empties the picture cache and releases every cached atlas. The pages call it before each scene
    // change.
    static void ClearCache();

    static size_t CachedSpriteCount();
    static size_t CachedAtlasCount();
};
