/*
 * Finds and loads fixture files, builds binary streams by hand and explains how two results
 * differ. Both comparisons walk their inputs depth first and return the path and cause of the
 * first difference, starting from "$"; an empty string means equal. The JSON walk needs no state,
 * while the graph walk remembers which nodes it has paired, so that sharing is compared and
 * repeated nodes are entered once. The builder methods append to one buffer and return the same
 * object, so calls are chained in stream order.
 */
#include "tests/formats/nrbf/NrbfTestSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace nrbf_test {

std::string FixturePath(std::string_view file) {
    return std::string(KNOTWELL_NRBF_FIXTURES) + "/" + std::string(file);
}

// A file that cannot be opened gives an empty vector, just as an empty file does; the caller sees
// the difference in later checks only.
std::vector<uint8_t> LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> LoadFixture(std::string_view name) {
    return LoadFile(FixturePath(std::string(name) + ".bytes"));
}

std::vector<std::string> GoodFixtures() {
    // Called while the test cases are being listed, so a missing folder must not throw: it gives no
    // fixture cases, and FixtureFolder.HoldsTheFixtures fails with the reason.
    std::vector<std::string> names;
    // With an error_code the iterator's constructor reports a missing folder here instead of
    // throwing, and the loop then has nothing to visit.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FixturePath(""), error)) {
        if (entry.path().extension() != ".bytes") continue;
        auto json = entry.path();
        json.replace_extension(".json");
        if (std::filesystem::exists(json)) names.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified; sorting keeps the order of the test cases the same on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

using Json = nlohmann::ordered_json;

std::string JsonDiff(const Json& a, const Json& b, const std::string& path) {
    // Numbers come before the type check because the JSON library gives signed, unsigned and
    // floating numbers different types: a dumped int 5 and a parsed 5 may differ in type and still
    // be equal.
    if (a.is_number() && b.is_number() && !a.is_boolean() && !b.is_boolean()) {
        if (a.is_number_integer() && b.is_number_integer()) {
            return a == b ? "" : path + ": " + a.dump() + " != " + b.dump();
        }
        // Reached when at least one side is not an integer, so 2 equals 2.0. Narrowing lets a
        // float widened to double match its short decimal text: 0.1f and 0.1 become the same
        // float.
        return static_cast<float>(a.get<double>()) == static_cast<float>(b.get<double>())
                   ? ""
                   : path + ": " + a.dump() + " != " + b.dump() + " as float32";
    }
    if (a.type() != b.type()) return path + ": " + a.dump() + " != " + b.dump();
    if (a.is_object()) {
        auto ia = a.begin();
        auto ib = b.begin();
        // Both objects are walked in step, so the same keys in another order count as a
        // difference.
        for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
            if (ia.key() != ib.key()) return path + ": key " + ia.key() + " where " + ib.key() + " belongs";
            if (auto d = JsonDiff(ia.value(), ib.value(), path + "." + ia.key()); !d.empty()) return d;
        }
        if (ia != a.end()) return path + ": extra key " + ia.key();
        if (ib != b.end()) return path + ": missing key " + ib.key();
        return "";
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return path + ": " + std::to_string(a.size()) + " elements != " + std::to_string(b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            if (auto d = JsonDiff(a[i], b[i], path + "[" + std::to_string(i) + "]"); !d.empty()) return d;
        }
        return "";
    }
    return a == b ? "" : path + ": " + a.dump() + " != " + b.dump();
}

