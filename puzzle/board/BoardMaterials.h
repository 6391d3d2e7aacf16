// Materials by resource path ("Material/Cable_3"), read once from their JSON and shared. Callers that
// change a material (the ring's flash, layer shading) take a private copy with Instance().
#pragma once

#include "engine/graphics/Material.h"

#include <memory>
#include <string>

class BoardMaterials {
public:
    // The shared material, or null (logged once per path) when it is missing or not a material.
    static std::shared_ptr<engine::Material> Load(const std::string& path);
    // A private copy of Load(path); a plain white material when that is missing, so the board still draws.
    static std::shared_ptr<engine::Material> Instance(const std::string& path);
    // "Material/Cable_" + colour mod 100, with "_s" for the special colours (100 and above).
    static std::string CablePath(int colour);
    static void ClearCache();
};
