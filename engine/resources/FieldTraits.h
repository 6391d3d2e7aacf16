// How one field type goes to and from JSON. A component's registered fields use these; add a
// specialisation next to a type of your own to make it a field type:
//
//   template <> struct FieldTraits<MyType> {
//       static constexpr bool kReference = false;  // true: read once the whole tree is built
//       static bool Read(const Json& j, MyType& out, const ReferenceScope&, std::string& error);
//       static Json Write(const MyType& v, const ReferenceScope&);
//   };
//
// Read returns false with `error` set and leaves a value field untouched; a reference that names
// nothing is set to null (a missing target must not leave a stale pointer behind).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/resources/ReferenceScope.h"

#include <cctype>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

template <class V, class Enable = void>
struct FieldTraits;  // no default: naming an unsupported type in Field() fails to compile there

namespace detail {

inline bool ReadNumbers(const Json& j, float* out, size_t n, std::string& error) {
    if (!j.is_array() || j.size() != n) {
        error = "expected an array of " + std::to_string(n) + " numbers, got " + j.dump();
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            error = "expected an array of " + std::to_string(n) + " numbers, got " + j.dump();
            return false;
        }
    }
    for (size_t i = 0; i < n; ++i) out[i] = j[i].get<float>();
    return true;
}

template <class T>
T* NthComponent(const GameObject& go, int n) {
    for (auto& c : go.components()) {
        if (c->IsDestroyPending()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            if (n-- == 0) return t;
        }
    }
    return nullptr;
}

template <class T>
int OrdinalOf(const T& component) {
    int n = 0;
    for (auto& c : component.gameObject().components()) {
        if (c.get() == &component) return n;
        if (!c->IsDestroyPending() && dynamic_cast<T*>(c.get())) ++n;
    }
    return 0;
}

template <class T>
constexpr bool kIsReferenceTarget = std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>;

// The object or component a reference names, as T*.
template <class T>
bool ReadTarget(const Json& j, T*& out, const ReferenceScope& scope, std::string& error) {
    out = nullptr;
    if (j.is_null()) return true;
    if (ReferenceScope::IsIdReference(j)) {
        out = dynamic_cast<T*>(ReferenceScope::FindById(j));
        if (!out) error = "the referenced " + ComponentTypeLabel(typeid(T)) + " no longer exists";
        return out != nullptr;
    }
    GameObject* go = scope.FindObject(j, error);
    if (!go) return false;
    if constexpr (std::is_same_v<T, GameObject>) {
        out = go;
        return true;
    } else {
        int index = 0;
        if (j.is_object() && j.contains("index")) {
            if (!j["index"].is_number_integer()) {
                error = "\"index\" must be an integer";
                return false;
            }
            index = j["index"].get<int>();
        }
        out = NthComponent<T>(*go, index);
        if (!out) {
            error = "\"" + go->name() + "\" has no " + ComponentTypeLabel(typeid(T)) +
                    (index > 0 ? " #" + std::to_string(index) : std::string());
        }
        return out != nullptr;
    }
}

template <class T>
Json WriteTarget(const T* target, const ReferenceScope& scope) {
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return scope.WriteObject(target);
    } else {
        return scope.WriteComponent(target, OrdinalOf<T>(*target));
    }
}

}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, bool& out, const ReferenceScope&, std::string& error) {
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) out = j.get<int64_t>() == 1;
        else {
            error = "expected true or false, got " + j.dump();
            return false;
        }
        return true;
    }
    static Json Write(bool v, const ReferenceScope&) { return v; }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, V& out, const ReferenceScope&, std::string& error) {
        using Limits = std::numeric_limits<V>;
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(Limits::max())) return OutOfRange(j, error);
            out = static_cast<V>(u);
            return true;
        }
        if (j.is_number_integer()) {
            int64_t i = j.get<int64_t>();
            if constexpr (std::is_unsigned_v<V>) {
                if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(Limits::max())) return OutOfRange(j, error);
            } else {
                if (i < static_cast<int64_t>(Limits::min()) || i > static_cast<int64_t>(Limits::max()))
                    return OutOfRange(j, error);
            }
            out = static_cast<V>(i);
            return true;
        }
        if (j.is_number_float()) {
            // Hand-written files say 3.0 now and then; a fraction is a mistake, not a rounding.
            double d = j.get<double>();
            if (d != static_cast<double>(static_cast<int64_t>(d))) {
                error = "expected a whole number, got " + j.dump();
                return false;
            }
            if (d < static_cast<double>(Limits::min()) || d > static_cast<double>(Limits::max()))
                return OutOfRange(j, error);
            out = static_cast<V>(d);
            return true;
        }
        error = "expected a whole number, got " + j.dump();
        return false;
    }
    static Json Write(V v, const ReferenceScope&) { return v; }

private:
    static bool OutOfRange(const Json& j, std::string& error) {
        error = "out of range: " + j.dump();
        return false;
    }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, V& out, const ReferenceScope&, std::string& error) {
        if (!j.is_number()) {
            error = "expected a number, got " + j.dump();
            return false;
        }
        out = j.get<V>();
        return true;
    }
    static Json Write(V v, const ReferenceScope&) { return v; }
};

