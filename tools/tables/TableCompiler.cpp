/*
 * Converts CSV text into the rows of a protobuf table message and prints such a message back as
 * CSV, choosing each conversion at run time from the field's descriptor. Compiling runs in stages:
 * the text is split into records, the header is resolved to one descriptor per column, and each
 * cell then passes through ParseValue into a Value and through Store into the row. Store relies on
 * the checks ParseValue has made. Errors gather in the caller's list so that one run can show
 * many, but a header error stops the run before a row is added. Dump goes the other way with
 * FormatValue and QuoteIfNeeded.
 */
#include "tools/tables/TableCompiler.h"

#include "tools/tables/CsvReader.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <variant>

using google::protobuf::Descriptor;
using google::protobuf::EnumValueDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

// Only spaces and tabs are removed; line breaks stay. The result is a view into the caller's text
// and is good only while that text lives.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Walks the text one code point at a time: the lead byte gives the number of continuation bytes,
// each of which adds six bits to cp. For the bytes C3 A9, extra is 1, cp starts as 3 and becomes
// (3 << 6) | 0x29 = 0xE9. Empty text is valid.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // A continuation byte in lead position, or a byte of F8 and above, starts no sequence.
            return false;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text fails here, before the loop below would read past it.
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each length, indexed by extra; entry 0 is not used,
        // since ASCII bytes continue above. C0 80 decodes to 0, which is below 0x80, and so is
        // refused as overlong. Surrogates and values above 0x10FFFF are refused by the same test.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

using Value = std::variant<int64_t, uint64_t, double, bool, std::string, const EnumValueDescriptor*>;

// Both signed widths travel in a Value as int64_t and both unsigned widths as uint64_t. This pair
// of tests decides which alternative ParseValue fills.
bool IsSigned(FieldDescriptor::CppType t) {
    return t == FieldDescriptor::CPPTYPE_INT32 || t == FieldDescriptor::CPPTYPE_INT64;
}
bool IsUnsigned(FieldDescriptor::CppType t) {
    return t == FieldDescriptor::CPPTYPE_UINT32 || t == FieldDescriptor::CPPTYPE_UINT64;
}

