// Builds scene objects from template JSON. Everything is built inactive; Finish() then reads the
// reference fields (they may name any object of the tree, built before or after them) and only then
// activates the roots, so Awake and OnEnable find every field and reference already set.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ReferenceScope.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TemplateBuilder {
public:
    // `source` names the template in log lines.
    explicit TemplateBuilder(std::string source);

    // Builds one object tree under `parent` (a scene root when null). `node` must outlive Finish().
    // Returns nullptr (and logs) when `node` is not an object.
    GameObject* Build(const Json& node, Transform* parent, std::string_view fallbackName, std::string_view nameSuffix);
    // Reference paths name the root first when there are several roots (scene files).
    void Finish(bool pathsNameRoot);

private:
    struct PendingReference {
        Component* component;
        const ComponentType* type;
        const FieldInfo* field;
        const Json* value;
    };

    void BuildInto(GameObject& go, const Json& node, int depth);
    void ApplyTransform(GameObject& go, const Json& node);
    void ApplyRectTransform(GameObject& go, const Json& block);
    void ApplyPose(GameObject& go, const Json& block, const char* blockName);
    void AddComponents(GameObject& go, const Json& list);
    // Reads the registered fields present in `fields`; references wait for Finish().
    void ApplyFields(Component& c, const ComponentType& type, const Json& fields, const char* what,
                     std::initializer_list<std::string_view> otherKeys = {});
    void Warn(const GameObject* go, const std::string& text) const;

    template <class V>
    bool ReadKey(const GameObject& go, const Json& node, const char* key, V& out);

    std::string m_source;
    ReferenceScope m_scope;
    std::vector<GameObject*> m_roots;
    std::vector<bool> m_rootActive;
    std::vector<PendingReference> m_pending;
};

}  // namespace engine
