/*
 * Turns a feedback form into a form-encoded request body and back, and gathers the device facts
 * that go with it. Encode walks the pairs from Fields and escapes each name and value on its own,
 * and Decode splits on the separators before it unescapes, so a "&" or "=" typed in a comment
 * survives the trip.
 */
#include "services/feedback/FeedbackForm.h"

#include <sys/utsname.h>

#include <fstream>

// These names are what goes into the body, and the order here is the order sent.
std::vector<std::pair<std::string, std::string>> FeedbackForm::Fields() const {
    return {{"lang", lang},       {"rate", std::to_string(rate)}, {"comment", comment}, {"ticketid", ticketid},
            {"os", os},           {"model", model},               {"package", package}, {"version", version}};
}

std::string FeedbackForm::Encode() const {
    std::string body;
    for (const auto& [name, value] : Fields()) {
        if (!body.empty()) body += '&';
        body += FormEncode(name);
        body += '=';
        body += FormEncode(value);
    }
    return body;
}

std::string FeedbackForm::FormEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // A plain char may be negative for bytes above 127, which would make the shift below index
        // outside kHex. As unsigned, byte 0xC3 gives digits 12 and 3, so "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

namespace {
int FormHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

std::string FeedbackForm::FormDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // A real plus sign arrives as "%2B", so a bare one can only stand for a space.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && FormHexDigit(text[i + 1]) >= 0 &&
                   FormHexDigit(text[i + 2]) >= 0) {
            // For "%2B" this is 2 * 16 + 11 = 43, the plus sign. The loop's own step passes the
            // "%", the extra two pass the digits.
            out += static_cast<char>(FormHexDigit(text[i + 1]) * 16 + FormHexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> FeedbackForm::Decode(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> out;
    while (!body.empty()) {
        const size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        const size_t eq = pair.find('=');
        // Only the first "=" separates, and a pair without one becomes a name with an empty value:
        // "a=1&b" gives a with 1, then b with nothing.
        out.emplace_back(FormDecode(pair.substr(0, eq)),
                         eq == std::string_view::npos ? std::string() : FormDecode(pair.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        body.remove_prefix(amp + 1);
    }
    return out;
}

std::string FeedbackForm::LanguageField(std::string_view tableName) {
    constexpr std::string_view prefix = "KEY_";
    // substr clamps its length, so names shorter than the prefix are compared without harm.
    if (tableName.substr(0, prefix.size()) == prefix) tableName.remove_prefix(prefix.size());
    return std::string(tableName);
}

std::string DeviceFacts::OsDescription() {
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return std::string(u.sysname) + " " + u.release;
}

std::string DeviceFacts::Model() {
    // Desktops name themselves in the DMI tables; containers and phones may not.
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    if (in && std::getline(in, model)) {
        while (!model.empty() && (model.back() == ' ' || model.back() == '\r')) model.pop_back();
    }
    // Also reached when the line held only spaces; the fallback is system and machine, such as
    // "Linux x86_64".
    if (model.empty()) {
        utsname u{};
        model = uname(&u) == 0 ? std::string(u.sysname) + " " + u.machine : std::string("unknown");
    }
    return model;
}