// Compares two graphs as a one-to-one matching of their nodes. The two maps fill up during a walk,
// so an instance serves a single comparison.
class GraphCompare {
public:
    std::string Diff(const nrbf::Value& a, const nrbf::Value& b, const std::string& path) {
        if (a.Kind() != b.Kind()) return path + ": kind " + std::to_string(int(a.Kind())) + " != " + std::to_string(int(b.Kind()));
        if (a.Kind() == nrbf::ValueKind::Single || a.Kind() == nrbf::ValueKind::Double) {
            const bool single = a.Kind() == nrbf::ValueKind::Single;
            // Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself, neither of which ==
            // would do.
            const void* pa = single ? static_cast<const void*>(a.As<float>()) : a.As<double>();
            const void* pb = single ? static_cast<const void*>(b.As<float>()) : b.As<double>();
            return std::memcmp(pa, pb, single ? 4 : 8) == 0 ? "" : path + ": different float bits";
        }
        if (a.Kind() != nrbf::ValueKind::Object && a.Kind() != nrbf::ValueKind::Array) {
            return a == b ? "" : path + ": different values";
        }
        const void* ia = a.AsObject() ? static_cast<const void*>(a.AsObject()) : a.AsArray();
        const void* ib = b.AsObject() ? static_cast<const void*>(b.AsObject()) : b.AsArray();
        // try_emplace keeps an earlier pairing, so a node met again must meet the same partner.
        // Both directions are needed: if a holds x and y where b holds p twice, m_ab accepts x to
        // p and y to p, but m_ba already has p paired with x and the check fails.
        auto [fa, newA] = m_ab.try_emplace(ia, ib);
        auto [fb, newB] = m_ba.try_emplace(ib, ia);
        if (fa->second != ib || fb->second != ia) return path + ": shared differently";
        // This pair was entered before. Returning here avoids repeated work and also ends the walk
        // on a cycle.
        if (!newA) return "";
        if (const nrbf::Object* oa = a.AsObject()) {
            const nrbf::Object* ob = b.AsObject();
            const auto& ca = oa->Info();
            const auto& cb = ob->Info();
            if (ca.name != cb.name || ca.library != cb.library) return path + ": class " + ca.name + " != " + cb.name;
            if (ca.memberNames != cb.memberNames) return path + ": member names differ";
            if (ca.hasMemberTypes != cb.hasMemberTypes || ca.memberTypes != cb.memberTypes) return path + ": member types differ";
            if (oa->IsValueType() != ob->IsValueType()) return path + ": value type flag differs";
            // Equal counts keep the index of the loop below in range for both objects.
            if (oa->Values().size() != ob->Values().size()) return path + ": value counts differ";
            for (size_t i = 0; i < oa->Values().size(); ++i) {
                auto d = Diff(oa->Values()[i], ob->Values()[i], path + "." + ca.memberNames[i]);
                if (!d.empty()) return d;
            }
            return "";
        }
        const nrbf::Array* xa = a.AsArray();
        const nrbf::Array* xb = b.AsArray();
        if (xa->Shape() != xb->Shape()) return path + ": array shapes differ";
        // Lengths matter for the rectangular shapes because the element count cannot tell them
        // apart: 2 by 3 and 3 by 2 both hold 6. Other shapes rely on the count below.
        if (xa->Shape() == nrbf::ArrayShape::Rectangular || xa->Shape() == nrbf::ArrayShape::RectangularOffset) {
            if (xa->Lengths() != xb->Lengths()) return path + ": array lengths differ";
        }
        if (xa->LowerBounds() != xb->LowerBounds()) return path + ": lower bounds differ";
        if (!(xa->ElementType() == xb->ElementType())) return path + ": element types differ";
        if (xa->Elements().size() != xb->Elements().size()) return path + ": element counts differ";
        for (size_t i = 0; i < xa->Elements().size(); ++i) {
            auto d = Diff(xa->Elements()[i], xb->Elements()[i], path + "[" + std::to_string(i) + "]");
            if (!d.empty()) return d;
        }
        return "";
    }

private:
    std::unordered_map<const void*, const void*> m_ab;
    std::unordered_map<const void*, const void*> m_ba;
};

}  // namespace

std::string JsonDifference(const Json& actual, const Json& expected) {
    return JsonDiff(actual, expected, "$");
}

std::string GraphDifference(const nrbf::Value& a, const nrbf::Value& b) {
    GraphCompare compare;
    return compare.Diff(a, b, "$");
}

Bytes& Bytes::U8(uint8_t v) {
    m_data.push_back(v);
    return *this;
}

Bytes& Bytes::U8s(std::initializer_list<uint8_t> v) {
    m_data.insert(m_data.end(), v.begin(), v.end());
    return *this;
}

Bytes& Bytes::I32(int32_t v) {
    // The value turns unsigned before shifting, so negative numbers give their two's complement
    // bytes, low byte first, whatever the host's byte order: -1 becomes FF FF FF FF.
    for (int i = 0; i < 4; ++i) m_data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
}

Bytes& Bytes::Str(std::string_view s) {
    // The length goes out seven bits at a time, low bits first, with the high bit set while more
    // follow: 128 becomes 80 01. The do-while makes an empty string write one zero byte.
    auto n = static_cast<uint32_t>(s.size());
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        m_data.push_back(b);
    } while (n);
    m_data.insert(m_data.end(), s.begin(), s.end());
    return *this;
}

Bytes& Bytes::Header(int32_t rootId) {
    // The record type and four Int32 values, 17 bytes in all: the root id, the header id -1, then
    // version 1.0.
    return U8(0).I32(rootId).I32(-1).I32(1).I32(0);
}

Bytes& Bytes::End() {
    return U8(11);
}

Bytes& Bytes::Append(const Bytes& other) {
    m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    return *this;
}

}  // namespace nrbf_test
