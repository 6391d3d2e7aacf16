/*
 * Turns template JSON into scene objects in two phases. Build creates an inactive root and walks
 * down from it, setting tag, layer, pose, components and plain fields, while reference fields are
 * queued in m_pending. Finish reads the queue once all objects exist and then gives the roots
 * their wanted active state. Objects enter m_scope parent first and in file order, and that order
 * is what node indices count by. Bad values are logged and left out while the rest of the tree is
 * still built.
 */
#include "engine/resources/TemplateBuilder.h"

#include "engine/core/Log.h"
#include "engine/resources/RectTransformValues.h"

namespace engine {

namespace {
// Deeper than any real layout; stops a hostile file from exhausting the stack.
constexpr int kMaxDepth = 200;

// Shared by all builders, so the missing type is logged once per run and not once per rect.
bool g_warnedNoRectTransform = false;
}  // namespace

TemplateBuilder::TemplateBuilder(std::string source) : m_source(std::move(source)) { RegisterResourcesComponents(); }

// Source "ui/menu" and an object at "Root/box" give "Instantiate: ui/menu Root/box: ...". An empty
// source drops the space as well.
void TemplateBuilder::Warn(const GameObject* go, const std::string& text) const {
    std::string where = m_source;
    if (go) where += (where.empty() ? "" : " ") + go->Path();
    Log::Warning("Instantiate: " + where + ": " + text);
}

// True means a value was read. A missing key and a bad value both give false, but just the bad one
// is logged, so callers put the default into `out` beforehand.
template <class V>
bool TemplateBuilder::ReadKey(const GameObject& go, const Json& node, const char* key, V& out) {
    auto it = node.find(key);
    if (it == node.end()) return false;
    std::string error;
    if (FieldTraits<V>::Read(*it, out, m_scope, error)) return true;
    Warn(&go, std::string("\"") + key + "\": " + error);
    return false;
}

// A root that is not an object returns before anything is recorded. Otherwise m_roots and
// m_rootActive grow by one each, which lets Finish pair them by position.
GameObject* TemplateBuilder::Build(const Json& node, Transform* parent, std::string_view fallbackName,
                                   std::string_view nameSuffix) {
    if (!node.is_object()) {
        Log::Warning("Instantiate: " + m_source + ": an object template must be a JSON object");
        return nullptr;
    }
    std::string name(fallbackName);
    if (auto it = node.find("name"); it != node.end() && it->is_string()) name = it->get<std::string>();
    GameObject& root = GameObject::Create(name + std::string(nameSuffix), parent);
    // Inactive until Finish(): no hook may run on a half-built tree.
    root.SetActive(false);
    m_roots.push_back(&root);
    bool active = true;
    ReadKey(root, node, "active", active);
    // Stores the wanted state instead of applying it, since the root has to stay inactive until
    // Finish.
    m_rootActive.push_back(active);
    // Registered before its children, so the first root has index 0 and its first child index 1.
    m_scope.AddNode(&root);
    BuildInto(root, node, 0);
    return &root;
}

void TemplateBuilder::BuildInto(GameObject& go, const Json& node, int depth) {
    std::string tag;
    if (ReadKey(go, node, "tag", tag)) go.SetTag(std::move(tag));
    int layer = 0;
    if (ReadKey(go, node, "layer", layer)) go.SetLayer(layer);
    // The code that creates roots and children falls back silently when the name is no string;
    // this one warning covers both.
    if (auto it = node.find("name"); it != node.end() && !it->is_string()) Warn(&go, "\"name\" must be a string");

    // Before the components, because a rectTransform block replaces the object's Transform and
    // what is added later should meet the final one.
    ApplyTransform(go, node);
    if (auto it = node.find("components"); it != node.end()) AddComponents(go, *it);

    auto children = node.find("children");
    if (children == node.end()) return;
    if (!children->is_array()) {
        Warn(&go, "\"children\" must be an array");
        return;
    }
    for (const Json& child : *children) {
        // The root has depth 0, so a child of an object at depth 199 is refused and a tree can be
        // 200 levels deep.
        if (!child.is_object() || depth + 1 >= kMaxDepth) {
            Warn(&go, depth + 1 >= kMaxDepth ? "objects nest too deep; the rest is left out"
                                             : "a child must be a JSON object");
            // The empty slot keeps later indices right: under a root at 0 with children [A, 5, B],
            // where A has no children, A is 1, the bad entry 2 and B 3.
            m_scope.AddNode(nullptr);
            continue;
        }
        std::string name = "GameObject";
        if (auto it = child.find("name"); it != child.end() && it->is_string()) name = it->get<std::string>();
        GameObject& c = GameObject::Create(name, &go.transform());
        bool active = true;
        // A child can take its own flag at once, because the inactive root above it holds the
        // whole tree back until Finish.
        if (ReadKey(c, child, "active", active)) c.SetActive(active);
        m_scope.AddNode(&c);
        BuildInto(c, child, depth + 1);
    }
}

// Shared by both kinds of transform block. The three keys are independent: a missing or unreadable
// one leaves that part of the pose as it was.
void TemplateBuilder::ApplyPose(GameObject& go, const Json& block, const char* blockName) {
    Transform& t = go.transform();
    std::string error;
    if (auto it = block.find("position"); it != block.end()) {
        Vector3 p = t.localPosition();
        if (FieldTraits<Vector3>::Read(*it, p, m_scope, error)) t.SetLocalPosition(p);
        else Warn(&go, std::string(blockName) + ".position: " + error);
    }
    if (auto it = block.find("rotation"); it != block.end()) {
        Quaternion q = t.localRotation();
        if (FieldTraits<Quaternion>::Read(*it, q, m_scope, error)) t.SetLocalRotation(q);
        else Warn(&go, std::string(blockName) + ".rotation: " + error);
    }
    if (auto it = block.find("scale"); it != block.end()) {
        Vector3 s = t.localScale();
        // A bare number is accepted as shorthand for one scale factor; it must be tested before
        // the Vector3 reader gets the value.
        if (it->is_number()) t.SetLocalScale(Vector3(it->get<float>()));
        else if (FieldTraits<Vector3>::Read(*it, s, m_scope, error)) t.SetLocalScale(s);
        else Warn(&go, std::string(blockName) + ".scale: " + error);
    }
}

void TemplateBuilder::ApplyTransform(GameObject& go, const Json& node) {
    auto plain = node.find("transform");
    auto rect = node.find("rectTransform");
    if (plain != node.end() && rect != node.end())
        Warn(&go, "both \"transform\" and \"rectTransform\"; the rectTransform wins");
    if (rect != node.end()) {
        if (rect->is_object()) ApplyRectTransform(go, *rect);
        else Warn(&go, "\"rectTransform\" must be an object");
        // Returns even when the block was no object, so a plain transform beside it is not used as
        // a fallback.
        return;
    }
    if (plain == node.end()) return;
    if (!plain->is_object()) {
        Warn(&go, "\"transform\" must be an object");
        return;
    }
    ApplyPose(go, *plain, "transform");
    // ApplyPose looks up just the keys it knows, so misspelled ones have to be caught here.
    for (auto& [key, value] : plain->items()) {
        if (key != "position" && key != "rotation" && key != "scale") Warn(&go, "transform has no \"" + key + "\"");
    }
}

void TemplateBuilder::ApplyRectTransform(GameObject& go, const Json& block) {
    // The pose first, on the plain transform; the RectTransform that replaces it takes the pose over.
    ApplyPose(go, block, "rectTransform");
    const ComponentType* type = ComponentRegistry::Find("RectTransform");
    // The registered RectTransform takes the fields directly. Otherwise the else path below stores
    // them on a RectTransformValues component, so the numbers in the file are not lost.
    if (type) {
        Component& rt = go.AddComponentInstance(type->create());
        // The pose keys sit in the same block and were applied above; naming them here stops
        // ApplyFields from reporting them as unknown.
        ApplyFields(rt, *type, block, "rectTransform", {"position", "rotation", "scale"});
        return;
    }
    if (!g_warnedNoRectTransform) {
        g_warnedNoRectTransform = true;
        Log::Warning("Instantiate: no RectTransform type is registered; rect values are kept on RectTransformValues");
    }
    const ComponentType* values = ComponentRegistry::Find<RectTransformValues>();
    Component& c = go.AddComponentInstance(values->create());
    ApplyFields(c, *values, block, "rectTransform", {"position", "rotation", "scale"});
}

// Each entry stands alone: a bad one is logged and skipped, and the loop goes on with the next.
void TemplateBuilder::AddComponents(GameObject& go, const Json& list) {
    if (!list.is_array()) {
        Warn(&go, "\"components\" must be an array");
        return;
    }
    for (const Json& entry : list) {
        // The order of the tests matters, as the const operator[] requires that the key exists.
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Warn(&go, "a component needs a \"type\" name: " + entry.dump());
            continue;
        }
        const std::string& typeName = entry["type"].get_ref<const std::string&>();
        if (typeName == "Transform" || typeName == "RectTransform") {
            Warn(&go, typeName + " is set by the \"transform\" or \"rectTransform\" block, not as a component");
            continue;
        }
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) {
            Warn(&go, "unknown component type \"" + typeName + "\"; left out");
            continue;
        }
        std::unique_ptr<Component> owned = type->create();
        bool enabled = true;
        // Set before the component is attached, so it joins the object already in the wanted
        // state.
        if (ReadKey(go, entry, "enabled", enabled)) owned->SetEnabled(enabled);
        // `owned` is empty after this; the returned reference is the way to reach the component.
        Component& c = go.AddComponentInstance(std::move(owned));
        auto fields = entry.find("fields");
        // Without "fields" the component keeps the values create() gave it. It also stays on the
        // object when "fields" turns out malformed below.
        if (fields == entry.end()) continue;
        if (!fields->is_object()) {
            Warn(&go, typeName + ": \"fields\" must be an object");
            continue;
        }
        ApplyFields(c, *type, *fields, typeName.c_str());
    }
}

