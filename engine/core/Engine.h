// The one object that owns the running game: scenes, time, the update lists and the engine systems.
// Everything else reaches it through Engine::Current().
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// A subsystem the frame drives (coroutines, tweens, input, physics sync, rendering). Lower order runs
// first within a phase.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameBegin() {}        // before the fixed steps (input)
    virtual void OnFixedStepBegin() {}    // before FixedUpdate of each step (physics sync)
    virtual void OnFixedStep() {}         // after FixedUpdate of each step
    virtual void OnAfterUpdate() {}       // after Update (coroutines, then tweens)
    virtual void OnAfterLateUpdate() {}   // after LateUpdate (cameras, rendering)
    virtual void OnFrameEnd() {}          // after deferred destroys and scene loads
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // One frame: fixed steps as the scaled time owes them, Update, systems, LateUpdate, destroys.
    void Tick(float unscaledDeltaTime);

    TimeState& time() { return m_time; }

    void AddSystem(EngineSystem* system, int order);
    void RemoveSystem(EngineSystem* system);
    // The engine's own instance of a system type (created and added on first use, at T::kOrder);
    // this is how coroutines, tweens, input and rendering attach without the core naming them.
    template <class T>
    T& System();
    template <class T>
    T* FindSystem();

    // Every live component, in creation order (nulls are destroyed ones, compacted between frames).
    const std::vector<Component*>& Components() const { return m_components; }
    std::vector<Scene*> LoadedScenes();
    Scene& ActiveScene() { return *m_activeScene; }
    Scene& PersistentScene() { return *m_persistentScene; }

    // Destroys every object at once (tests use this between cases).
    void Clear();

private:
    friend class Application;
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend void Destroy(GameObject&, float);
    friend void Destroy(Component&, float);
    friend void DestroyImmediate(GameObject&);
    friend void DestroyImmediate(Component&);
    friend void DontDestroyOnLoad(GameObject&);

    void RegisterComponent(Component& c);
    void UnregisterComponent(Component& c);
    void QueueStart(Component& c);
    void RunPendingStarts();
    void QueueDestroy(Object& obj, float delay);
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void FlushDestroys(bool all);
    void PerformSceneLoad();
    template <class Fn>
    void ForSystems(Fn fn);

    TimeState m_time;
    bool m_quitRequested = false;
    double m_fixedAccumulator = 0.0;
    std::vector<Component*> m_components;
    bool m_componentsHaveHoles = false;
    std::vector<ObjectId> m_pendingStart;
    struct PendingDestroy {
        ObjectId id;
        float remaining;
    };
    std::vector<PendingDestroy> m_destroyQueue;
    struct SystemEntry {
        EngineSystem* system;
        int order;
    };
    std::vector<SystemEntry> m_systems;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> m_ownedSystems;

    std::unique_ptr<Scene> m_activeScene;
    std::unique_ptr<Scene> m_persistentScene;
    std::string m_pendingSceneLoad;
    bool m_hasPendingSceneLoad = false;
    std::map<std::string, SceneManager::Builder> m_sceneBuilders;
    SceneManager::Loader m_sceneLoader;
    std::vector<std::pair<int, std::function<void(Scene&)>>> m_sceneLoaded;
    int m_nextSceneLoadedId = 1;
};

template <class T>
T& Engine::System() {
    auto key = std::type_index(typeid(T));
    auto it = m_ownedSystems.find(key);
    if (it != m_ownedSystems.end()) return static_cast<T&>(*it->second);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    m_ownedSystems.emplace(key, std::move(owned));
    AddSystem(&ref, T::kOrder);
    return ref;
}

template <class T>
T* Engine::FindSystem() {
    auto it = m_ownedSystems.find(std::type_index(typeid(T)));
    return it == m_ownedSystems.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : Engine::Current().Components()) {
        if (!c || c->IsDestroyPending()) continue;
        if (auto* t = dynamic_cast<T*>(c)) {
            if (includeInactive || c->gameObject().activeInHierarchy()) out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (Component* c : Engine::Current().Components()) {
        if (!c || c->IsDestroyPending()) continue;
        if (auto* t = dynamic_cast<T*>(c)) {
            if (includeInactive || c->gameObject().activeInHierarchy()) return t;
        }
    }
    return nullptr;
}

}  // namespace engine
