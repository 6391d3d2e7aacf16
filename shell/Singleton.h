// The one-instance base of every manager. A manager is a component on a scene object: the instance is
// the one already in the loaded scenes, or else a new object named after the class, kept under the
// persistent root object "Singleton". After the quit notification no manager is handed out (or made),
// because a manager created while everything is being torn down would outlive what it talks to.
//
//   class AudioManager : public Brisko::Singleton<AudioManager> { ... };
//   if (auto* audio = AudioManager::Instance()) ...
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace Brisko {

// What every Singleton<T> shares. (C++ cannot give a class and a class template one name, so the
// non-generic part is SingletonBase.)
class SingletonBase : public engine::Component {
public:
    // Set when the application receives its quit notification; never cleared within a process.
    static inline bool Quitting = false;
    static void OnApplicationQuit() { Quitting = true; }

    // A persistent manager survives scene loads; a scene may clear it per object.
    bool _persistent = true;

    // The class's full name with its namespace, dot-separated: "Brisko.GlobalStatus".
    static std::string ClassName(const std::type_info& type);

protected:
    static void WarnQuitting(const std::string& typeName);
    static void WarnSeveral(const std::string& typeName, size_t count);
    static void LogCreating(const std::string& typeName);
    // The root object "Singleton", created and kept through scene loads when missing.
    static engine::GameObject& Holder();
};

template <class T>
class Singleton : public SingletonBase {
public:
    // The one instance: found in the loaded scenes or created. Null while quitting or with no engine.
    static T* Instance();
    // An instance exists; never creates one.
    static bool NotNull() { return static_cast<bool>(s_instance); }

    // Runs once the object has come to life and was accepted as the instance.
    virtual void OnAwake() {}

    // Managers put their start-up work in OnAwake; this decides whether the object may live.
    void Awake() final;

private:
    static inline engine::Ref<T> s_instance;
    // Recursive: creating the instance runs its Awake, which asks for the instance again.
    static inline std::recursive_mutex s_lock;
};

template <class T>
T* Singleton<T>::Instance() {
    if (Quitting) {
        WarnQuitting(ClassName(typeid(T)));
        return nullptr;
    }
    if (!engine::Engine::TryCurrent()) return nullptr;
    std::lock_guard lock(s_lock);
    if (T* known = s_instance.Get(); known && !known->IsDestroyPending()) return known;

    std::vector<T*> found = engine::FindObjectsOfType<T>();
    if (!found.empty()) {
        if (found.size() > 1) {
            WarnSeveral(ClassName(typeid(T)), found.size());
            for (size_t i = 1; i < found.size(); ++i) engine::Destroy(*found[i]);
        }
        s_instance = found.front();
        return found.front();
    }

    const std::string name = ClassName(typeid(T));
    LogCreating(name);
    engine::GameObject& holder = Holder();
    engine::GameObject& go = engine::GameObject::Create(name);
    T& created = go.AddComponent<T>();
    s_instance = &created;
    go.transform().SetParent(&holder.transform());
    return &created;
}

template <class T>
void Singleton<T>::Awake() {
    if (Instance() != static_cast<T*>(this)) {
        engine::Destroy(*this);
        return;
    }
    // A created manager is still a root here; it moves under the persistent "Singleton" right after.
    // One placed inside another object's tree cannot be kept alone (the engine says so).
    if (_persistent) engine::DontDestroyOnLoad(gameObject());
    OnAwake();
}

}  // namespace Brisko
