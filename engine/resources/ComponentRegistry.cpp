/*
 * Keeps one process-wide catalogue of component types, found by name or by C++ type. The type
 * table holds only names, so a lookup by type goes on through the name table, and registering or
 * removing a type has to keep the two in step. Inherited fields are copied from the base's entry
 * while a derived type is being put together, so bases must be registered first. Nothing here
 * locks, so changes must not overlap other calls from another thread.
 */
#include "engine/resources/ComponentRegistry.h"

#include "engine/core/Log.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace engine {

namespace {
struct Tables {
    // std::less<> lets find take a string_view without building a string. Map nodes stay put, so a
    // pointer from Find survives other registrations, until its own entry is removed.
    std::map<std::string, ComponentType, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> nameByType;
};
Tables& TheTables() {
    static Tables t;
    return t;
}
}  // namespace

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

void ComponentRegistry::AppendField(std::vector<FieldInfo>& fields, FieldInfo field) {
    // A derived type may restate a base field; the later statement wins, in the base's place.
    for (auto& f : fields) {
        if (f.name == field.name) {
            f = std::move(field);
            return;
        }
    }
    fields.push_back(std::move(field));
}

void ComponentRegistry::AppendInherited(std::vector<FieldInfo>& fields, const std::type_info& base,
                                        const std::string& name) {
    const ComponentType* b = Find(std::type_index(base));
    if (!b) {
        Log::Warning("ComponentRegistry: " + name + " inherits the fields of " + ComponentTypeLabel(base) +
                     ", which is not registered yet; register the base first");
        return;
    }
    // These are copies, so registering the base again later does not update the derived type. An
    // Inherit listed after a restated field would put the base's version back.
    for (auto& f : b->fields) AppendField(fields, f);
}

void ComponentRegistry::Register(ComponentType type) {
    Tables& t = TheTables();
    if (type.name.empty() || !type.create) {
        Log::Warning("ComponentRegistry: a component type needs a name and a factory");
        return;
    }
    auto it = t.byName.find(type.name);
    if (it != t.byName.end()) {
        if (it->second.type != type.type)
            Log::Warning("ComponentRegistry: \"" + type.name + "\" now names another C++ type");
        auto old = t.nameByType.find(it->second.type);
        // The type may have moved to another name since: registered as "A", then "B", its entry
        // says "B" and must survive "A" being replaced.
        if (old != t.nameByType.end() && old->second == type.name) t.nameByType.erase(old);
    }
    t.nameByType[type.type] = type.name;
    // Goes last because it empties type; the key is looked up before the assignment moves
    // anything.
    t.byName[type.name] = std::move(type);
}

bool ComponentRegistry::Unregister(std::string_view name) {
    Tables& t = TheTables();
    auto it = t.byName.find(name);
    if (it == t.byName.end()) return false;
    auto byType = t.nameByType.find(it->second.type);
    if (byType != t.nameByType.end() && byType->second == it->second.name) t.nameByType.erase(byType);
    // Erased last, since the steps above still read the entry through it.
    t.byName.erase(it);
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    Tables& t = TheTables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : &it->second;
}

// Matches the exact type only; an unregistered class derived from a registered one gives null.
const ComponentType* ComponentRegistry::Find(std::type_index type) {
    Tables& t = TheTables();
    auto it = t.nameByType.find(type);
    return it == t.nameByType.end() ? nullptr : Find(it->second);
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, type] : TheTables().byName) out.push_back(name);
    return out;
}

// Prefers the registered name. Template names keep their qualifiers, as cutting at the last "::"
// could land inside the arguments.
std::string ComponentTypeLabel(const std::type_info& type) {
    if (const ComponentType* t = ComponentRegistry::Find(std::type_index(type))) return t->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates with malloc, and out already holds its own copy; freeing null after
    // a failure does nothing.
    std::free(demangled);
    // "engine::Transform" reads better as "Transform" in a log line.
    if (auto colon = out.rfind("::"); colon != std::string::npos && out.find('<') == std::string::npos)
        out = out.substr(colon + 2);
    return out;
}

}  // namespace engine
