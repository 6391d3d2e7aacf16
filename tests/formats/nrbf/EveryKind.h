// A graph with every kind of value and record the writer can produce: each primitive type inline and
// boxed, arrays of each primitive type, object[], string[] with null runs of every length class,
// rectangular and jagged arrays, a struct inline in a member and in an array, a boxed struct, one
// object referenced twice, a shared string. The interop test declares the same classes in C#.
#pragma once

#include "formats/nrbf/Value.h"

namespace nrbf_test {

nrbf::Value MakeEveryKind();

}  // namespace nrbf_test
