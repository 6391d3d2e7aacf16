// Base of everything attached to a GameObject. The hooks run in the order Awake, OnEnable, Start, then
// every frame FixedUpdate (per physics step), Update, LateUpdate; OnDisable and OnDestroy on the way out.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>

namespace engine {

class GameObject;
class Transform;
class Coroutine;
struct CoroutineHandle;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    // False only between construction and being added to an object.
    bool HasGameObject() const { return m_gameObject != nullptr; }
    Transform& transform() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Coroutines owned by this component (see Coroutine.h, which callers include). They end, without
    // resuming, when the component is destroyed or stops being active and enabled.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    // Lifecycle hooks, public so the engine and tests can name them; game code never calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Name the component registry knows this type by; empty for unregistered types.
    virtual const char* TypeName() const { return ""; }

    bool HasStarted() const { return m_started; }
    // How many times OnDisable has run: coroutines started before a disable end with it.
    uint32_t DeactivationCount() const { return m_deactivations; }

    // What the UI's walk over every object looks for each frame, told by a bit instead of a
    // dynamic_cast per component (each of those types marks itself when made).
    enum UiRole : uint8_t { kUiCanvas = 1, kUiGraphic = 2, kUiCanvasGroup = 4, kUiRectMask = 8 };
    bool HasUiRole(uint8_t role) const { return (m_uiRoles & role) != 0; }

protected:
    void AddUiRole(uint8_t role) { m_uiRoles = static_cast<uint8_t>(m_uiRoles | role); }

private:
    friend class GameObject;
    friend class Engine;

    // Brings the OnEnable/OnDisable state in line with enabled && activeInHierarchy.
    void SyncActivation();

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;       // OnEnable has run and OnDisable has not yet
    uint32_t m_deactivations = 0;
    int m_engineSlot = -1;     // index in the engine's update list
    uint8_t m_uiRoles = 0;
};

}  // namespace engine
