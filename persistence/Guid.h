// New random identifiers in the usual text form: 32 lower-case hexadecimal digits in groups 8-4-4-4-12
// with hyphens, as the install ticket and the generated player names use them.
#pragma once

#include <string>

class Guid {
public:
    static std::string NewText();
};
