/*
 * Looks up live roots by name and forwards the static scene calls to the current Engine. The
 * builders, loader, callbacks and pending load are all kept there, so a registration belongs to
 * the engine that was current when it was made.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

// Defined here because destroying m_roots needs the complete GameObject type, which Scene.h only
// declares.
Scene::~Scene() = default;

GameObject* Scene::FindRoot(std::string_view name) const {
    for (auto& r : m_roots)
        if (r->name() == name && !r->IsDestroyPending()) return r.get();
    return nullptr;
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    Engine::Current().m_sceneBuilders[name] = std::move(builder);
}

void SceneManager::SetSceneLoader(Loader loader) { Engine::Current().m_sceneLoader = std::move(loader); }

void SceneManager::LoadScene(const std::string& name) {
    Engine& e = Engine::Current();
    // Only notes the request; a second call before it is carried out overwrites the first name.
    e.m_pendingSceneLoad = name;
    e.m_hasPendingSceneLoad = true;
}

Scene& SceneManager::GetActiveScene() { return Engine::Current().ActiveScene(); }
Scene& SceneManager::PersistentScene() { return Engine::Current().PersistentScene(); }

int SceneManager::AddSceneLoaded(std::function<void(Scene&)> callback) {
    Engine& e = Engine::Current();
    int id = e.m_nextSceneLoadedId++;
    e.m_sceneLoaded.emplace_back(id, std::move(callback));
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
    auto& list = Engine::Current().m_sceneLoaded;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == id) {
            // erase invalidates the iterator, so the loop must end here.
            list.erase(it);
            return;
        }
    }
}

}  // namespace engine
