/*
 * Lays out the active layout trees again after the update step. RebuildAll finds the root above
 * each usable controller, and Rebuild then handles one axis at a time: sizes are gathered from the
 * children up, then applied from the parents down.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

namespace {

bool Usable(const Component& c) { return c.enabled() && !c.IsDestroyPending(); }

LayoutGroup* GroupOn(const GameObject& go) {
    for (auto& c : go.components()) {
        if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && Usable(*g)) return g;
    }
    return nullptr;
}

int Depth(const GameObject& go) {
    int d = 0;
    for (const GameObject* p = go.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

void LayoutRebuilder::EnsureRunning() {
    if (Engine* e = Engine::TryCurrent()) e->System<LayoutRebuilder>();
}

// Climbs only while the direct parent has a usable group, so an object without one between two
// groups splits them into separate roots.
GameObject& LayoutRebuilder::RootOf(GameObject& go) {
    GameObject* root = &go;
    for (GameObject* p = go.parent(); p && GroupOn(*p); p = p->parent()) root = p;
    return *root;
}

// Children come first because a group adds up what they report, so their values must be current
// before its own are calculated.
void LayoutRebuilder::CalculateInputs(GameObject& go, int axis) {
    if (GroupOn(go)) {
        for (auto& child : go.children()) {
            auto* rt = dynamic_cast<RectTransform*>(&child->transform());
            if (rt && LayoutUtility::TakesPartInLayout(*rt)) CalculateInputs(*child, axis);
        }
    }
    for (auto& c : go.components()) {
        if (auto* e = dynamic_cast<ILayoutElement*>(c.get()); e && Usable(*c)) e->CalculateLayoutInput(axis);
    }
}

void LayoutRebuilder::SetLayouts(GameObject& go, int axis) {
    // The object's own size first (fitters), then what it does to its children (groups).
    std::vector<ILayoutController*> self, children;
    for (auto& c : go.components()) {
        auto* ctl = dynamic_cast<ILayoutController*>(c.get());
        if (!ctl || !Usable(*c)) continue;
        (dynamic_cast<LayoutGroup*>(c.get()) ? children : self).push_back(ctl);
    }
    for (auto* ctl : self) ctl->SetLayout(axis);
    for (auto* ctl : children) ctl->SetLayout(axis);
    // Without a group here the walk stops. Controllers further down have roots of their own, which
    // RebuildAll finds separately.
    if (children.empty()) return;
    for (auto& child : go.children()) {
        auto* rt = dynamic_cast<RectTransform*>(&child->transform());
        if (rt && LayoutUtility::TakesPartInLayout(*rt)) SetLayouts(*child, axis);
    }
}

void LayoutRebuilder::Rebuild(GameObject& root) {
    if (!dynamic_cast<RectTransform*>(&root.transform())) return;
    // Width is applied before height is measured, because a height can depend on the final width,
    // as with wrapped text.
    for (int axis = 0; axis < 2; ++axis) {
        CalculateInputs(root, axis);
        SetLayouts(root, axis);
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rt) { Rebuild(RootOf(rt.gameObject())); }

void LayoutRebuilder::RebuildAll() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    std::vector<std::pair<int, Ref<GameObject>>> roots;
    for (Component* c : engine->Components()) {
        if (!c || !Usable(*c) || !dynamic_cast<ILayoutController*>(c)) continue;
        GameObject& go = c->gameObject();
        if (!go.activeInHierarchy()) continue;
        GameObject& root = RootOf(go);
        Ref<GameObject> ref(root);
        // Several controllers can share a root, such as a group nested directly in another, so a
        // root already listed is not added again and is rebuilt once per pass.
        if (std::none_of(roots.begin(), roots.end(), [&](auto& r) { return r.second == ref; }))
            roots.emplace_back(Depth(root), ref);
    }
    // Outer roots first: they may resize the rectangles that inner ones fill.
    std::stable_sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [depth, ref] : roots) {
        // An earlier rebuild runs other components' layout code, so the reference is resolved only
        // now and a root that no longer resolves is skipped.
        if (GameObject* go = ref.Get()) Rebuild(*go);
    }
}

void LayoutRebuilder::OnAfterUpdate() { RebuildAll(); }

}  // namespace engine
