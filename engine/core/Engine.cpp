/*
 * Runs the game frame by frame and decides when hooks fire and when objects are freed. Tick
 * advances the clock, runs the owed fixed steps, then the Update and LateUpdate passes with system
 * phases between them. Destroys, scene loads and compaction wait until those passes are over.
 * Starts and destroys are queued as ids, so an entry whose object has gone resolves to null. The
 * Time accessors read the current engine's state.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
Engine* g_current = nullptr;
TimeState g_detachedTime;  // lets pure code read Time without a running engine

TimeState& CurrentTime() { return g_current ? g_current->time() : g_detachedTime; }
}  // namespace

// ---- Time ----
float Time::deltaTime() { return CurrentTime().deltaTime; }
float Time::unscaledDeltaTime() { return CurrentTime().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return CurrentTime().fixedDeltaTime; }
float Time::timeScale() { return CurrentTime().timeScale; }
void Time::SetTimeScale(float scale) { CurrentTime().timeScale = scale < 0.f ? 0.f : scale; }
float Time::time() { return CurrentTime().time; }
float Time::unscaledTime() { return CurrentTime().unscaledTime; }
double Time::realtimeSinceStartup() { return CurrentTime().realtimeSinceStartup; }
long long Time::frameCount() { return CurrentTime().frameCount; }
int Time::targetFrameRate() { return CurrentTime().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { CurrentTime().targetFrameRate = fps; }
TimeState& Time::State() { return CurrentTime(); }

// ---- Engine ----
Engine::Engine() {
    if (g_current) Log::Warning("Engine: a second engine replaces the current one");
    g_current = this;
    m_activeScene = std::make_unique<Scene>("Untitled");
    m_persistentScene = std::make_unique<Scene>("DontDestroyOnLoad");
}

// Exit hooks run in Clear while the systems and Engine::Current() still work, and the raw pointers
// in m_systems go before the instances they point at. A replaced engine leaves g_current to the
// newer one.
Engine::~Engine() {
    Clear();
    m_systems.clear();
    m_ownedSystems.clear();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("Engine::Current() called with no engine running");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

void Engine::Clear() {
    // Run the exit hooks of everything, then free it.
    for (Scene* scene : LoadedScenes()) {
        while (!scene->m_roots.empty()) DestroyObjectNow(*scene->m_roots.back());
    }
    m_destroyQueue.clear();
    m_pendingStart.clear();
    m_components.erase(std::remove(m_components.begin(), m_components.end(), nullptr), m_components.end());
}

std::vector<Scene*> Engine::LoadedScenes() { return {m_activeScene.get(), m_persistentScene.get()}; }

// Adding a system again moves it. Equal orders keep the order of adding: a new 20 goes between 20
// and 30. Only the pointer is kept, so remove a system before freeing it.
void Engine::AddSystem(EngineSystem* system, int order) {
    RemoveSystem(system);
    auto it = std::upper_bound(m_systems.begin(), m_systems.end(), order,
                               [](int o, const SystemEntry& e) { return o < e.order; });
    m_systems.insert(it, {system, order});
}

void Engine::RemoveSystem(EngineSystem* system) {
    m_systems.erase(std::remove_if(m_systems.begin(), m_systems.end(),
                                   [system](const SystemEntry& e) { return e.system == system; }),
                    m_systems.end());
}

// The copy is what gets walked, so a system removed during a phase may still receive that phase's
// call and must stay alive until it ends.
template <class Fn>
void Engine::ForSystems(Fn fn) {
    auto snapshot = m_systems;  // a system may add or remove systems while it runs
    for (auto& e : snapshot) fn(*e.system);
}

void Engine::RegisterComponent(Component& c) {
    c.m_engineSlot = static_cast<int>(m_components.size());
    m_components.push_back(&c);
}

// Leaves a null instead of erasing, so the index loops in Tick neither skip nor repeat a
// component. A second call does nothing, as the slot is then -1.
void Engine::UnregisterComponent(Component& c) {
    if (c.m_engineSlot >= 0 && c.m_engineSlot < static_cast<int>(m_components.size()) &&
        m_components[static_cast<size_t>(c.m_engineSlot)] == &c) {
        m_components[static_cast<size_t>(c.m_engineSlot)] = nullptr;
        m_componentsHaveHoles = true;
    }
    c.m_engineSlot = -1;
}

void Engine::QueueStart(Component& c) { m_pendingStart.push_back(c.GetInstanceID()); }

// Entries are ids, so a component freed before its turn resolves to null and is skipped. One that
// is inactive at its turn is dropped from the list and needs another QueueStart.
void Engine::RunPendingStarts() {
    // Start may add components that want a Start of their own: loop until the list settles.
    while (!m_pendingStart.empty()) {
        auto pending = std::move(m_pendingStart);
        m_pendingStart.clear();
        for (ObjectId id : pending) {
            auto* c = static_cast<Component*>(ObjectRegistry::Resolve(id));
            if (!c || c->m_started || !c->isActiveAndEnabled()) continue;
            // Set before the call, so a repeated entry or a nested run can't start the component
            // twice.
            c->m_started = true;
            c->Start();
        }
    }
}

void Engine::Tick(float unscaledDeltaTime) {
    TimeState& t = m_time;
    if (unscaledDeltaTime < 0.f) unscaledDeltaTime = 0.f;
    t.unscaledDeltaTime = unscaledDeltaTime;
    t.unscaledTime += unscaledDeltaTime;
    t.realtimeSinceStartup += unscaledDeltaTime;
    // The cap applies before the scale and to scaled time only: with a maximum of 0.1 and a scale
    // of 2, a 0.5 s stall gives 0.2 s of scaled time but 0.5 s of unscaled time.
    float scaled = std::min(unscaledDeltaTime, t.maximumDeltaTime) * t.timeScale;

    ForSystems([](EngineSystem& s) { s.OnFrameBegin(); });

    // Fixed steps: as many as the scaled time owes, but never more than a few per frame, so a stall
    // can't spiral into ever longer frames.
    m_fixedAccumulator += scaled;
    int steps = 0;
    const double fixed = t.fixedDeltaTime;
    // The small tolerance lets a step run when rounding leaves the sum just short of it. With a
    // step of 0.02 and 0.05 owed, two steps run and 0.01 carries over to the next frame.
    while (m_fixedAccumulator + 1e-7 >= fixed && steps < t.maxFixedStepsPerFrame) {
        m_fixedAccumulator -= fixed;
        ++steps;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        ++t.fixedStepCount;
        RunPendingStarts();
        ForSystems([](EngineSystem& s) { s.OnFixedStepBegin(); });
        // The count is taken before the loop, so components added by a hook wait for a later pass,
        // and indexing survives the vector growing underneath it.
        size_t n = m_components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_components[i];
            if (c && c->m_live && c->m_started && !c->IsDestroyPending()) c->FixedUpdate();
        }
        ForSystems([](EngineSystem& s) { s.OnFixedStep(); });
        t.inFixedStep = false;
    }
    // At the step limit, a backlog of more than one step is dropped instead of being caught up
    // over later frames.
    if (steps == t.maxFixedStepsPerFrame && m_fixedAccumulator > fixed) m_fixedAccumulator = 0.0;

    t.deltaTime = scaled;
    t.time += scaled;

    RunPendingStarts();
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && c->m_live && c->m_started && !c->IsDestroyPending()) c->Update();
    }
    ForSystems([](EngineSystem& s) { s.OnAfterUpdate(); });
    n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && c->m_live && c->m_started && !c->IsDestroyPending()) c->LateUpdate();
    }
    ForSystems([](EngineSystem& s) { s.OnAfterLateUpdate(); });

    FlushDestroys(false);
    if (m_hasPendingSceneLoad) PerformSceneLoad();

    // Order is kept and slots are renumbered, which UnregisterComponent relies on: from A, null,
    // B, the slot of B goes from 2 to 1.
    if (m_componentsHaveHoles) {
        m_components.erase(std::remove(m_components.begin(), m_components.end(), nullptr), m_components.end());
        for (size_t i = 0; i < m_components.size(); ++i) m_components[i]->m_engineSlot = static_cast<int>(i);
        m_componentsHaveHoles = false;
    }
    ForSystems([](EngineSystem& s) { s.OnFrameEnd(); });
    ++t.frameCount;
}

// An object already marked is ignored. A delayed one isn't marked, so it may be queued several
// times; the first entry to fall due destroys it and the rest resolve to null.
void Engine::QueueDestroy(Object& obj, float delay) {
    if (obj.m_destroyPending) return;
    if (delay <= 0.f) {
        // Marked now so lookups skip it for the rest of the frame.
        obj.m_destroyPending = true;
        if (auto* go = dynamic_cast<GameObject*>(&obj)) {
            std::vector<GameObject*> subtree;
            go->CollectSubtree(subtree);
            for (auto* g : subtree) {
                g->m_destroyPending = true;
                for (auto& c : g->m_components) c->m_destroyPending = true;
            }
        }
    }
    m_destroyQueue.push_back({obj.GetInstanceID(), delay});
}

// A delay of 0.05 with frames of 0.02 leaves 0.03, then 0.01, then runs out at the third flush,
// counting the frame of the request. At a time scale of 0 delayed entries wait.
void Engine::FlushDestroys(bool all) {
    // Delayed entries count down in scaled time and go in the frame their time runs out, in the order
    // they were asked for.
    std::vector<ObjectId> due;
    std::vector<PendingDestroy> keep;
    for (auto& p : m_destroyQueue) {
        if (!all && p.remaining > 0.f) {
            p.remaining -= m_time.deltaTime;
            if (p.remaining > 1e-6f) {
                keep.push_back(p);
                continue;
            }
        }
        due.push_back(p.id);
    }
    // Stored before anything is destroyed, so a Destroy call from an exit hook waits for the next
    // flush.
    m_destroyQueue = std::move(keep);
    for (ObjectId id : due) {
        Object* o = ObjectRegistry::Resolve(id);
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) DestroyObjectNow(*go);
        else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(*c);
    }
}

// m_live drops before OnDisable, so a nested destroy can't run that hook again. Either hook may
// free the component, hence the lookup by id after each one before c is touched again.
void Engine::DestroyComponentNow(Component& c) {
    ObjectId id = c.GetInstanceID();
    c.m_destroyPending = true;
    if (c.m_live) {
        c.m_live = false;
        ++c.m_deactivations;
        c.OnDisable();
    }
    if (!ObjectRegistry::Resolve(id)) return;
    if (c.m_awoken) c.OnDestroy();
    if (!ObjectRegistry::Resolve(id)) return;
    UnregisterComponent(c);
    GameObject* go = c.m_gameObject;
    auto& list = go->m_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            list.erase(it);  // frees it
            break;
        }
    }
}

// Works from ids because a hook may free components or the root itself. The collected components
// unregister before the object is detached and freed, so their slots are null by the time the
// memory goes.
void Engine::DestroyObjectNow(GameObject& root) {
    ObjectId rootId = root.GetInstanceID();
    std::vector<GameObject*> subtree;
    root.CollectSubtree(subtree);
    std::vector<ObjectId> comps;
    for (auto* g : subtree) {
        g->m_destroyPending = true;
        for (auto& c : g->m_components) {
            c->m_destroyPending = true;
            comps.push_back(c->GetInstanceID());
        }
    }
    // OnDisable for everything first, then OnDestroy, as a whole subtree leaves at once.
    for (ObjectId id : comps) {
        auto* c = static_cast<Component*>(ObjectRegistry::Resolve(id));
        if (c && c->m_live) {
            c->m_live = false;
            ++c->m_deactivations;
            c->OnDisable();
        }
    }
    for (ObjectId id : comps) {
        auto* c = static_cast<Component*>(ObjectRegistry::Resolve(id));
        if (c && c->m_awoken) c->OnDestroy();
    }
    for (ObjectId id : comps) {
        if (auto* c = static_cast<Component*>(ObjectRegistry::Resolve(id))) UnregisterComponent(*c);
    }
    auto* go = static_cast<GameObject*>(ObjectRegistry::Resolve(rootId));
    if (!go) return;
    std::unique_ptr<GameObject> owned = go->Detach();
    owned.reset();
}

// The name and flag are taken first, so a load requested by a hook or builder stays pending. A
// registered builder wins over the loader, and the callbacks run even when neither built anything.
void Engine::PerformSceneLoad() {
    std::string name = std::move(m_pendingSceneLoad);
    m_hasPendingSceneLoad = false;
    // Tear the old scene down whole (its objects get their exit hooks), then build the new one.
    while (!m_activeScene->m_roots.empty()) DestroyObjectNow(*m_activeScene->m_roots.back());
    m_activeScene = std::make_unique<Scene>(name);
    auto it = m_sceneBuilders.find(name);
    bool built = false;
    if (it != m_sceneBuilders.end()) {
        it->second(*m_activeScene);
        built = true;
    } else if (m_sceneLoader) {
        built = m_sceneLoader(name, *m_activeScene);
    }
    if (!built) Log::Error("SceneManager: no scene named \"" + name + "\"; the scene stays empty");
    else Log::Info("SceneManager: scene \"" + name + "\" loaded");
    auto callbacks = m_sceneLoaded;
    for (auto& cb : callbacks) cb.second(*m_activeScene);
}

}  // namespace engine
