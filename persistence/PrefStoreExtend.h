// Whole objects in the preference store under derived keys. A value of a stored kind (32-bit and
// 64-bit integers, unsigned ints, enums, floats, texts) goes under the name itself; a record class goes
// field by field under name + "." + field name, for the fields its stored layout lists
// (static Members(), the same layout its save file uses). Fields of other kinds (bools, nested records,
// lists) are skipped, as are 64-bit values that do not fit the store's 32-bit ints. A list goes
// element by element under name + index, with its count under the name. Nothing in the game stores
// through this; it is kept for the framework's other game kinds.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

class PrefStoreExtend {
public:
    // Stores a value of a stored kind; false (nothing stored) for any other type.
    template <class V>
    static bool SetValue(std::string_view saveName, const V& value) {
        PrefStore& store = PrefStore::Instance();
        if constexpr (IsInteger<V>()) {
            if constexpr (std::is_same_v<V, uint32_t>) {
                store.SetInt(saveName, static_cast<int32_t>(value));  // bit pattern, read back unchanged
            } else {
                const auto wide = static_cast<int64_t>(value);
                if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
                    DebugLog::LogWarning(std::string(saveName) + ": " + std::to_string(wide) +
                                             " does not fit a stored int and is not stored",
                                         PrefStore::LogModule);
                    return false;
                }
                store.SetInt(saveName, static_cast<int32_t>(wide));
            }
            return true;
        } else if constexpr (std::is_same_v<V, float>) {
            store.SetFloat(saveName, value);
            return true;
        } else if constexpr (std::is_same_v<V, std::string>) {
            store.SetString(saveName, value);
            return true;
        } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
            // An absent text stores nothing, so it reads back absent.
            if (!value) return false;
            store.SetString(saveName, *value);
            return true;
        } else {
            return false;
        }
    }

    // The reading twin: false, `out` untouched, when the type is not a stored kind or the key is missing.
    template <class V>
    static bool GetValue(std::string_view saveName, V& out) {
        PrefStore& store = PrefStore::Instance();
        if constexpr (IsStoredKind<V>()) {
            if (!store.HasKey(saveName)) return false;
            if constexpr (IsInteger<V>()) {
                out = static_cast<V>(store.GetInt(saveName, static_cast<int32_t>(out)));
            } else if constexpr (std::is_same_v<V, float>) {
                out = store.GetFloat(saveName, out);
            } else if constexpr (std::is_same_v<V, std::string>) {
                out = store.GetString(saveName, out);
            } else {
                out = store.GetString(saveName, out.value_or(""));
            }
            return true;
        } else {
            return false;
        }
    }

    template <class T>
    static void Save(std::string_view name, const T& object) {
        if constexpr (IsStoredKind<T>()) {
            SetValue(name, object);
        } else if constexpr (nrbf::Record<T>) {
            std::apply([&](const auto&... field) { (SetValue(FieldKey(name, field.name), object.*(field.member)), ...); },
                       T::Members().fields);
        }
    }

    template <class T>
    static void SaveList(std::string_view name, const std::vector<T>& list) {
        for (size_t i = 0; i < list.size(); ++i) Save(std::string(name) + std::to_string(i), list[i]);
        PrefStore::Instance().SetInt(name, static_cast<int>(list.size()));
    }

    // A default T with every stored field that has a value under the derived keys.
    template <class T>
    static T GetValue(std::string_view name) {
        T object{};
        if constexpr (IsStoredKind<T>()) {
            GetValue(name, object);
        } else if constexpr (nrbf::Record<T>) {
            std::apply([&](const auto&... field) { (GetValue(FieldKey(name, field.name), object.*(field.member)), ...); },
                       T::Members().fields);
        }
        return object;
    }

    template <class T>
    static std::vector<T> GetValueList(std::string_view name) {
        std::vector<T> list;
        const int count = PrefStore::Instance().GetInt(name, 0);
        for (int i = 0; i < count; ++i) list.push_back(GetValue<T>(std::string(name) + std::to_string(i)));
        return list;
    }

    // Deletes the derived keys of T's fields.
    template <class T>
        requires nrbf::Record<T>
    static void Del(std::string_view name) {
        PrefStore& store = PrefStore::Instance();
        std::apply(
            [&](const auto&... field) {
                (([&] {
                     const std::string key = FieldKey(name, field.name);
                     if (store.HasKey(key)) store.DeleteKey(key);
                 }()),
                 ...);
            },
            T::Members().fields);
    }

private:
    template <class V>
    static constexpr bool IsInteger() {
        if constexpr (std::is_enum_v<V>) {
            return sizeof(V) == 4;
        } else {
            return std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t> || std::is_same_v<V, uint32_t>;
        }
    }
    template <class V>
    static constexpr bool IsStoredKind() {
        return IsInteger<V>() || std::is_same_v<V, float> || std::is_same_v<V, std::string> ||
               std::is_same_v<V, std::optional<std::string>>;
    }
    static std::string FieldKey(std::string_view name, std::string_view field) {
        return std::string(name) + "." + std::string(field);
    }
};
