#pragma once

#include "tools/tables/Diagnostic.h"
#include "tools/tables/NameTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace google::protobuf {
class Descriptor;
class FieldDescriptor;
class Message;
} // namespace google::protobuf

struct TableCompileOptions {
    // When set, the column must be in the header and its values must not repeat.
    std::string keyColumn;
    // Names that integer cells may use instead of numbers; null for numbers only.
    const NameTable* names = nullptr;
};

// Turns a designer's CSV into a table message and back, for any table class: the table's field 1
// holds the rows, and the header row names the row message's fields. Works by protobuf reflection,
// so a new table needs only its messages.
//
// Cells: whole numbers for integer fields (or a name from the name table), decimal numbers for float
// and double, true/false or 1/0 for bool, the value's name or number for an enum, the text as it
// stands for strings (UTF-8). Repeated fields hold their values separated by "|"; an empty cell is
// an absent field (the default) or an empty list. Columns whose header starts with "#" are the
// designer's notes and are skipped. Lines that hold nothing (empty, or bare commas) are skipped.
class TableCompiler {
public:
    static constexpr char RepeatedSeparator = '|';
    static constexpr size_t MaxDiagnostics = 50;

    // Appends the rows of `csvText` to `table`; false with diagnostics (file:line:column) on any
    // error, in which case `table` must not be used.
    static bool Compile(std::string_view csvText, std::string_view fileName, google::protobuf::Message& table,
                        const TableCompileOptions& options, std::vector<Diagnostic>& diagnostics);

    // The rows of `table` as CSV with a header of every row field in declaration order, so that
    // compiling the text gives the same message again (strings in repeated fields must not hold "|").
    static std::string Dump(const google::protobuf::Message& table);

    // The field that holds the rows (number 1, repeated message), or null when `table` has none.
    static const google::protobuf::FieldDescriptor* RowField(const google::protobuf::Descriptor* table);
};
