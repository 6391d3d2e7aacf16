// Scenes stored as JSON files under "Scenes/<name>": {"roots": [object, ...]} (or just the array),
// each root in the object template format. Reference paths name the root first ("Canvas/UIPages").
#pragma once

#include <string>

namespace engine {

class SceneFiles {
public:
    // Makes SceneManager build scene files for names no code builder is registered for.
    static void Install();
    // Builds "Scenes/<name>" into the active scene; false (and a log line) when there is none.
    static bool Load(const std::string& name);
};

}  // namespace engine
