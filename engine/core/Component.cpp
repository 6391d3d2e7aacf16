/*
 * Drives a component's lifecycle hooks and passes its coroutines to the scheduler. SyncActivation
 * compares the wanted state with m_live and runs a hook only when they differ, so it can be called
 * repeatedly.
 */
#include "engine/core/Component.h"

#include "engine/core/Coroutine.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return m_gameObject->transform(); }

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && !IsDestroyPending() && m_gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    SyncActivation();
}

void Component::SyncActivation() {
    if (!m_gameObject) return;
    bool active = m_gameObject->activeInHierarchy() && !IsDestroyPending();
    if (active && !m_awoken) {
        // Set before the call, because Awake may call SetEnabled and so re-enter SyncActivation,
        // which must not run Awake again.
        m_awoken = true;
        Awake();
        // Awake may have deactivated the object or disabled us.
        active = m_gameObject->activeInHierarchy() && !IsDestroyPending();
    }
    bool shouldBeLive = active && m_enabled;
    if (shouldBeLive == m_live) return;
    // Also set before the hooks, so a nested call from OnEnable or OnDisable compares against the
    // new state.
    m_live = shouldBeLive;
    if (shouldBeLive) {
        OnEnable();
        // Start is queued, not run here, and only while the component has not started yet.
        if (!m_started) Engine::Current().QueueStart(*this);
    } else {
        ++m_deactivations;
        OnDisable();
    }
}

CoroutineHandle Component::StartCoroutine(Coroutine coroutine) {
    if (!isActiveAndEnabled()) {
        std::string name = m_gameObject ? m_gameObject->name() : std::string("(not attached)");
        Log::Error("StartCoroutine: \"" + name +
                   "\" is inactive or this component is disabled, so the coroutine does not start; start it from "
                   "OnEnable or after activating the object");
        return {};
    }
    return Engine::Current().System<CoroutineScheduler>().Start(*this, std::move(coroutine));
}

void Component::StopCoroutine(const CoroutineHandle& handle) {
    // Uses FindSystem, not System as StartCoroutine does: with no scheduler there is nothing to
    // stop.
    if (auto* scheduler = Engine::Current().FindSystem<CoroutineScheduler>()) scheduler->Stop(*this, handle);
}

void Component::StopAllCoroutines() {
    if (auto* scheduler = Engine::Current().FindSystem<CoroutineScheduler>()) scheduler->StopAll(*this);
}

}  // namespace engine