// Enums are stored as their integer values.
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_enum_v<V>>> {
    static constexpr bool kReference = false;
    using Underlying = std::underlying_type_t<V>;
    static bool Read(const Json& j, V& out, const ReferenceScope& scope, std::string& error) {
        Underlying u{};
        if (!FieldTraits<Underlying>::Read(j, u, scope, error)) return false;
        out = static_cast<V>(u);
        return true;
    }
    static Json Write(V v, const ReferenceScope&) { return static_cast<Underlying>(v); }
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, std::string& out, const ReferenceScope&, std::string& error) {
        if (!j.is_string()) {
            error = "expected a string, got " + j.dump();
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v, const ReferenceScope&) { return v; }
};

// Vectors as [x, y(, z(, w))].
template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr bool kReference = false;
    static bool Read(const Json& j, V& out, const ReferenceScope&, std::string& error) {
        float v[4];
        if (!detail::ReadNumbers(j, v, N, error)) return false;
        for (glm::length_t i = 0; i < N; ++i) out[i] = v[i];
        return true;
    }
    static Json Write(const V& v, const ReferenceScope&) {
        Json a = Json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

// Rotations as Euler degrees [x, y, z] or a quaternion [x, y, z, w] (what clones write: exact).
template <>
struct FieldTraits<Quaternion> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, Quaternion& out, const ReferenceScope&, std::string& error) {
        float v[4];
        std::string ignored;
        if (detail::ReadNumbers(j, v, 3, ignored)) {
            out = QuaternionFromEuler({v[0], v[1], v[2]});
            return true;
        }
        if (detail::ReadNumbers(j, v, 4, ignored)) {
            out = Quaternion(v[3], v[0], v[1], v[2]);
            return true;
        }
        error = "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + j.dump();
        return false;
    }
    static Json Write(const Quaternion& q, const ReferenceScope&) { return Json::array({q.x, q.y, q.z, q.w}); }
};

// Colours as "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1; written as four floats so a clone keeps
// values that no hex byte can hold.
template <>
struct FieldTraits<Color> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, Color& out, const ReferenceScope&, std::string& error) {
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
            for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
            if (!ok) {
                error = "expected \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump();
                return false;
            }
            out = Color::FromHex(s.c_str());
            return true;
        }
        float v[4] = {1.f, 1.f, 1.f, 1.f};
        std::string ignored;
        if (detail::ReadNumbers(j, v, 3, ignored) || detail::ReadNumbers(j, v, 4, ignored)) {
            out = {v[0], v[1], v[2], v[3]};
            return true;
        }
        error = "expected a colour \"#RRGGBB[AA]\" or [r, g, b(, a)], got " + j.dump();
        return false;
    }
    static Json Write(const Color& c, const ReferenceScope&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <class V>
struct FieldTraits<std::vector<V>> {
    static constexpr bool kReference = FieldTraits<V>::kReference;
    static bool Read(const Json& j, std::vector<V>& out, const ReferenceScope& scope, std::string& error) {
        if (!j.is_array()) {
            error = "expected an array, got " + j.dump();
            return false;
        }
        std::vector<V> items(j.size());
        bool allRead = true;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string itemError;
            if (FieldTraits<V>::Read(j[i], items[i], scope, itemError)) continue;
            if (allRead) error = "item " + std::to_string(i) + ": " + itemError;
            allRead = false;
            // A list of values is taken whole or not at all; a list of references keeps its other
            // entries, the broken one is null.
            if (!kReference) return false;
        }
        out = std::move(items);
        return allRead;
    }
    static Json Write(const std::vector<V>& v, const ReferenceScope& scope) {
        Json a = Json::array();
        for (const V& item : v) a.push_back(FieldTraits<V>::Write(item, scope));
        return a;
    }
};

// std::vector<bool> has no bool& to hand out; read through a plain bool.
template <>
struct FieldTraits<std::vector<bool>> {
    static constexpr bool kReference = false;
    static bool Read(const Json& j, std::vector<bool>& out, const ReferenceScope& scope, std::string& error) {
        if (!j.is_array()) {
            error = "expected an array, got " + j.dump();
            return false;
        }
        std::vector<bool> items;
        for (size_t i = 0; i < j.size(); ++i) {
            bool b = false;
            std::string itemError;
            if (!FieldTraits<bool>::Read(j[i], b, scope, itemError)) {
                error = "item " + std::to_string(i) + ": " + itemError;
                return false;
            }
            items.push_back(b);
        }
        out = std::move(items);
        return true;
    }
    static Json Write(const std::vector<bool>& v, const ReferenceScope&) {
        Json a = Json::array();
        for (bool b : v) a.push_back(b);
        return a;
    }
};

// Weak handles to an object or a component.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<detail::kIsReferenceTarget<T>>> {
    static constexpr bool kReference = true;
    static bool Read(const Json& j, Ref<T>& out, const ReferenceScope& scope, std::string& error) {
        T* target = nullptr;
        bool ok = detail::ReadTarget<T>(j, target, scope, error);
        out = Ref<T>(target);
        return ok;
    }
    static Json Write(const Ref<T>& v, const ReferenceScope& scope) { return detail::WriteTarget<T>(v.Get(), scope); }
};

// Plain pointers (Transform*, GameObject*, SomeComponent*), as components that live and die with their
// objects keep them.
template <class T>
struct FieldTraits<T*, std::enable_if_t<detail::kIsReferenceTarget<T>>> {
    static constexpr bool kReference = true;
    static bool Read(const Json& j, T*& out, const ReferenceScope& scope, std::string& error) {
        return detail::ReadTarget<T>(j, out, scope, error);
    }
    static Json Write(const T* v, const ReferenceScope& scope) { return detail::WriteTarget<T>(v, scope); }
};

}  // namespace engine
