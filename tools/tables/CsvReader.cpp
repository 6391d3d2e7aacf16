/*
 * Splits CSV text into records and fields in one forward pass. Parse decides what each byte means,
 * while Cursor owns the position and turns every form of line end into one \n. Fields copy their
 * text, so the records don't depend on the input staying alive. Start positions are kept with them
 * so that later checks can point into the source.
 */
#include "tools/tables/CsvReader.h"

// A quoted empty field counts as content, so a line holding just "" is not blank.
bool CsvRecord::IsBlank() const {
    for (const CsvField& field : fields) {
        if (field.quoted || !field.text.empty()) return false;
    }
    return true;
}

namespace {

// Walks the text byte by byte, keeping the line and column of the next byte.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {
        // The mark moves the position but not the column, so the byte after it is still column 1.
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF") m_pos = 3;
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return m_text[m_pos]; }
    bool AtLineEnd() const { return !AtEnd() && (Peek() == '\n' || Peek() == '\r'); }
    int Line() const { return m_line; }
    int Column() const { return m_column; }

    // Needs !AtEnd(), as Peek does. Line ends inside quoted fields pass through here too, so their
    // text holds \n even where the source had \r\n.
    char Take() {
        char c = m_text[m_pos++];
        if (c == '\r' && !AtEnd() && Peek() == '\n') {
            ++m_pos;  // \r\n is one line end
        }
        if (c == '\n' || c == '\r') {
            ++m_line;
            m_column = 1;
            return '\n';
        }
        ++m_column;
        return c;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
    int m_column = 1;
};

} // namespace

// Appends to records without clearing them, and leaves error untouched on success.
bool CsvReader::Parse(std::string_view text, std::vector<CsvRecord>& records, CsvError& error) {
    Cursor in(text);
    while (!in.AtEnd()) {
        CsvRecord record;
        record.line = in.Line();
        while (true) {
            CsvField field;
            field.line = in.Line();
            field.column = in.Column();
            if (!in.AtEnd() && in.Peek() == '"') {
                field.quoted = true;
                in.Take();
                while (true) {
                    if (in.AtEnd()) {
                        // Reported at the opening quote, since the scan has run to the end of the
                        // text by now.
                        error = {field.line, field.column, "quoted field is not closed"};
                        return false;
                    }
                    const char c = in.Take();
                    if (c != '"') {
                        field.text += c;
                        continue;
                    }
                    // A second quote makes the pair one literal quote: "a""b" gives a"b. Otherwise
                    // the field is closed, and just a comma, a line end or the end of the text may
                    // follow.
                    if (!in.AtEnd() && in.Peek() == '"') {
                        in.Take();
                        field.text += '"';
                        continue;
                    }
                    if (!in.AtEnd() && !in.AtLineEnd() && in.Peek() != ',') {
                        error = {in.Line(), in.Column(),
                                 "unexpected character after the closing quote (opened at column " +
                                     std::to_string(field.column) + ")"};
                        return false;
                    }
                    break;
                }
            } else {
                while (!in.AtEnd() && !in.AtLineEnd() && in.Peek() != ',') {
                    if (in.Peek() == '"') {
                        error = {in.Line(), in.Column(),
                                 "quote inside an unquoted field: quote the whole field and write the quote twice"};
                        return false;
                    }
                    field.text += in.Take();
                }
            }
            record.fields.push_back(std::move(field));
            // A comma promises another field, so "a," gives two fields, the second empty.
            if (!in.AtEnd() && in.Peek() == ',') {
                in.Take();
                continue;
            }
            break;
        }
        // Read before the line end is taken, because Take would already move to the next line.
        record.endLine = in.Line();
        record.endColumn = in.Column();
        // A line end that closes the text leaves nothing to loop on, so it adds no empty record.
        if (!in.AtEnd()) in.Take();  // the line end
        records.push_back(std::move(record));
    }
    return true;
}
