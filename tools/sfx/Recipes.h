// Every sound the game plays, by its resource name under "Audio/".
#pragma once

#include "tools/sfx/Synth.h"

#include <functional>
#include <map>
#include <string>

namespace sfx {

struct Recipe {
    std::function<Track()> build;
    bool music = false;
};

const std::map<std::string, Recipe>& Recipes();

}  // namespace sfx
