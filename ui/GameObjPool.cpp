/*
 * Keeps finished objects for reuse, with two maps as its books: m_ObjRef says which template an
 * object came from, and m_ObjCache holds the parked objects by template id. Request writes both
 * and Return reads both, so an object missing from either cannot be parked. The parked lists hold
 * Refs, which may have died meanwhile, so their users check each one.
 */
#include "ui/GameObjPool.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "shell/DebugLog.h"

using namespace engine;

namespace {
uint64_t IdOf(const GameObject& go) { return go.GetInstanceID().Packed(); }
}  // namespace

GameObjPool& GameObjPool::Create(Transform* parent) {
    GameObject& go = GameObject::Create("GameObjPool", parent);
    GameObject& hidden = GameObject::Create("Hidden", &go.transform());
    hidden.SetActive(false);
    GameObjPool& pool = go.AddComponent<GameObjPool>();
    pool.m_hiddenRoot = hidden;
    if (parent) {
        go.transform().SetLocalPosition(Vector3(0.f));
        go.transform().SetLocalScale(Vector3(1.f));
    }
    return pool;
}

GameObjPool& GameObjPool::Shared() {
    if (GameObjPool* pool = _shared.Get()) return *pool;
    GameObjPool& pool = Create();
    _shared = pool;
    return pool;
}

GameObjPool& GameObjPool::UIShared() {
    if (GameObjPool* pool = _uiShared.Get()) return *pool;
    GameObject* canvas = GameObject::Find("/Canvas");
    if (!canvas) DebugLog::LogWarning("no /Canvas for the shared UI pool; it goes to the scene root", "GameObjPool");
    GameObjPool& pool = Create(canvas ? &canvas->transform() : nullptr);
    _uiShared = pool;
    return pool;
}

GameObject* GameObjPool::Request(const std::string& name, Transform* parent) {
    auto it = m_templateCache.find(name);
    // A template found through Resources is not added to m_templateCache.
    Template tpl = it != m_templateCache.end() ? it->second : Resources::Template(name);
    if (!tpl) return nullptr;
    return Request(tpl, parent);
}

GameObject* GameObjPool::Request(const Template& tpl, Transform* parent) {
    if (!tpl) return nullptr;
    // The lookup leaves an empty list for a new template. Return needs that list to exist before
    // it will park anything.
    auto& parked = m_ObjCache[tpl.Id()];
    GameObject* obj = nullptr;
    while (!parked.empty() && !obj) {
        obj = parked.front().Get();
        parked.pop_front();
        if (obj && obj->IsDestroyPending()) obj = nullptr;  // destroyed while parked
    }
    if (!obj) {
        obj = TryInstantiate(tpl, parent);
        if (!obj) return nullptr;
        m_ObjRef[IdOf(*obj)] = tpl.Id();
    } else {
        // With false the local values stay as they were, so only position and rotation need
        // resetting below.
        obj->transform().SetParent(parent, false);
    }
    obj->transform().SetLocalPosition(Vector3(0.f));
    obj->transform().SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
    obj->SetActive(true);
    return obj;
}

void GameObjPool::Return(GameObject& obj) {
    auto ref = m_ObjRef.find(IdOf(obj));
    auto list = ref != m_ObjRef.end() ? m_ObjCache.find(ref->second) : m_ObjCache.end();
    GameObject* hidden = m_hiddenRoot.Get();
    // An object from elsewhere, one handed out before Clear, or a pool without its hidden root all
    // end here.
    if (list == m_ObjCache.end() || !hidden) {
        Destroy(obj);
        return;
    }
    Ref<GameObject> handle(obj);
    for (auto& parked : list->second) {
        // Parked twice, one object would later be handed to two callers.
        if (parked == handle) return;  // already parked
    }
    list->second.push_back(handle);
    obj.transform().SetParent(&hidden->transform(), false);
    obj.SetActive(false);
}

// Holds a Ref, since the object may be destroyed during the wait.
Coroutine GameObjPool::ReturnLater(Ref<GameObject> obj, float delay) {
    co_await Wait::Seconds(delay);
    if (GameObject* go = obj.Get(); go && !go->IsDestroyPending()) Return(*go);
}

void GameObjPool::Return(GameObject& obj, float delay) {
    // Without a positive delay, or with the pool inactive, the object goes back at once.
    if (delay > 0.f && isActiveAndEnabled()) {
        StartCoroutine(ReturnLater(Ref<GameObject>(obj), delay));
        return;
    }
    Return(obj);
}

void GameObjPool::Clear() {
    for (auto& [id, parked] : m_ObjCache) {
        for (auto& ref : parked) {
            if (GameObject* go = ref.Get()) Destroy(*go);
        }
    }
    m_ObjCache.clear();
    m_ObjRef.clear();
    m_templateCache.clear();
}

size_t GameObjPool::ParkedCount(const Template& tpl) const {
    auto it = m_ObjCache.find(tpl.Id());
    if (it == m_ObjCache.end()) return 0;
    size_t n = 0;
    for (auto& ref : it->second) n += ref && !ref->IsDestroyPending();
    return n;
}

void GameObjPool::OnDestroy() {
    // Create can make further pools, so the shared reference is cleared only by the pool it names.
    if (_shared.Get() == this) _shared.Reset();
    if (_uiShared.Get() == this) _uiShared.Reset();
}
