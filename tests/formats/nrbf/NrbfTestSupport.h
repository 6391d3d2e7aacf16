// Fixture access, a stream builder for hand-made inputs, and comparisons that say where two dumps or
// two graphs part.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "formats/nrbf/Value.h"

namespace nrbf_test {

std::string FixturePath(std::string_view file);
std::vector<uint8_t> LoadFile(const std::string& path);
std::vector<uint8_t> LoadFixture(std::string_view name);  // "level_basic" -> level_basic.bytes
// Names of the decodable fixtures (every X.bytes with an X.json).
std::vector<std::string> GoodFixtures();

// "" when equal as JSON values: same key order, integers exactly, other numbers as float32.
std::string JsonDifference(const nlohmann::ordered_json& actual, const nlohmann::ordered_json& expected);

// "" when the graphs are the same: values, layouts, and which objects are shared.
std::string GraphDifference(const nrbf::Value& a, const nrbf::Value& b);

// Little-endian bytes for hand-made streams.
class Bytes {
public:
    Bytes& U8(uint8_t v);
    Bytes& U8s(std::initializer_list<uint8_t> v);
    Bytes& I32(int32_t v);
    Bytes& Str(std::string_view s);  // length-prefixed
    Bytes& Header(int32_t rootId = 1);
    Bytes& End();  // MessageEnd
    Bytes& Append(const Bytes& other);
    const std::vector<uint8_t>& Data() const { return m_data; }

private:
    std::vector<uint8_t> m_data;
};

}  // namespace nrbf_test
