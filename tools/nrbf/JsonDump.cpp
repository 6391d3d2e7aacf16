/*
 * Turns a decoded value graph into ordered JSON by a depth-first walk. ToJson starts a new Dumper
 * at the root; Dump settles nulls, primitives and strings itself and hands objects and arrays to
 * ObjectJson and ArrayJson, which call Dump again for what they hold. The walk shares two fields:
 * the path to the current value, and the path at which each object or array was first met. With
 * them a shared or cyclic reference ends as a path instead of being walked again.
 */
#include "tools/nrbf/JsonDump.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "formats/nrbf/TypeNames.h"

namespace nrbf {

namespace {

using Json = nlohmann::ordered_json;

// Floats as the shortest decimal that reads back as the same value; whole numbers as integers.
template <class F>
Json FloatJson(F value) {
    // JSON has no literal for NaN or the infinities, so they are written as strings.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // 3.0 becomes 3. The limit lies below 2^53, up to which a double holds each integer exactly.
    // Negative zero is left out because an integer would lose its sign.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15 && !(value == 0 && std::signbit(value))) {
        return static_cast<int64_t>(value);
    }
    char text[64];
    // Formats in the value's own type: 0.1f gives "0.1" and is then read back as the double 0.1.
    // Widening the float directly would print 0.10000000149011612.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

std::string Utf8(char16_t c) {
    uint32_t code = c;
    // Half of a surrogate pair has no UTF-8 form of its own, so it becomes the replacement
    // character. Other units take one to three bytes: 0x20AC gives E2 82 AC.
    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

Json DateTimeJson(DateTime v) {
    char raw[24];
    std::snprintf(raw, sizeof raw, "0x%016llX", static_cast<unsigned long long>(v.raw));
    Json j;
    j["$type"] = "System.DateTime";
    j["ticks"] = v.Ticks();
    j["kind"] = std::string(DateTimeKindName(v.Kind()));
    j["raw"] = raw;
    j["text"] = v.Text();
    return j;
}

Json PrimitiveJson(const Value& v) {
    switch (v.Kind()) {
        case ValueKind::Boolean: return *v.As<bool>();
        case ValueKind::Byte: return *v.As<uint8_t>();
        case ValueKind::SByte: return *v.As<int8_t>();
        case ValueKind::Char: return Utf8(*v.As<char16_t>());
        case ValueKind::Int16: return *v.As<int16_t>();
        case ValueKind::UInt16: return *v.As<uint16_t>();
        case ValueKind::Int32: return *v.As<int32_t>();
        case ValueKind::UInt32: return *v.As<uint32_t>();
        case ValueKind::Int64: return *v.As<int64_t>();
        case ValueKind::UInt64: return *v.As<uint64_t>();
        case ValueKind::Single: return FloatJson(*v.As<float>());
        case ValueKind::Double: return FloatJson(*v.As<double>());
        case ValueKind::Decimal: return v.As<Decimal>()->text;
        case ValueKind::TimeSpan: {
            Json j;
            j["$type"] = "System.TimeSpan";
            j["ticks"] = v.As<TimeSpan>()->ticks;
            return j;
        }
        case ValueKind::DateTime: return DateTimeJson(*v.As<DateTime>());
        default: return nullptr;
    }
}

class Dumper {
public:
    // `declaredPrimitive` says that the member or array already fixes the type. Then the plain
    // value is enough; otherwise it is wrapped with its type name, which the reader could not tell
    // from the number alone.
    Json Dump(const Value& v, bool declaredPrimitive) {
        if (v.IsNull()) return nullptr;
        if (auto type = v.Primitive()) {
            Json plain = PrimitiveJson(v);
            // A DateTime describes itself; other boxed values say their type.
            if (declaredPrimitive || *type == PrimitiveType::DateTime) return plain;
            Json boxed;
            boxed["$type"] = PrimitiveFullName(*type);
            boxed["value"] = std::move(plain);
            return boxed;
        }
        if (const std::string* s = v.AsString()) return *s;
        const void* identity = v.AsObject() ? static_cast<const void*>(v.AsObject()) : v.AsArray();
        // Recorded before the contents are walked, so a cycle leading back here finds its entry
        // and stops. Strings returned earlier and are written out at each use.
        auto [seen, first] = m_paths.try_emplace(identity, m_path);
        if (!first) {
            Json ref;
            ref["$ref"] = seen->second;
            return ref;
        }
        if (const Object* object = v.AsObject()) return ObjectJson(*object);
        return ArrayJson(*v.AsArray());
    }

private:
    Json ObjectJson(const Object& object) {
        const ClassInfo& info = object.Info();
        Json j = Json::object();
        j["$class"] = info.name;
        for (size_t i = 0; i < object.Values().size() && i < info.memberNames.size(); ++i) {
            const size_t mark = m_path.size();
            m_path += '.';
            m_path += info.memberNames[i];
            const bool primitive = info.hasMemberTypes && info.memberTypes[i].binaryType == BinaryType::Primitive;
            j[info.memberNames[i]] = Dump(object.Values()[i], primitive);
            // Cuts the path back to the parent's, so the next member starts from there: "$.a"
            // returns to "$" before "$.b" is built.
            m_path.resize(mark);
        }
        return j;
    }

    Json ArrayJson(const Array& array) {
        Json j = Json::array();
        const bool primitive = array.ElementType().binaryType == BinaryType::Primitive;
        const auto& elements = array.Elements();
        for (size_t i = 0; i < elements.size(); ++i) {
            const size_t mark = m_path.size();
            m_path += '[';
            m_path += std::to_string(i);
            m_path += ']';
            j.push_back(Dump(elements[i], primitive));
            m_path.resize(mark);
        }
        return j;
    }

    std::string m_path = "$";
    std::unordered_map<const void*, std::string> m_paths;
};

}  // namespace

nlohmann::ordered_json ToJson(const Value& root) {
    Dumper dumper;
    // Nothing declares the root's type, so a primitive root is written with its type name.
    return dumper.Dump(root, false);
}

}  // namespace nrbf
