/*
 * Loads Name,Value files into one table where both names and values are unique, across files as
 * well as within one. Load parses the text with CsvReader, checks each row and gathers good rows
 * in a side map. That map is merged into the table only if the file raised no diagnostic, so a
 * failed load changes no entries. Bad rows are reported and skipped, which lets one run show many
 * problems.
 */
#include "tools/tables/NameTable.h"

#include "tools/tables/CsvReader.h"

#include <charconv>

namespace {

// Strips spaces and tabs alone. The result is a view into the caller's text and must not outlive
// it.
std::string_view TrimName(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Plain ASCII ranges, independent of the locale; the underscore counts as a letter, so a name may
// start with it.
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool NameTable::IsName(std::string_view text) {
    if (text.empty() || !IsAlpha(text.front())) return false;
    for (char c : text) {
        if (!IsAlpha(c) && !IsDigit(c)) return false;
    }
    return true;
}

std::optional<int32_t> NameTable::Find(std::string_view name) const {
    auto it = m_entries.find(name);
    if (it == m_entries.end()) return std::nullopt;
    return it->second.value;
}

bool NameTable::Load(std::string_view csvText, std::string_view fileName, std::vector<Diagnostic>& diagnostics) {
    const std::string file(fileName);
    auto report = [&](int line, int column, std::string message) {
        diagnostics.push_back({file, line, column, std::move(message)});
    };

    std::vector<CsvRecord> records;
    CsvError csvError;
    if (!CsvReader::Parse(csvText, records, csvError)) {
        report(csvError.line, csvError.column, csvError.message);
        return false;
    }

    // The caller's list may already hold problems from other files, so success is judged by growth
    // and not by emptiness.
    const size_t before = diagnostics.size();
    std::map<std::string, Entry, std::less<>> added;
    std::map<int32_t, std::string> byValue;
    // Seeded with the values of earlier loads, so a clash between two files is found as well.
    for (const auto& [name, entry] : m_entries) byValue.emplace(entry.value, name);

    bool header = true;
    for (const CsvRecord& record : records) {
        if (record.IsBlank()) continue;
        if (header) {
            header = false;
            // The header must match exactly, case included, apart from spaces and tabs around each
            // title. Without it the columns can't be trusted, so loading stops here.
            if (record.fields.size() != 2 || TrimName(record.fields[0].text) != "Name" ||
                TrimName(record.fields[1].text) != "Value") {
                report(record.line, 1, "a names file starts with the header \"Name,Value\"");
                return false;
            }
            continue;
        }
        if (record.fields.size() != 2) {
            // Points at the first surplus field, or at the record's end when one is lacking:
            // "a,1,x" is reported at column 5, "Foo" at column 4.
            const CsvField& at = record.fields.size() > 2 ? record.fields[2] : record.fields.back();
            report(at.line, record.fields.size() > 2 ? at.column : record.endColumn,
                   "row has " + std::to_string(record.fields.size()) + " fields, the header has 2");
            continue;
        }
        const CsvField& nameField = record.fields[0];
        const CsvField& valueField = record.fields[1];
        const std::string_view name = TrimName(nameField.text);
        if (!IsName(name)) {
            report(nameField.line, nameField.column, "'" + std::string(name) + "' is not a name (letters, digits, _)");
            continue;
        }
        const std::string_view valueText = TrimName(valueField.text);
        int32_t value = 0;
        auto [end, ec] = std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
        // from_chars stops at the first byte it can't use, so comparing end rejects "12x". Values
        // beyond 32 bits set ec, and a leading plus sign is not accepted.
        if (valueText.empty() || ec != std::errc() || end != valueText.data() + valueText.size()) {
            report(valueField.line, valueField.column,
                   "'" + std::string(valueText) + "' is not a whole 32-bit number (name " + std::string(name) + ")");
            continue;
        }
        // Names from earlier loads are checked apart from those of this file, because their
        // message must also say which file defined them.
        if (auto it = m_entries.find(name); it != m_entries.end()) {
            report(nameField.line, nameField.column,
                   "name " + std::string(name) + " is already defined at " + it->second.file + ":" +
                       std::to_string(it->second.line));
            continue;
        }
        if (auto it = added.find(name); it != added.end()) {
            report(nameField.line, nameField.column,
                   "name " + std::string(name) + " is already defined at line " + std::to_string(it->second.line));
            continue;
        }
        if (auto it = byValue.find(value); it != byValue.end()) {
            report(valueField.line, valueField.column,
                   "value " + std::to_string(value) + " of " + std::string(name) + " is already taken by " + it->second);
            continue;
        }
        // Reached only after every check, so a rejected row reserves neither its name nor its
        // value for the rows below.
        byValue.emplace(value, std::string(name));
        added.emplace(std::string(name), Entry{value, file, nameField.line});
    }
    // Still set when the file is empty or has just blank rows, so there is no row to point at and
    // 1:1 is used.
    if (header) {
        report(1, 1, "a names file starts with the header \"Name,Value\"");
        return false;
    }
    if (diagnostics.size() != before) return false;
    // Moves all the new entries over, since each name was checked against m_entries above.
    m_entries.merge(added);
    return true;
}
