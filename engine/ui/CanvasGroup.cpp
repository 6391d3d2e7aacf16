/*
 * Combines the enabled groups from an object upward, multiplying alpha and and-ing the two flags,
 * so two groups at 0.5 give 0.25.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::Apply(Effect& effect) const {
    effect.alpha *= m_alpha;
    effect.interactable = effect.interactable && m_interactable;
    effect.blocksRaycasts = effect.blocksRaycasts && m_blocksRaycasts;
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& go) {
    Effect effect;
    for (const GameObject* g = &go; g; g = g->parent()) {
        bool stop = false;
        for (auto& c : g->components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (!group || !group->enabled() || group->IsDestroyPending()) continue;
            group->Apply(effect);
            // Only noted here, so other groups on the same object still count before the walk
            // ends.
            stop = stop || group->m_ignoreParentGroups;
        }
        if (stop) break;
    }
    return effect;
}

}  // namespace engine
