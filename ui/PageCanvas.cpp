/*
 * Builds the root objects that pages are placed under, giving each canvas the same scaling setup.
 */
#include "ui/PageCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "ui/UICanvasAutoFit.h"

using namespace engine;

Canvas& MakePageCanvas(const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<RectTransform>();
    auto& scaler = go.AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({1080.f, 1920.f});
    go.AddComponent<UICanvasAutoFit>();
    return go.AddComponent<Canvas>();
}

void MakePageCanvasRoots() {
    // Switched off at once, as it serves as a pattern to clone and should not draw itself.
    MakePageCanvas("CanvasPrefab").gameObject().SetActive(false);
    GameObject::Create("UIPages");
}
