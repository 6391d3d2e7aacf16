/*
 * Builds new object trees from templates and from live objects, both through a TemplateBuilder
 * whose Build call is followed by Finish. A live object is first written out as a template tree.
 * The Try versions may return null; the reference-returning ones replace null with an empty object
 * of the expected clone name under the same parent.
 */
#include "engine/resources/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/resources/TemplateBuilder.h"
#include "engine/resources/TemplateWriter.h"

namespace engine {

namespace {
constexpr const char* kCloneSuffix = "(Clone)";
}

GameObject* TryInstantiate(const Template& original, Transform* parent) {
    if (original.IsNull()) {
        Log::Warning("Instantiate: no template" +
                     (original.path().empty() ? std::string() : " \"" + original.path() + "\""));
        return nullptr;
    }
    TemplateBuilder builder(original.path());
    GameObject* go = builder.Build(original.Root(), parent, original.Name(), kCloneSuffix);
    builder.Finish(false);
    return go;
}

GameObject& Instantiate(const Template& original, Transform* parent) {
    if (GameObject* go = TryInstantiate(original, parent)) return *go;
    return GameObject::Create(original.Name() + kCloneSuffix, parent);
}

GameObject* TryInstantiate(const GameObject& original, Transform* parent) {
    if (original.IsDestroyPending()) {
        Log::Warning("Instantiate: " + original.Path() + " is being destroyed; no copy made");
        return nullptr;
    }
    // The copy goes through the template format, so a clone is exactly what a template of the
    // original would build.
    Json tree = TemplateWriter::Write(original);
    // This label stands where a template's path would go, since a live copy has none.
    TemplateBuilder builder("copy of");
    GameObject* go = builder.Build(tree, parent, original.name(), kCloneSuffix);
    builder.Finish(false);
    return go;
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    if (GameObject* go = TryInstantiate(original, parent)) return *go;
    return GameObject::Create(original.name() + kCloneSuffix, parent);
}

// Counts how many live components of exactly the same type precede the original, then picks the
// one with that number in the copy. With components A, B, A, the second A has n = 1 and maps to
// the copy's second A. Returns null if the original is being destroyed or the copy lacks such a
// component.
Component* detail::CounterpartOf(const Component& original, const GameObject& copy) {
    // Same position among the copied components of the root; unregistered ones were left out of both.
    const GameObject& from = original.gameObject();
    // Transforms are paired directly and skipped in both loops, so they take no part in the
    // counting.
    if (&original == &from.transform()) return &copy.transform();
    size_t n = 0;
    bool found = false;
    for (auto& c : from.components()) {
        if (c.get() == &from.transform() || c->IsDestroyPending()) continue;
        if (c.get() == &original) {
            found = true;
            break;
        }
        const Component& component = *c;
        // typeid compares exact dynamic types, so a class derived from the original's type does
        // not shift the count.
        if (typeid(component) == typeid(original)) ++n;
    }
    if (!found) return nullptr;
    for (auto& c : copy.components()) {
        if (c.get() == &copy.transform()) continue;
        const Component& component = *c;
        if (typeid(component) != typeid(original)) continue;
        if (n-- == 0) return c.get();
    }
    return nullptr;
}

}  // namespace engine
