// Encoding of an object graph the way the standard .NET writer lays it out: header, records in
// breadth-first order with references by id, strings inline where first met, library records right
// before the first record that needs them, metadata reuse through ClassWithId, value types inline
// in arrays with negative ids, null runs, MessageEnd. Ids follow the standard writer's counter, so a
// graph read from a standard stream is written back byte for byte. Class records always carry member
// types: a layout read without them is written with Object-typed members, which standard readers take.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/nrbf/Result.h"
#include "formats/nrbf/Value.h"

namespace nrbf {

using WriteResult = Result<std::vector<uint8_t>>;

// The root must be an object, an array or a string. A graph that contradicts its own layout (a value
// that does not fit its member's declared type, a member count that differs from the class's) gives an
// error instead of a stream that no reader could take.
WriteResult Write(const Value& root);

}  // namespace nrbf
