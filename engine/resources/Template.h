// A parsed object template: the JSON tree Instantiate builds objects from (format in README.md).
// A cheap handle: copies share the parsed document, and a change through AddComponent makes a copy
// first, so the cached template that Resources hands out never changes under other users.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

class Template {
public:
    Template() = default;
    // `path` names it in messages (the resource path, or anything telling for a template made in code).
    Template(std::string path, std::shared_ptr<const Json> root);
    static Template FromJson(Json root, std::string path = "<json>");

    bool IsNull() const { return !m_root; }
    explicit operator bool() const { return m_root != nullptr; }
    const std::string& path() const { return m_path; }
    // The root object; a null value for a missing template.
    const Json& Root() const;
    // The same for every copy of one loaded document; a changed copy gets a new one. The object pool
    // files clones under it.
    uint64_t Id() const { return m_id; }
    // The root object's name, or the last part of the path when it has none.
    std::string Name() const;

    bool HasComponent(std::string_view type) const;
    // Adds a component to the root object of this handle's own copy, e.g. a fitting component that a
    // template loaded for another screen size needs.
    void AddComponent(std::string type, Json fields = Json::object(), bool enabled = true);

private:
    std::string m_path;
    std::shared_ptr<const Json> m_root;
    uint64_t m_id = 0;
};

}  // namespace engine
