// What a reference field in a template can name: objects of the tree being built, by path or by build
// index, or (in clones) any live object by id. Writing a live tree uses the same forms backwards.
//
// Reference values in JSON:
//   null                      nothing
//   "Root/box/pos"            path from the template's root object ("" or "." is the root itself);
//                             in a scene file the first name picks one of the file's roots
//   "/Canvas/UIPages"         a scene path, looked up with GameObject::Find once the tree is built
//   {"path": ..., "index": n} the n-th component of the wanted type on that object (default 0)
//   {"node": k, "index": n}   the k-th object of the tree in build order (what clones write)
//   {"id": packed}            a live object outside the tree (what clones write for outside references)
#pragma once

#include "engine/core/GameObject.h"

#include <nlohmann/json.hpp>

#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

using Json = nlohmann::json;

class ReferenceScope {
public:
    // ---- reading: the tree being built ----
    void SetRoots(std::vector<GameObject*> roots, bool pathNamesRoot);
    // Objects in build order; nullptr stands for a node that could not be built, so indices still match.
    void AddNode(GameObject* go) { m_nodes.push_back(go); }
    // The object `ref` names; nullptr with `error` set when it names nothing that exists. A null ref is
    // not an error: the caller checks is_null() first.
    GameObject* FindObject(const Json& ref, std::string& error) const;
    // The live object of an {"id": ...} reference, or nullptr.
    static Object* FindById(const Json& ref);
    static bool IsIdReference(const Json& ref) { return ref.is_object() && ref.contains("id"); }

    // ---- writing: the tree being cloned ----
    void IndexSubtree(const GameObject& root);
    int IndexOf(const GameObject& go) const;
    Json WriteObject(const GameObject* go) const;
    // `ordinal` counts the components of the field's type on the object before this one.
    Json WriteComponent(const Component* c, int ordinal) const;

private:
    GameObject* FindByPath(std::string_view path, std::string& error) const;

    std::vector<GameObject*> m_roots;
    bool m_pathNamesRoot = false;
    std::vector<GameObject*> m_nodes;
    std::unordered_map<const GameObject*, int> m_index;
};

// The registered name of a component type, or a readable C++ name when it has none (for messages).
std::string ComponentTypeLabel(const std::type_info& type);

}  // namespace engine