// Accepts the text only when from_chars uses all of it, so "12a" and "1.0" fail, as does a number
// too large for T. from_chars takes no leading plus, hence the removal; the test for empty text
// comes after it, so a lone "+" fails too.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// One value of `field` from the text of a cell (or one "|"-separated part of it). Returns an empty
// string on success, else the reason.
std::string ParseValue(const FieldDescriptor* field, std::string_view raw, const NameTable* names, Value& out) {
    const auto type = field->cpp_type();
    if (type == FieldDescriptor::CPPTYPE_STRING) {
        // Strings are taken before the trim below, so spaces at their ends are kept. The cpp_type
        // is the same for string and bytes fields, so both must be UTF-8.
        if (!IsValidUtf8(raw)) return "text is not valid UTF-8";
        out = std::string(raw);
        return {};
    }
    const std::string_view text = Trim(raw);
    const std::string quoted = "'" + std::string(text) + "'";
    if (IsSigned(type) || IsUnsigned(type)) {
        const char* typeName = field->cpp_type_name();
        // A name is an identifier, so it cannot be confused with digits or a signed number. When
        // no names are loaded the message does not mention them.
        if (NameTable::IsName(text)) {
            if (!names || names->Empty()) return quoted + " is not a whole number";
            auto value = names->Find(text);
            if (!value) return quoted + " is not a whole number, nor a known name";
            // Names hold int32_t values, which fit each integer type from above, so a negative
            // value for an unsigned field is the only range error possible.
            if (IsUnsigned(type) && *value < 0) return "name " + quoted + " stands for " + std::to_string(*value) + ", below 0";
            out = IsSigned(type) ? Value(int64_t{*value}) : Value(uint64_t(*value));
            return {};
        }
        if (IsSigned(type)) {
            // Parsed at 64 bits first, so that 3000000000 in an int32 column is reported as out of
            // range and not as malformed.
            int64_t v = 0;
            if (!ParseWhole(text, v)) return quoted + " is not a whole number";
            if (type == FieldDescriptor::CPPTYPE_INT32 &&
                (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()))
                return quoted + " is out of range for " + typeName;
            out = v;
        } else {
            uint64_t v = 0;
            if (text.starts_with('-') || !ParseWhole(text, v)) return quoted + " is not a whole number of 0 or more";
            if (type == FieldDescriptor::CPPTYPE_UINT32 && v > std::numeric_limits<uint32_t>::max())
                return quoted + " is out of range for " + typeName;
            out = v;
        }
        return {};
    }
    switch (type) {
        case FieldDescriptor::CPPTYPE_FLOAT:
        case FieldDescriptor::CPPTYPE_DOUBLE: {
            double v = 0;
            std::string_view t = text;
            if (!t.empty() && t.front() == '+') t.remove_prefix(1);
            // from_chars also reads inf and nan, which isfinite then turns away. It ignores the
            // locale, so the decimal separator is a dot on every machine.
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v))
                return quoted + " is not a number";
            // Checked while still a double, because the cast to float in Store is undefined for a
            // value outside float's range.
            if (type == FieldDescriptor::CPPTYPE_FLOAT && std::fabs(v) > std::numeric_limits<float>::max())
                return quoted + " is out of range for float";
            out = v;
            return {};
        }
        case FieldDescriptor::CPPTYPE_BOOL: {
            std::string lower;
            // Folds ASCII letters by hand, so TRUE and True match whatever the locale.
            for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (lower == "true" || lower == "1") out = true;
            else if (lower == "false" || lower == "0") out = false;
            else return quoted + " is not true, false, 1 or 0";
            return {};
        }
        case FieldDescriptor::CPPTYPE_ENUM: {
            const auto* e = field->enum_type();
            const EnumValueDescriptor* value = e->FindValueByName(std::string(text));
            int32_t number = 0;
            // The name is tried first and must match in case. Only then is the text read as a
            // number, and that number must belong to a value the enum declares.
            if (!value && ParseWhole(text, number)) value = e->FindValueByNumber(number);
            if (!value) {
                std::string known;
                for (int i = 0; i < e->value_count(); ++i) known += (i ? ", " : "") + e->value(i)->name();
                return quoted + " is not a value of " + e->name() + " (" + known + ")";
            }
            out = value;
            return {};
        }
        default:
            return "this column's type cannot be written in a cell";
    }
}

