// A text field of a save record. Absent and empty are different values: constructors leave texts
// absent (stored as null), the Clear operations set them empty.
#pragma once

#include <optional>
#include <string>

using Text = std::optional<std::string>;
