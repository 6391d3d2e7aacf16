/*
 * Pairs a shared, read-only JSON document with an id that tells documents apart. Editing swaps in
 * a changed copy and a new id, so other handles keep what they had.
 */
#include "engine/resources/Template.h"

namespace engine {

namespace {
// Starts at 1 because 0 is the Id of a null template.
uint64_t NextTemplateId() {
    static uint64_t next = 1;
    return next++;
}
const Json& NullJson() {
    static const Json null;
    return null;
}
}  // namespace

// m_id tests m_root, not the moved-from parameter; this relies on m_root being declared before
// m_id.
Template::Template(std::string path, std::shared_ptr<const Json> root)
    : m_path(std::move(path)), m_root(std::move(root)), m_id(m_root ? NextTemplateId() : 0) {}

Template Template::FromJson(Json root, std::string path) {
    return Template(std::move(path), std::make_shared<const Json>(std::move(root)));
}

const Json& Template::Root() const { return m_root ? *m_root : NullJson(); }

std::string Template::Name() const {
    const Json& root = Root();
    if (root.is_object()) {
        auto it = root.find("name");
        if (it != root.end() && it->is_string()) return it->get<std::string>();
    }
    size_t slash = m_path.rfind('/');
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

bool Template::HasComponent(std::string_view type) const {
    const Json& root = Root();
    if (!root.is_object()) return false;
    auto list = root.find("components");
    if (list == root.end() || !list->is_array()) return false;
    for (auto& c : *list) {
        // contains() has to come first: the const operator[] requires that the key exists.
        if (c.is_object() && c.contains("type") && c["type"].is_string() && c["type"].get_ref<const std::string&>() == type)
            return true;
    }
    return false;
}

// Does nothing on a null template or one whose root is not an object. A "components" value that is
// not an array is replaced by a new list.
void Template::AddComponent(std::string type, Json fields, bool enabled) {
    if (!m_root || !m_root->is_object()) return;
    auto copy = std::make_shared<Json>(*m_root);
    Json& list = (*copy)["components"];
    if (!list.is_array()) list = Json::array();
    Json entry{{"type", std::move(type)}, {"fields", std::move(fields)}};
    if (!enabled) entry["enabled"] = false;
    list.push_back(std::move(entry));
    m_root = std::move(copy);
    // Without a new Id the pool would file clones of the changed template with those of the old
    // one.
    m_id = NextTemplateId();
}

}  // namespace engine
