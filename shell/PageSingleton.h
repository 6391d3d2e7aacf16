// The second singleton kind: an instance found in the scene, or made from a stored object template, or
// else a plain object with the component. What it makes lives under the persistent root object "Single".
// Once destroyed through DestroyInstance it is gone for the rest of the process: a late caller (a
// dialog closing while the game shuts down) gets null instead of a fresh, empty hub.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "shell/Singleton.h"

#include <string>
#include <string_view>

namespace Brisko {

class PageSingletonBase : public engine::Component {
protected:
    // The root object "Single", created and kept through scene loads when missing.
    static engine::GameObject& Holder();
    // The object made from `templatePath` under "Single"; null when it is missing or cannot be built.
    static engine::GameObject* MakeFromTemplate(std::string_view templatePath);
    static void WarnNoComponent(std::string_view templatePath, const std::string& typeName);
};

template <class T>
class PageSingleton : public PageSingletonBase {
public:
    // The instance, found or made; `templatePath` names the object template to make it from (empty:
    // a plain object). Null after DestroyInstance, and with no engine running.
    static T* GetInstance(std::string_view templatePath = {});
    static bool NotNull() { return static_cast<bool>(s_instance); }
    // Destroys the instance's object; GetInstance returns null from then on.
    static void DestroyInstance();
    static bool IsDestroyed() { return s_destroyed; }

private:
    static inline engine::Ref<T> s_instance;
    static inline bool s_destroyed = false;
};

template <class T>
T* PageSingleton<T>::GetInstance(std::string_view templatePath) {
    if (s_destroyed || !engine::Engine::TryCurrent()) return nullptr;
    if (T* known = s_instance.Get(); known && !known->IsDestroyPending()) return known;
    if (T* found = engine::FindObjectOfType<T>()) {
        s_instance = found;
        return found;
    }
    engine::GameObject* go = templatePath.empty() ? nullptr : MakeFromTemplate(templatePath);
    T* made = go ? go->GetComponent<T>() : nullptr;
    if (!made) {
        // No template, or one without the component: the plain object is what remains.
        if (go) {
            WarnNoComponent(templatePath, SingletonBase::ClassName(typeid(T)));
            engine::Destroy(*go);
        }
        go = &engine::GameObject::Create(SingletonBase::ClassName(typeid(T)));
        go->transform().SetParent(&Holder().transform());
        made = &go->AddComponent<T>();
    }
    s_instance = made;
    return made;
}

template <class T>
void PageSingleton<T>::DestroyInstance() {
    s_destroyed = true;
    if (T* instance = s_instance.Get()) engine::Destroy(instance->gameObject());
    s_instance.Reset();
}

}  // namespace Brisko
