// .NET type names as the standard writer stores them. Generic core types embed the assembly-qualified
// names of their type arguments ("System.Collections.Generic.List`1[[System.Int32, mscorlib, ...]]");
// the part before the first '[' identifies the generic type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/nrbf/Types.h"

namespace nrbf {

// The core library as the standard writer names it inside generic type names.
inline constexpr std::string_view kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

inline constexpr std::string_view kListType = "System.Collections.Generic.List`1";
inline constexpr std::string_view kDictionaryType = "System.Collections.Generic.Dictionary`2";
inline constexpr std::string_view kKeyValuePairType = "System.Collections.Generic.KeyValuePair`2";
inline constexpr std::string_view kEqualityComparerType = "System.Collections.Generic.GenericEqualityComparer`1";

// "System.Int32" and so on.
std::string PrimitiveFullName(PrimitiveType type);
// "NAME, LIBRARY".
std::string QualifiedName(std::string_view fullName, std::string_view library);
// GENERIC[[ARG1],[ARG2]] from assembly-qualified argument names.
std::string GenericName(std::string_view genericType, std::string_view arg);
std::string GenericName(std::string_view genericType, std::string_view arg1, std::string_view arg2);
// The generic type part of a stored class name: everything before the first '['.
std::string_view GenericTypeOf(std::string_view className);

// What the core collections store besides their content, as the standard library computes it, so that
// a list or dictionary we write looks like one the game's runtime wrote.
// List<T>: the length of `_items` after `count` Adds to a new list (0, then 4, doubling).
size_t ListCapacity(size_t count);
// Dictionary<K,V>: the bucket count (`HashSize`) after `count` insertions into a new dictionary.
int32_t DictionaryHashSize(size_t count);

}  // namespace nrbf
