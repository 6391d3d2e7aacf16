// The preference store: small typed values (32-bit ints, floats, texts) by key, in one SQLite database
// in the application data folder. Every write is its own committed transaction, so a value that was
// set survives a crash of the game right after. Reads of missing keys return the caller's default and
// never write.
//
// A key holds one type: reading it as another type gives the caller's default (and one warning per
// key and type), because guessing a conversion would hide the bug that wrote the wrong type.
//
// A file that SQLite finds is no database (SQLITE_NOTADB, SQLITE_CORRUPT, a failed quick check), a
// database without our table's shape, or no file at all (a FIFO, a device, a link to nothing, which
// SQLite is never given) is renamed aside with a timestamp suffix
// ("preferences.db.broken-20270101-120000", SaveFile::MoveAside) and a fresh one is started; the
// settings reset, the game goes on. A database that is sound but cannot be opened or written (no
// permission, a read-only file or folder, a lock held by another process, an I/O error, a full disk)
// is never moved and never changed: the store copies what it can read of it into memory, and reads
// and writes go there for the rest of the run; a write that the file starts refusing mid-run moves the
// store to memory the same way. Either case is logged with the file's path.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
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
    // open. False when the store runs in memory (with what could be read of the file, if anything).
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

    // Empty on success, else why the file cannot be used; `notADatabase` says whether the file itself
    // is bad, so moving it aside loses nothing that could still be read.
    std::string TryOpen(const std::string& file, int flags, bool& notADatabase);
    // Checks the open connection and prepares the statements.
    std::string Prepare(bool& notADatabase);
    // An empty store in memory.
    void OpenInMemory();
    // The connection becomes an in-memory copy of `source`; false (nothing open) when it cannot be read.
    bool CopyIntoMemory(sqlite3* source);
    // For a file that is kept: memory with its values when it can be read at all, else the defaults.
    void OpenCopyInMemory(const std::filesystem::path& file, const std::string& why);
    // From the open file to a copy of it in memory (logged with `why`); false when nothing is open after.
    bool MoveToMemory(const std::string& why);
    int CountKeys();
    void FinishStatements();
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error);
    // Steps a change statement after `bind`; a refused change moves the store to memory and is run again there.
    bool Change(sqlite3_stmt* PrefStore::*statement, std::string_view operation, std::string_view key,
                const std::function<void(sqlite3_stmt*)>& bind);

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
