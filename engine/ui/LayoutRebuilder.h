// Runs automatic layout every frame, after Update, the coroutines and the tweens (so LateUpdate code such
// as a scroll view sees this frame's sizes) and before the canvases draw. A layout root is the topmost of
// a chain of objects with layout groups; each root is rebuilt whole: across first, then up (wrapped
// labels need their width before they know their height), each axis sizes bottom-up and places top-down.
#pragma once

#include "engine/core/Engine.h"

namespace engine {

class GameObject;
class RectTransform;

class LayoutRebuilder : public EngineSystem {
public:
    // After the tweens (200) in OnAfterUpdate.
    static constexpr int kOrder = 300;

    // Layout components call this when enabled, so a scene with layout gets it without setting up.
    static void EnsureRunning();
    // Lays out the chain that `rt` belongs to now (code that reads sizes right after changing content).
    static void ForceRebuildLayoutImmediate(RectTransform& rt);
    // Lays out every layout root of the loaded scenes.
    static void RebuildAll();

    void OnAfterUpdate() override;

private:
    static GameObject& RootOf(GameObject& go);
    static void Rebuild(GameObject& root);
    static void CalculateInputs(GameObject& go, int axis);
    static void SetLayouts(GameObject& go, int axis);
};

}  // namespace engine
