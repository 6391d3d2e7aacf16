// Decoding of one stream: the header, the records up to MessageEnd, then references resolved.
#pragma once

#include <cstdint>
#include <span>

#include "formats/nrbf/Result.h"
#include "formats/nrbf/Value.h"

namespace nrbf {

using ReadResult = Result<Value>;

// The root object (an object, an array or a string). Corrupt or foreign data gives an error that
// names the problem and its byte offset: truncation, a wrong header, unknown record types, lengths
// past the end, references to missing objects, cycles. Allocation stays proportional to the input.
// Thread-safe: each thread keeps its own scratch tables and a cache of class layouts already seen
// (layouts are immutable and shared by the objects that use them).
ReadResult Read(std::span<const uint8_t> data);

// Limits that keep hostile input from exhausting the stack or memory.
inline constexpr int kMaxInlineNesting = 64;   // class records nested inside records
inline constexpr int kMaxGraphDepth = 256;     // longest chain of objects from any object
// Value slots (object members, array elements) a decode may allocate, per input byte. Above one
// because a null run fills many array slots from a few bytes; a list emptied by Clear keeps its
// capacity in null slots.
inline constexpr size_t kSlotsPerByte = 64;

}  // namespace nrbf
