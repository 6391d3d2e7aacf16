/*
 * Writes a live object tree as the template JSON that TemplateBuilder reads. The constructor
 * indexes the whole subtree before the first node is written, because a reference field may point
 * to an object that comes later in the walk. WriteNode then goes down the tree, parent before
 * children.
 */
#include "engine/resources/TemplateWriter.h"

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"

#include <set>
#include <typeindex>

namespace engine {

namespace {
// typeid on a reference gives the dynamic type, so the set holds one entry per concrete component
// class and each is logged once.
void WarnUnregisteredOnce(const Component& c, const GameObject& go) {
    static std::set<std::type_index> warned;
    if (warned.insert(std::type_index(typeid(c))).second)
        Log::Warning("Instantiate: " + go.Path() + ": " + ComponentTypeLabel(typeid(c)) +
                     " is not registered, so copies of it are left out");
}
}  // namespace

TemplateWriter::TemplateWriter(const GameObject& root) { m_scope.IndexSubtree(root); }

Json TemplateWriter::Write(const GameObject& root) {
    TemplateWriter writer(root);
    return writer.WriteNode(root);
}

Json TemplateWriter::WriteTransform(const GameObject& go, bool& isRect) const {
    const Transform& t = go.transform();
    Json block{{"position", FieldTraits<Vector3>::Write(t.localPosition(), m_scope)},
               {"rotation", FieldTraits<Quaternion>::Write(t.localRotation(), m_scope)},
               {"scale", FieldTraits<Vector3>::Write(t.localScale(), m_scope)}};
    isRect = false;
    // An exact comparison: a class derived from Transform does not match and goes on to the
    // registry lookup.
    if (typeid(t) == typeid(Transform)) return block;
    const ComponentType* type = ComponentRegistry::Find(t);
    if (type && type->name == "RectTransform") {
        isRect = true;
        // The rect fields share one block with the pose, the layout ApplyRectTransform reads back.
        for (const FieldInfo& f : type->fields) block[f.name] = f.write(t, m_scope);
    } else {
        // The pose is still written for such a type, so the copy gets a plain transform in the
        // same place.
        WarnUnregisteredOnce(t, go);
    }
    return block;
}

Json TemplateWriter::WriteNode(const GameObject& go) const {
    // activeSelf is the object's own flag, so a child under an inactive parent keeps its own
    // setting in the copy.
    Json node{{"name", go.name()}, {"tag", go.tag()}, {"layer", go.layer()}, {"active", go.activeSelf()}};
    bool isRect = false;
    Json pose = WriteTransform(go, isRect);
    node[isRect ? "rectTransform" : "transform"] = std::move(pose);

    Json components = Json::array();
    for (auto& c : go.components()) {
        // The transform is in the component list too but has its own block, and the builder
        // refuses it as a component.
        if (c.get() == &go.transform() || c->IsDestroyPending()) continue;
        const ComponentType* type = ComponentRegistry::Find(*c);
        if (!type) {
            WarnUnregisteredOnce(*c, go);
            continue;
        }
        Json fields = Json::object();
        for (const FieldInfo& f : type->fields) fields[f.name] = f.write(*c, m_scope);
        Json entry{{"type", type->name}, {"fields", std::move(fields)}};
        // Written just when false, since the builder takes a missing key as enabled. Empty
        // component and child lists are left out below in the same way.
        if (!c->enabled()) entry["enabled"] = false;
        components.push_back(std::move(entry));
    }
    if (!components.empty()) node["components"] = std::move(components);

    Json children = Json::array();
    // Children already marked for destruction are skipped with everything below them.
    for (auto& child : go.children())
        if (!child->IsDestroyPending()) children.push_back(WriteNode(*child));
    if (!children.empty()) node["children"] = std::move(children);
    return node;
}

}  // namespace engine
