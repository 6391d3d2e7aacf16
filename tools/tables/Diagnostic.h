#pragma once

#include <string>

// One problem in a source file, printed the way compilers do so editors can jump to it:
// "data/tables/KNWProps.csv:4:12: error: 'x1' is not a whole number (column mPrice)".
struct Diagnostic {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;

    std::string ToString() const {
        return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": error: " + message;
    }
};
