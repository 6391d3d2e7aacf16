// Fades and locks a whole subtree: alpha multiplies down the tree, and a group that is not interactable
// or does not block raycasts switches that off for everything below it. A group with ignoreParentGroups
// starts afresh.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
public:
    CanvasGroup() { AddUiRole(kUiCanvasGroup); }
    float alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = Clamp01(a); }
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v) { m_interactable = v; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_blocksRaycasts = v; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { m_ignoreParentGroups = v; }

    // What the enabled groups on `go` and above it add up to.
    struct Effect {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& go);
    // Folds this group into an effect (ignoreParentGroups is the caller's business: it ends the walk up).
    void Apply(Effect& effect) const;

    const char* TypeName() const override { return "CanvasGroup"; }

private:
    float m_alpha = 1.f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine
