// The preference store: small typed values (32-bit ints, floats, texts) by key, in one SQLite database
// in the application data folder. Every write is its own committed transaction, so a value that was
// set survives a crash of the game right after. Reads of missing keys return the caller's default and
// never write.
//
// A key holds one type: reading it as another type gives the caller's default (and one warning per
// key and type), because guessing a conversion would hide the bug that wrote the wrong type.
//
// A database file that cannot be opened or is not a database is renamed aside with a timestamp suffix
// ("preferences.db.broken-20270101-120000") and a fresh one is started; the settings reset, the game
// goes on. When even a fresh file cannot be made, the store keeps values in memory for this run only.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class PrefStore {
public:
    static constexpr std::string_view FileName = "preferences.db";
    static constexpr std::string_view LogModule = "PrefStore";

    PrefStore() = default;
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // The process-wide store that LocalSettings and the features use; the boot opens it on the
    // application data folder.
    static PrefStore& Instance();

    // Opens (or creates) FileName in `folder`, creating the folder if needed. Closes a store already
    // open. False when only the in-memory fallback could be opened.
    bool Open(const std::filesystem::path& folder);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    // Empty when closed or running in memory.
    const std::filesystem::path& DatabasePath() const { return m_path; }
    bool IsInMemory() const { return m_db != nullptr && m_path.empty(); }

    int GetInt(std::string_view key, int defaultValue = 0);
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float defaultValue = 0.f);
    // NaN is refused with a warning: SQLite would store it as NULL.
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "");
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

private:
    enum class Kind { Int, Float, Text };

    // Empty on success, else why the file is unusable; `fileIsBad` tells whether moving it aside can help.
    std::string TryOpen(const std::string& file, bool& fileIsBad);
    void OpenInMemory();
    void FinishStatements();
    static std::filesystem::path MoveAside(const std::filesystem::path& file);

    // Runs the lookup; the statement is left on the found row (or done) for the caller to read.
    bool Find(std::string_view key);
    void Write(std::string_view key, Kind kind, long long intValue, double floatValue, std::string_view text);
    void WarnTypeOnce(std::string_view key, Kind asked, int storedType);
    bool Ready(std::string_view operation);
    void LogSqlError(std::string_view operation, std::string_view key);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    std::filesystem::path m_path;
    std::set<std::string> m_typeWarnings;
    bool m_warnedClosed = false;
};
