#pragma once

#include "tools/tables/Diagnostic.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Names that integer cells may use instead of numbers, so a designer writes KEY_PROP_CELL_NAME where
// the table stores a text id. Read from CSV files with the header "Name,Value"; a name is a C-style
// identifier, a value a 32-bit whole number, and neither may repeat across all files loaded.
class NameTable {
public:
    // Adds the names of one file; false with diagnostics when the file is malformed (nothing of a
    // bad file is kept).
    bool Load(std::string_view csvText, std::string_view fileName, std::vector<Diagnostic>& diagnostics);

    std::optional<int32_t> Find(std::string_view name) const;
    bool Empty() const { return m_entries.empty(); }

    static bool IsName(std::string_view text);

private:
    struct Entry {
        int32_t value = 0;
        std::string file;
        int line = 0;
    };
    std::map<std::string, Entry, std::less<>> m_entries;
};