// Add appends and Set replaces, so a repeated field grows by one element per call. std::get throws
// when the alternative does not fit the field's type, so value must come from ParseValue for the
// same field; that call has also checked the ranges the narrowing casts below depend on.
void Store(Message& row, const FieldDescriptor* field, const Value& value) {
    const Reflection* r = row.GetReflection();
    const bool rep = field->is_repeated();
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: {
            const auto v = static_cast<int32_t>(std::get<int64_t>(value));
            rep ? r->AddInt32(&row, field, v) : r->SetInt32(&row, field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_INT64: {
            const auto v = std::get<int64_t>(value);
            rep ? r->AddInt64(&row, field, v) : r->SetInt64(&row, field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_UINT32: {
            const auto v = static_cast<uint32_t>(std::get<uint64_t>(value));
            rep ? r->AddUInt32(&row, field, v) : r->SetUInt32(&row, field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_UINT64: {
            const auto v = std::get<uint64_t>(value);
            rep ? r->AddUInt64(&row, field, v) : r->SetUInt64(&row, field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_FLOAT: {
            const auto v = static_cast<float>(std::get<double>(value));
            rep ? r->AddFloat(&row, field, v) : r->SetFloat(&row, field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_DOUBLE: {
            const auto v = std::get<double>(value);
            rep ? r->AddDouble(&row, field, v) : r->SetDouble(&row, field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_BOOL: {
            const auto v = std::get<bool>(value);
            rep ? r->AddBool(&row, field, v) : r->SetBool(&row, field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_ENUM: {
            const auto* v = std::get<const EnumValueDescriptor*>(value);
            rep ? r->AddEnum(&row, field, v) : r->SetEnum(&row, field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
            const auto& v = std::get<std::string>(value);
            rep ? r->AddString(&row, field, v) : r->SetString(&row, field, v);
            break;
        }
        default:
            break;
    }
}

// Gives one part more than there are separators and keeps empty ones: "1||2" yields "1", "" and
// "2". In a number column the empty part then fails in ParseValue, while in a string column it
// becomes an empty string. The parts are views into text, and the separator cannot be escaped.
std::vector<std::string_view> SplitRepeated(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find(TableCompiler::RepeatedSeparator, start);
        parts.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return parts;
}

bool IsIntegerField(const FieldDescriptor* field) {
    return IsSigned(field->cpp_type()) || IsUnsigned(field->cpp_type());
}

// Reads the key from the stored row and not from the cell, so different spellings of one number
// compare equal: 7, +7 and 007 all give "7", as does a name that stands for 7. Other types give an
// empty string, but Compile admits only a single integer field as key.
std::string KeyText(const Message& row, const FieldDescriptor* field) {
    const Reflection* r = row.GetReflection();
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: return std::to_string(r->GetInt32(row, field));
        case FieldDescriptor::CPPTYPE_INT64: return std::to_string(r->GetInt64(row, field));
        case FieldDescriptor::CPPTYPE_UINT32: return std::to_string(r->GetUInt32(row, field));
        case FieldDescriptor::CPPTYPE_UINT64: return std::to_string(r->GetUInt64(row, field));
        default: return {};
    }
}

} // namespace

// Goes by field number and shape, not by the field's name. A null table is accepted and gives
// null.
const FieldDescriptor* TableCompiler::RowField(const Descriptor* table) {
    const FieldDescriptor* field = table ? table->FindFieldByNumber(1) : nullptr;
    if (!field || !field->is_repeated() || field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) return nullptr;
    return field;
}

// Rows are appended as they are read, so a failed run leaves some behind, and rows the table held
// before stay. The duplicate check covers only the keys of this call.
bool TableCompiler::Compile(std::string_view csvText, std::string_view fileName, Message& table,
                            const TableCompileOptions& options, std::vector<Diagnostic>& diagnostics) {
    const std::string file(fileName);
    // Entries already in the list belong to earlier work: they neither use up this call's limit
    // nor make it fail.
    const size_t before = diagnostics.size();
    auto report = [&](int line, int column, std::string message) {
        // Past the limit messages are dropped, though the rows are still read to the end. failed()
        // stays true because the list has grown.
        if (diagnostics.size() - before < MaxDiagnostics) diagnostics.push_back({file, line, column, std::move(message)});
    };
    auto failed = [&] { return diagnostics.size() != before; };

    const FieldDescriptor* rowsField = RowField(table.GetDescriptor());
    if (!rowsField) {
        report(1, 1, "table class " + table.GetDescriptor()->name() + " has no repeated row message as field 1");
        return false;
    }
    const Descriptor* rowType = rowsField->message_type();

    std::vector<CsvRecord> records;
    CsvError csvError;
    const bool parsed = CsvReader::Parse(csvText, records, csvError);

    // The header: one row field per column, or a skipped note column (null).
    size_t index = 0;
    while (index < records.size() && records[index].IsBlank()) ++index;
    if (index == records.size()) {
        if (!parsed) report(csvError.line, csvError.column, csvError.message);
        else report(1, 1, "no header row: the first line names the columns (fields of " + rowType->name() + ")");
        return false;
    }
    const CsvRecord& header = records[index++];
    std::vector<const FieldDescriptor*> columns;
    // Maps each accepted column name to the position where it first stood, for the duplicate
    // message and for the key column check.
    std::map<std::string, int, std::less<>> seen;
    for (const CsvField& cell : header.fields) {
        const std::string name(Trim(cell.text));
        if (!name.empty() && name.front() == '#') {
            // The null keeps columns in step with the header's cells, so that cell c of a row
            // still finds its own field. A note column still needs its cell in each row, as the
            // width check counts it.
            columns.push_back(nullptr);
            continue;
        }
        const FieldDescriptor* field = name.empty() ? nullptr : rowType->FindFieldByName(name);
        if (name.empty()) {
            report(cell.line, cell.column, "empty column name");
        } else if (!field) {
            report(cell.line, cell.column, "unknown column '" + name + "': " + rowType->name() + " has no such field");
        } else if (auto it = seen.find(name); it != seen.end()) {
            report(cell.line, cell.column,
                   "column '" + name + "' appears twice (first at column " + std::to_string(it->second) + ")");
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            report(cell.line, cell.column, "column '" + name + "' is a message, which a cell cannot hold");
        } else {
            seen.emplace(name, cell.column);
        }
        // After an error this may be null or a field no cell can fill, but failed() below ends the
        // call before a row uses it.
        columns.push_back(field);
    }
    const FieldDescriptor* keyField = nullptr;
    if (!options.keyColumn.empty()) {
        keyField = rowType->FindFieldByName(options.keyColumn);
        // KeyText can read only single integer fields, so another kind of key column is turned
        // away here.
        if (!keyField || !IsIntegerField(keyField) || keyField->is_repeated()) {
            report(header.line, 1, "key column '" + options.keyColumn + "' is not a whole-number field of " + rowType->name());
            return false;
        }
        // The row loop searches columns for the key field without an upper bound, so the key must
        // be known to be in the header before that loop starts.
        if (!seen.contains(options.keyColumn)) {
            report(header.line, 1, "key column '" + options.keyColumn + "' is missing from the header");
        }
    }
    if (failed()) return false;

    const Reflection* tableReflection = table.GetReflection();
    std::map<std::string, int> keyLines;
    for (; index < records.size(); ++index) {
        const CsvRecord& record = records[index];
        if (record.IsBlank()) continue;
        // Cells are matched to columns by position, so a row of another width is skipped whole.
        // With three columns and five fields the report points at fields[3], the first one too
        // many; for a short row it points at the record's end.
        if (record.fields.size() != columns.size()) {
            const bool tooMany = record.fields.size() > columns.size();
            const CsvField* extra = tooMany ? &record.fields[columns.size()] : nullptr;
            report(tooMany ? extra->line : record.endLine, tooMany ? extra->column : record.endColumn,
                   "row has " + std::to_string(record.fields.size()) + " fields, the header has " +
                       std::to_string(columns.size()));
            continue;
        }
        // The table owns the new row. It is added before its cells are checked, so a bad cell
        // leaves it in place, partly filled.
        Message* row = tableReflection->AddMessage(&table, rowsField);
        for (size_t c = 0; c < columns.size(); ++c) {
            const FieldDescriptor* field = columns[c];
            const CsvField& cell = record.fields[c];
            if (!field) continue;
            const bool isText = field->cpp_type() == FieldDescriptor::CPPTYPE_STRING;
            // White space alone counts as empty except in a string column, where two spaces are a
            // value. Skipping leaves the field unset and keeps SplitRepeated from turning an empty
            // cell into a list of one.
            if (cell.text.empty() || (!isText && Trim(cell.text).empty())) continue;
            std::vector<std::string_view> parts;
            if (field->is_repeated()) parts = SplitRepeated(cell.text);
            else parts.push_back(cell.text);
            for (size_t p = 0; p < parts.size(); ++p) {
                Value value;
                std::string why = ParseValue(field, parts[p], options.names, value);
                if (!why.empty()) {
                    // The position counts from 1 and is given only when the cell was split: for
                    // "3|x|5" in an integer column with no names the message ends with ", value
                    // 2)". The loop goes on, so errors in later parts are reported too.
                    std::string where = " (column " + field->name();
                    if (parts.size() > 1) where += ", value " + std::to_string(p + 1);
                    report(cell.line, cell.column, why + where + ")");
                    continue;
                }
                Store(*row, field, value);
            }
        }
        if (keyField) {
            size_t keyColumnIndex = 0;
            while (columns[keyColumnIndex] != keyField) ++keyColumnIndex;
            const CsvField& keyCell = record.fields[keyColumnIndex];
            // An empty key would read as 0 and quietly stand for a row nobody wrote.
            if (Trim(keyCell.text).empty()) {
                report(keyCell.line, keyCell.column, "empty " + keyField->name() + ": every row needs its key");
                continue;
            }
            const std::string key = KeyText(*row, keyField);
            // emplace leaves an existing entry alone, so a third row with the same key is also
            // reported against the line of the first.
            auto [it, inserted] = keyLines.emplace(key, record.line);
            if (!inserted) {
                size_t keyColumnIndex = 0;
                while (columns[keyColumnIndex] != keyField) ++keyColumnIndex;
                const CsvField& cell = record.fields[keyColumnIndex];
                report(cell.line, cell.column,
                       "duplicate " + keyField->name() + " " + key + " (first at line " + std::to_string(it->second) + ")");
            }
        }
    }
    // Comes after the errors of the rows that could be read. If the limit drops it, the list is
    // already full and the result is false all the same.
    if (!parsed) report(csvError.line, csvError.column, csvError.message);
    return !failed();
}

namespace {

// A negative index reads a single field, 0 or more an element of a repeated one. Reflection has
// separate getters for the two, so the index must suit the field. Enums are written by name, which
// ParseValue looks up first.
std::string FormatValue(const Message& row, const FieldDescriptor* field, int index) {
    const Reflection* r = row.GetReflection();
    const bool rep = index >= 0;
    char buffer[64];
    auto number = [&](auto v) {
        // to_chars writes the shortest digits that read back as the same value of v's own type: a
        // float 0.1 prints as 0.1, where widening it to double first would give
        // 0.10000000149011612. No number here comes near 64 characters, so ec needs no check.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        (void)ec;
        return std::string(buffer, end);
    };
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: return number(rep ? r->GetRepeatedInt32(row, field, index) : r->GetInt32(row, field));
        case FieldDescriptor::CPPTYPE_INT64: return number(rep ? r->GetRepeatedInt64(row, field, index) : r->GetInt64(row, field));
        case FieldDescriptor::CPPTYPE_UINT32: return number(rep ? r->GetRepeatedUInt32(row, field, index) : r->GetUInt32(row, field));
        case FieldDescriptor::CPPTYPE_UINT64: return number(rep ? r->GetRepeatedUInt64(row, field, index) : r->GetUInt64(row, field));
        case FieldDescriptor::CPPTYPE_FLOAT: return number(rep ? r->GetRepeatedFloat(row, field, index) : r->GetFloat(row, field));
        case FieldDescriptor::CPPTYPE_DOUBLE: return number(rep ? r->GetRepeatedDouble(row, field, index) : r->GetDouble(row, field));
        case FieldDescriptor::CPPTYPE_BOOL: return (rep ? r->GetRepeatedBool(row, field, index) : r->GetBool(row, field)) ? "true" : "false";
        case FieldDescriptor::CPPTYPE_ENUM: return (rep ? r->GetRepeatedEnum(row, field, index) : r->GetEnum(row, field))->name();
        case FieldDescriptor::CPPTYPE_STRING: return rep ? r->GetRepeatedString(row, field, index) : r->GetString(row, field);
        default: return {};
    }
}

// Quotes inside a quoted cell are doubled, so a"b becomes "a""b". Blanks at either end also call
// for quotes, which mark them as part of the text.
std::string QuoteIfNeeded(const std::string& cell) {
    const bool needs = cell.find_first_of(",\"\r\n") != std::string::npos ||
                       (!cell.empty() && (cell.front() == ' ' || cell.front() == '\t' || cell.back() == ' ' ||
                                          cell.back() == '\t'));
    if (!needs) return cell;
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

// A table class without a rows field gives an empty string, without even a header line.
std::string TableCompiler::Dump(const Message& table) {
    const FieldDescriptor* rowsField = RowField(table.GetDescriptor());
    if (!rowsField) return {};
    const Descriptor* rowType = rowsField->message_type();
    std::vector<const FieldDescriptor*> fields;
    for (int i = 0; i < rowType->field_count(); ++i) {
        // Message fields are left out because Compile refuses them as columns; with one in the
        // header the text could not be read back.
        if (rowType->field(i)->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) fields.push_back(rowType->field(i));
    }
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i]->name();
    out += '\n';
    const Reflection* tr = table.GetReflection();
    for (int r = 0; r < tr->FieldSize(table, rowsField); ++r) {
        const Message& row = tr->GetRepeatedMessage(table, rowsField, r);
        const Reflection* rr = row.GetReflection();
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldDescriptor* field = fields[i];
            std::string cell;
            if (field->is_repeated()) {
                for (int k = 0; k < rr->FieldSize(row, field); ++k) {
                    // Goes between elements only: 3 and 5 give 3|5, and an empty list gives an
                    // empty cell.
                    if (k) cell += RepeatedSeparator;
                    cell += FormatValue(row, field, k);
                }
            } else if (rr->HasField(row, field)) {
                // Reached only for a field that is set. Otherwise the cell stays empty, and
                // Compile in turn leaves the field unset.
                cell = FormatValue(row, field, -1);
            }
            if (i) out += ',';
            out += QuoteIfNeeded(cell);
        }
        out += '\n';
    }
    return out;
}
