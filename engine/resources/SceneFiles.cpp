/*
 * Loads a scene by passing the roots of its JSON file to one TemplateBuilder. Install hands this
 * loader to SceneManager.
 */
#include "engine/resources/SceneFiles.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateBuilder.h"

namespace engine {

void SceneFiles::Install() {
    SceneManager::SetSceneLoader([](const std::string& name, Scene&) { return Load(name); });
}

bool SceneFiles::Load(const std::string& name) {
    // "Menu" and "Scenes/Menu" both load "Scenes/Menu".
    std::string path = name.starts_with("Scenes/") ? name : "Scenes/" + name;
    std::shared_ptr<const Json> file = Resources::LoadJson(path);
    if (!file) return false;
    const Json* roots = file.get();
    if (file->is_object()) {
        auto it = file->find("roots");
        roots = it == file->end() ? nullptr : &*it;
    }
    if (!roots || !roots->is_array()) {
        Log::Error("SceneFiles: " + path + " needs a \"roots\" array of objects");
        return false;
    }
    // One builder serves all roots, so a reference can cross from one root to another. Finish must
    // come after the last Build, while `file` still holds the JSON.
    TemplateBuilder builder(path);
    for (const Json& root : *roots) builder.Build(root, nullptr, "GameObject", "");
    builder.Finish(true);
    return true;
}

}  // namespace engine
