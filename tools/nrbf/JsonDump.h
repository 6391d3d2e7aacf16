// The object graph of a stream as JSON, for review and diffs: {"$class": NAME, members...} for objects,
// arrays as arrays, DateTime and boxed primitives as {"$type": ...}, and {"$ref": PATH} for an object
// or array met again (PATH is where it first appears in a depth-first walk from the root).
#pragma once

#include <nlohmann/json.hpp>

#include "formats/nrbf/Value.h"

namespace nrbf {

nlohmann::ordered_json ToJson(const Value& root);

}  // namespace nrbf