void TemplateBuilder::ApplyFields(Component& c, const ComponentType& type, const Json& fields, const char* what,
                                  std::initializer_list<std::string_view> otherKeys) {
    // In registration order: a setter may depend on one set before it.
    for (const FieldInfo& f : type.fields) {
        auto it = fields.find(f.name);
        if (it == fields.end()) continue;
        if (f.reference) {
            // Holds bare pointers to the component, its registered type and field, and the value
            // inside the template JSON, so all of them must stay in place until Finish has read
            // the queue.
            m_pending.push_back({&c, &type, &f, &*it});
            continue;
        }
        std::string error;
        if (!f.read(c, *it, m_scope, error)) Warn(&c.gameObject(), std::string(what) + "." + f.name + ": " + error);
    }
    // The loop above asks for registered names and would miss a misspelled key, so this one goes
    // through the keys of the JSON instead.
    for (auto& [key, value] : fields.items()) {
        bool known = type.FindField(key) != nullptr;
        for (std::string_view k : otherKeys) known = known || k == key;
        if (!known) Warn(&c.gameObject(), std::string(what) + " has no field \"" + key + "\"");
    }
}

void TemplateBuilder::Finish(bool pathsNameRoot) {
    // Must precede the reads below, because path references are looked up from these roots.
    m_scope.SetRoots(m_roots, pathsNameRoot);
    for (const PendingReference& p : m_pending) {
        std::string error;
        if (!p.field->read(*p.component, *p.value, m_scope, error))
            Warn(&p.component->gameObject(), p.type->name + "." + p.field->name + ": " + error);
    }
    // The queue is used up; its pointers into the JSON need not be valid any longer.
    m_pending.clear();
    // Awake of an earlier root may destroy a later one: hold them weakly while hooks run.
    std::vector<Ref<GameObject>> roots(m_roots.begin(), m_roots.end());
    for (size_t i = 0; i < roots.size(); ++i) {
        // A root that a hook has destroyed, or marked for destruction, is passed over. The others
        // get their state in build order, and a root whose template says "active": false stays
        // inactive.
        if (GameObject* go = roots[i].Get(); go && !go->IsDestroyPending()) go->SetActive(m_rootActive[i]);
    }
}

}  // namespace engine
