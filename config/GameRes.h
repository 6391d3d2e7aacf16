#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace google::protobuf {
class Descriptor;
class Message;
} // namespace google::protobuf

// Loads the designer tables ("CsvBin/" + table path, Protocol Buffers) and keeps their rows by row
// class name ("GamePropsItem") and integer key. Missing tables, and tables that do not decode, are
// logged and leave the previous rows of that class in place; callers fall back to defaults. Nothing
// here throws: a broken table must not keep the boot from starting the saves and the clocks.
class GameRes {
public:
    using Row = std::shared_ptr<const google::protobuf::Message>;
    using RowMap = std::map<int, Row>;

    static GameRes& Instance();

    // Once per process: the boot's table step, which loads the localization tables.
    static void Init();
    static bool isInited;

    // Reads table `strTablePath` as TTable (a generated table class of formats/proto) whose rows are
    // TRow (the plain record of config/ConfigItems.h), keyed by the integer column `strKeyName`. A
    // later row with the same key wins. With `mergeSameKey` the rows go into the rows already held for
    // TRow; otherwise they replace them. With `fromBundle` the table comes from the "table" asset
    // package instead of the resources. False (and a log line) when the table is missing, is not a
    // raw-bytes resource or does not decode as TTable; all three leave the rows as they were.
    template <class TTable, class TRow>
    bool LoadData(std::string_view strTablePath, std::string_view strKeyName, bool mergeSameKey, bool fromBundle) {
        TTable table;
        return LoadTable(table, TRow::ClassName, strTablePath, strKeyName, mergeSameKey, fromBundle);
    }

    // A new map holding a copy of every stored row of TRow, or nothing when no table of TRow was loaded.
    template <class TRow>
    std::optional<std::map<int, TRow>> GetData() const {
        const RowMap* rows = GetData(TRow::ClassName);
        if (!rows) return std::nullopt;
        std::map<int, TRow> copy;
        for (const auto& [key, row] : *rows) copy.emplace(key, TRow::FromMessage(*row));
        return copy;
    }

    // The stored rows of a row class, by its name; null when none were loaded.
    const RowMap* GetData(std::string_view rowClassName) const;

    // Forgets every table (a reload, or a test's fresh start).
    void Clear();

    static constexpr const char* LogModule = "GameRes";

private:
    bool LoadTable(google::protobuf::Message& table, std::string_view rowClassName, std::string_view strTablePath,
                   std::string_view strKeyName, bool mergeSameKey, bool fromBundle);
    bool LoadTableRows(google::protobuf::Message& table, std::string_view rowClassName, std::string_view strTablePath,
                       std::string_view strKeyName, bool mergeSameKey, bool fromBundle);

    std::map<std::string, RowMap, std::less<>> mGameResDataBase;
};
