#pragma once

#include <string>
#include <string_view>
#include <vector>

// Comma-separated text as spreadsheets export it: fields separated by commas, records by line ends
// (\n, \r\n or a lone \r). A field in double quotes may hold commas, line ends and quotes written
// twice (""). A UTF-8 byte-order mark at the start is skipped. Lines are 1-based; columns are 1-based
// byte offsets in their line, as editors and compilers count them.
struct CsvField {
    std::string text;   // the value, quotes removed
    int line = 0;       // where the field starts
    int column = 0;
    bool quoted = false;
};

struct CsvRecord {
    std::vector<CsvField> fields;
    int line = 0;        // where the record starts
    int endLine = 0;     // where it ends (the line end or the end of the text)
    int endColumn = 0;

    // A record that carries nothing: an empty line or a line of bare commas.
    bool IsBlank() const;
};

struct CsvError {
    int line = 0;
    int column = 0;
    std::string message;
};

class CsvReader {
public:
    // All records in order, empty lines included (IsBlank tells them apart). Stops at the first
    // malformed field: false, with `error` set and `records` holding what came before.
    static bool Parse(std::string_view text, std::vector<CsvRecord>& records, CsvError& error);
};
