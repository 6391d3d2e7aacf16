// The component types a template can create, each with its fields by name. A type registers once, in
// the Register...() function of its module, which the app calls at start-up (static libraries drop
// objects nobody names, so we never count on static initialisers):
//
//   void RegisterPuzzleComponents() {
//       REGISTER_COMPONENT(PhotoScript,
//                          Field("m_speed", &PhotoScript::m_speed),
//                          Field("m_target", &PhotoScript::m_target));      // a Ref<T>, T* or vector of them
//       REGISTER_COMPONENT(LineLabel, Inherit<Label>(),                    // the fields of a registered base
//                          Property("text", &LineLabel::text, &LineLabel::SetText));
//   }
//
// The member pointers must be accessible where the macro stands (public fields, or register from a
// static member function or a friend). Fields are applied in the order they are listed here.
#pragma once

#include "engine/core/Component.h"
#include "engine/resources/FieldTraits.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

struct FieldInfo {
    std::string name;
    // References are read only once the whole tree is built, so they can name any object in it.
    bool reference = false;
    std::function<bool(Component&, const Json&, const ReferenceScope&, std::string& error)> read;
    std::function<Json(const Component&, const ReferenceScope&)> write;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;

    const FieldInfo* FindField(std::string_view fieldName) const;
};

namespace registration {

// A field of class C; Add<T> checks that C is T or a base of it.
template <class C>
struct MemberField {
    FieldInfo info;
};

template <class C>
struct InheritedFields {};

template <class C, class V>
MemberField<C> Field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<Component, C>, "Field() names a member of a component");
    using Traits = FieldTraits<std::remove_cv_t<V>>;
    FieldInfo f;
    f.name = std::move(name);
    f.reference = Traits::kReference;
    f.read = [member](Component& c, const Json& j, const ReferenceScope& scope, std::string& error) {
        return Traits::Read(j, static_cast<C&>(c).*member, scope, error);
    };
    f.write = [member](const Component& c, const ReferenceScope& scope) {
        return Traits::Write(static_cast<const C&>(c).*member, scope);
    };
    return {std::move(f)};
}

// A value behind a getter and a setter, for classes that keep their state private (RectTransform).
template <class C, class R, class A>
MemberField<C> Property(std::string name, R (C::*get)() const, void (C::*set)(A)) {
    static_assert(std::is_base_of_v<Component, C>, "Property() names members of a component");
    using V = std::remove_cvref_t<R>;
    using Traits = FieldTraits<V>;
    FieldInfo f;
    f.name = std::move(name);
    f.reference = Traits::kReference;
    f.read = [get, set](Component& c, const Json& j, const ReferenceScope& scope, std::string& error) {
        C& self = static_cast<C&>(c);
        V value = (self.*get)();
        std::string readError;
        bool ok = Traits::Read(j, value, scope, readError);
        // A failed value read leaves the field alone; a failed reference still clears it.
        if (ok || Traits::kReference) (self.*set)(value);
        if (!ok) error = readError;
        return ok;
    };
    f.write = [get](const Component& c, const ReferenceScope& scope) {
        return Traits::Write((static_cast<const C&>(c).*get)(), scope);
    };
    return {std::move(f)};
}

template <class C>
InheritedFields<C> Inherit() {
    return {};
}

}  // namespace registration

class ComponentRegistry {
public:
    // Registers T under `name` with its fields; a second registration of the same name replaces the
    // first (so Register...() may run again, as tests do).
    template <class T, class... Items>
    static void Add(std::string name, Items&&... items);
    static void Register(ComponentType type);
    static bool Unregister(std::string_view name);

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static const ComponentType* Find(const Component& c) { return Find(std::type_index(typeid(c))); }
    template <class T>
    static const ComponentType* Find() {
        return Find(std::type_index(typeid(T)));
    }
    static std::vector<std::string> Names();

private:
    static void AppendField(std::vector<FieldInfo>& fields, FieldInfo field);
    static void AppendInherited(std::vector<FieldInfo>& fields, const std::type_info& base, const std::string& name);

    template <class T, class C>
    static void AddItem(std::vector<FieldInfo>& fields, registration::MemberField<C> item, const std::string&) {
        static_assert(std::is_base_of_v<C, T>, "a field of another class than the registered one");
        AppendField(fields, std::move(item.info));
    }
    template <class T, class C>
    static void AddItem(std::vector<FieldInfo>& fields, registration::InheritedFields<C>, const std::string& name) {
        static_assert(std::is_base_of_v<C, T> && !std::is_same_v<C, T>, "Inherit<> names a base class");
        AppendInherited(fields, typeid(C), name);
    }
};

template <class T, class... Items>
void ComponentRegistry::Add(std::string name, Items&&... items) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    static_assert(std::is_default_constructible_v<T>, "a template creates components with their default constructor");
    ComponentType type;
    type.name = std::move(name);
    type.type = std::type_index(typeid(T));
    type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    (AddItem<T>(type.fields, std::forward<Items>(items), type.name), ...);
    Register(std::move(type));
}

}  // namespace engine

// REGISTER_COMPONENT(Type, Field(...), ...) registers Type under its own name;
// REGISTER_COMPONENT_AS(Type, "Name", ...) under another (for types in a namespace, or renamed ones).
#define REGISTER_COMPONENT_AS(Type, name, ...)                                                        \
    [&] {                                                                                             \
        using namespace ::engine::registration;                                                       \
        ::engine::ComponentRegistry::Add<Type>(name __VA_OPT__(, ) __VA_ARGS__);                     \
    }()
#define REGISTER_COMPONENT(Type, ...) REGISTER_COMPONENT_AS(Type, #Type __VA_OPT__(, ) __VA_ARGS__)
