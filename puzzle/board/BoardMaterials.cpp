/*
 * Looks up a material by path in one static map, parsing its JSON only on the first request.
 * Load() hands out the map's own object, so a change to it shows wherever it is used, while
 * Instance() copies it first.
 */
#include "puzzle/board/BoardMaterials.h"

#include "engine/resources/Resources.h"
#include "shell/DebugLog.h"
#include "shell/EnBottleType.h"

#include <map>

namespace {
std::map<std::string, std::shared_ptr<engine::Material>>& Cache() {
    static std::map<std::string, std::shared_ptr<engine::Material>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<engine::Material> BoardMaterials::Load(const std::string& path) {
    auto& cache = Cache();
    // A stored null also counts as found, so a path that failed once is not read again until
    // ClearCache().
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<engine::Material> material;
    if (auto text = engine::Resources::LoadText(path)) {
        std::string error;
        material = engine::Material::FromJson(*text, path, &error);
        if (!material) DebugLog::LogError(error, "BoardMaterials");
    }
    cache[path] = material;  // a miss is remembered too, so it is logged once
    return material;
}

std::shared_ptr<engine::Material> BoardMaterials::Instance(const std::string& path) {
    if (auto shared = Load(path)) return std::make_shared<engine::Material>(*shared);
    return std::make_shared<engine::Material>(path);
}

std::string BoardMaterials::CablePath(int colour) {
    // Colour 3 gives "Material/Cable_3" and colour 103 gives "Material/Cable_3_s".
    std::string path = "Material/Cable_" + std::to_string(BottleType::BaseColour(colour));
    if (BottleType::IsSpecial(colour)) path += "_s";
    return path;
}

// Materials already handed out live on through their shared pointers; the next Load() of a path
// makes a new object.
void BoardMaterials::ClearCache() { Cache().clear(); }
