// The feedback form as the server takes it: eight fields, always in this order, sent as an HTML form
// (application/x-www-form-urlencoded). The comment is the player's own text: it is sent and never
// written to a log.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct FeedbackForm {
    std::string lang;      // the language's table name without "KEY_" (EN, CN, ZH_TW)
    int rate = 0;          // 1 to 5
    std::string comment;
    std::string ticketid;  // the install's ticket id
    std::string os;
    std::string model;
    std::string package;   // the build's application id
    std::string version;   // the build version

    // Name and value of every field, in the order they are sent.
    std::vector<std::pair<std::string, std::string>> Fields() const;
    // "lang=EN&rate=4&comment=...": each name and value form-encoded.
    std::string Encode() const;

    // Letters, digits and "-._~" as they are, a space as "+", every other byte as %XX (upper case).
    static std::string FormEncode(std::string_view text);
    // The inverse of FormEncode ("+" is a space); a broken %-escape is kept as written.
    static std::string FormDecode(std::string_view text);
    // A form body back into its fields, in order (for the tests' server).
    static std::vector<std::pair<std::string, std::string>> Decode(std::string_view body);

    // "KEY_ZH_TW" -> "ZH_TW"; a name without the prefix is kept.
    static std::string LanguageField(std::string_view tableName);
};

// The device facts the form carries: the operating system with its release, and the model.
struct DeviceFacts {
    static std::string OsDescription();
    static std::string Model();
};
