#include "persistence/PrefStore.h"

#include "persistence/SaveFile.h"
#include "shell/DebugLog.h"

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>
#include <system_error>

namespace {

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// written with (INTEGER, REAL, TEXT): that class is the key's type.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

// Only SQLite's own verdict that the file is no (sound) database lets it go aside. Everything else -
// no permission to open or write it, a read-only folder, another process holding a lock, an I/O error,
// a full disk - says nothing about the data, and a healthy database moved aside would throw the
// player's settings and install id away for nothing.
bool IsNotADatabase(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return true;
        default:
            return false;
    }
}

// "file:" URI of a path, for the immutable read of a database whose folder is read-only.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        switch (c) {
            case '%': uri += "%25"; break;
            case '?': uri += "%3f"; break;
            case '#': uri += "%23"; break;
            default: uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Not a storage class: an INTEGER that does not fit the 32 bits of our ints.
constexpr int kWideInteger = -1;

// A zero-length view may carry a null pointer, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

// Built by appending: GCC 12 reports a false -Wrestrict for "\"" + std::string(...) at -O2.
std::string Quoted(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 2);
    out += '"';
    out += key;
    out += '"';
    return out;
}

const char* KindName(int storageClass) {
    switch (storageClass) {
        case SQLITE_INTEGER: return "an int";
        case SQLITE_FLOAT: return "a float";
        case SQLITE_TEXT: return "a text";
        case SQLITE_NULL: return "nothing";
        case kWideInteger: return "an integer beyond 32 bits";
        default: return "a blob";
    }
}

}  // namespace

PrefStore::~PrefStore() { Close(); }

PrefStore& PrefStore::Instance() {
    static PrefStore store;
    return store;
}

bool PrefStore::Open(const std::filesystem::path& folder) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / FileName;

    // SQLite would wait forever on a FIFO and would happily "store" into a link to /dev/zero, so what
    // is no file at all never reaches it.
    bool notADatabase = false;
    std::string error;
    switch (SaveFile::Inspect(file, error)) {
        case SaveFile::Status::NotASaveFile: notADatabase = true; break;
        case SaveFile::Status::Unreadable: OpenCopyInMemory(file, error); return false;
        case SaveFile::Status::Missing:
        case SaveFile::Status::Ok:
            error = TryOpen(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, notADatabase);
            break;
    }
    if (error.empty()) {
        // SQLite quietly opens a file it may not write read-only; the first write would then fail.
        if (sqlite3_db_readonly(m_db, "main") != 1) {
            m_path = file;
            return true;
        }
        MoveToMemory("cannot write " + file.string() + " (the file or its folder is read-only)");
        return false;
    }
    if (notADatabase && std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
        std::string asideError;
        if (const auto aside = MoveAside(file, asideError)) {
            DebugLog::LogError("cannot use " + file.string() + " (" + error + "); moved it to " + aside->string() +
                                   " and started a new one",
                               LogModule);
            error = TryOpen(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, notADatabase);
            if (error.empty()) {
                m_path = file;
                return true;
            }
        } else {
            error += "; cannot move it aside: " + asideError;
        }
        DebugLog::LogError("cannot open " + file.string() + " (" + error + "); settings are kept for this run only",
                           LogModule);
        OpenInMemory();
        return false;
    }
    OpenCopyInMemory(file, error);
    return false;
}

std::string PrefStore::TryOpen(const std::string& file, int flags, bool& notADatabase) {
    notADatabase = false;
    int rc = sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr);
    std::string error;
    auto fail = [&](std::string what) {
        error = std::move(what) + ": " + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        notADatabase = IsNotADatabase(rc);
        return error;
    };
    if (rc != SQLITE_OK) {
        fail("open");
    } else {
        error = Prepare(notADatabase);
    }
    if (!error.empty()) {
        FinishStatements();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    return error;
}

std::string PrefStore::Prepare(bool& notADatabase) {
    notADatabase = false;
    std::string error;
    int rc = SQLITE_OK;
    auto fail = [&](std::string what) {
        error = std::move(what) + ": " + sqlite3_errmsg(m_db);
        notADatabase = IsNotADatabase(rc);
    };
    sqlite3_busy_timeout(m_db, 200);
    // Everything that can find the file unusable runs before anything writes to it, so a file moved
    // aside is exactly what was found.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc != SQLITE_ROW) {
        fail("quick check");
    } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!text || std::string_view(text) != "ok") {
            error = std::string("quick check: ") + (text ? text : "no answer");
            notADatabase = true;
        }
    }
    sqlite3_finalize(check);
    if (error.empty() && (rc = sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) fail("schema");
    // A table of ours with another shape: a sound database, read to the end by the check above, that
    // is not ours (plain SQLITE_ERROR; a lock or a permission says BUSY or READONLY here).
    if (error.empty() && ((rc = sqlite3_prepare_v2(m_db, kSelect, -1, &m_select, nullptr)) != SQLITE_OK ||
                          (rc = sqlite3_prepare_v2(m_db, kUpsert, -1, &m_upsert, nullptr)) != SQLITE_OK ||
                          (rc = sqlite3_prepare_v2(m_db, kDelete, -1, &m_delete, nullptr)) != SQLITE_OK ||
                          (rc = sqlite3_prepare_v2(m_db, kDeleteAll, -1, &m_deleteAll, nullptr)) != SQLITE_OK)) {
        fail("statements");
        notADatabase = notADatabase || (rc & 0xff) == SQLITE_ERROR;
    }
    // WAL: a commit is one append, readers never block the writer, and a crash mid-write leaves the
    // last committed state. NORMAL sync is enough for a game crash; only a power cut can lose the
    // last few commits, never the file.
    if (error.empty() && sqlite3_db_readonly(m_db, "main") != 1) {
        sqlite3_stmt* mode = nullptr;
        rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode);
        if (rc != SQLITE_ROW) {
            fail("journal mode");
        } else {
            // The pragma answers with the mode it ended up in; a file system without shared memory
            // keeps the rollback journal, which is slower but just as safe.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
            const std::string_view got = text ? text : "";
            if (got != "wal" && got != "memory") {
                DebugLog::LogWarning("journal mode is " + std::string(got) + ", not wal", LogModule);
            }
        }
        sqlite3_finalize(mode);
    }
    if (error.empty() && (rc = sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        fail("synchronous");
    }
    return error;
}

void PrefStore::OpenInMemory() {
    bool ignored = false;
    if (!TryOpen(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, ignored).empty()) {
        DebugLog::LogError("cannot open even an in-memory store; settings are not kept", LogModule);
    }
    m_path.clear();
}

bool PrefStore::CopyIntoMemory(sqlite3* source) {
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(memory);
        return false;
    }
    int rc = SQLITE_ERROR;
    if (sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main")) {
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    m_db = memory;
    bool ignored = false;
    if (rc != SQLITE_DONE || !Prepare(ignored).empty()) {
        FinishStatements();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    m_path.clear();
    return true;
}

int PrefStore::CountKeys() {
    sqlite3_stmt* count = nullptr;
    int n = 0;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM prefs", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
        n = sqlite3_column_int(count, 0);
    }
    sqlite3_finalize(count);
    return n;
}

void PrefStore::OpenCopyInMemory(const std::filesystem::path& file, const std::string& why) {
    std::error_code ec;
    const bool exists = std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found;
    bool copied = false;
    if (exists) {
        // Read-only, never creating anything; when even that needs the shared-memory file a read-only
        // folder cannot hold, read the main file as it stands.
        for (const auto& [name, flags] : {std::pair{file.string(), SQLITE_OPEN_READONLY},
                                          std::pair{FileUri(file.string()), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}}) {
            sqlite3* source = nullptr;
            if (sqlite3_open_v2(name.c_str(), &source, flags, nullptr) == SQLITE_OK) {
                sqlite3_busy_timeout(source, 200);
                copied = CopyIntoMemory(source);
            }
            sqlite3_close_v2(source);
            if (copied) break;
        }
    }
    if (copied) {
        DebugLog::LogError("cannot open " + file.string() + " for writing (" + why + "); the file is kept as it is, its " +
                               std::to_string(CountKeys()) + " settings are used and changes are kept for this run only",
                           LogModule);
        return;
    }
    DebugLog::LogError("cannot open " + file.string() + " (" + why + ")" +
                           (exists ? "; the file is kept as it is, settings start from the defaults" : "") +
                           "; settings are kept for this run only",
                       LogModule);
    OpenInMemory();
}

bool PrefStore::MoveToMemory(const std::string& why) {
    const std::string file = m_path.string();
    sqlite3* source = m_db;
    FinishStatements();
    m_db = nullptr;
    const bool copied = CopyIntoMemory(source);
    sqlite3_close_v2(source);
    if (!copied) {
        OpenInMemory();
        DebugLog::LogError(why + "; could not copy the settings, they start from the defaults and are kept for this run only",
                           LogModule);
        return m_db != nullptr;
    }
    DebugLog::LogError(why + "; " + (file.empty() ? std::string("the file") : file) + " is kept as it is, its " +
                           std::to_string(CountKeys()) + " settings are used and changes are kept for this run only",
                       LogModule);
    return true;
}

std::optional<std::filesystem::path> PrefStore::MoveAside(const std::filesystem::path& file, std::string& error) {
    std::optional<std::filesystem::path> target = SaveFile::MoveAside(file, error);
    if (!target) return std::nullopt;
    // The journal files belong to the broken file; a fresh database must not pick them up.
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = file.string() + suffix;
        if (std::filesystem::symlink_status(side, ec).type() != std::filesystem::file_type::not_found) {
            std::filesystem::rename(side, target->string() + suffix, ec);
        }
    }
    return target;
}

void PrefStore::FinishStatements() {
    for (sqlite3_stmt** s : {&m_select, &m_upsert, &m_delete, &m_deleteAll}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

void PrefStore::Close() {
    FinishStatements();
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_typeWarnings.clear();
    m_warnedClosed = false;
}

bool PrefStore::Ready(std::string_view operation) {
    if (m_db) return true;
    if (!m_warnedClosed) {
        DebugLog::LogWarning(std::string(operation) + " before the preference store was opened; defaults are used", LogModule);
        m_warnedClosed = true;
    }
    return false;
}

void PrefStore::LogSqlError(std::string_view operation, std::string_view key) {
    DebugLog::LogError(std::string(operation) + " " + Quoted(key) + ": " + sqlite3_errmsg(m_db), LogModule);
}

bool PrefStore::Find(std::string_view key) {
    sqlite3_reset(m_select);
    BindText(m_select, 1, key);
    const int rc = sqlite3_step(m_select);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) LogSqlError("read", key);
    sqlite3_reset(m_select);
    sqlite3_clear_bindings(m_select);
    return false;
}

void PrefStore::WarnTypeOnce(std::string_view key, Kind asked, int storedType) {
    static constexpr const char* kAsked[] = {"an int", "a float", "a text"};
    std::string tag = std::string(key) + '\n' + kAsked[static_cast<int>(asked)];
    if (!m_typeWarnings.insert(tag).second) return;
    DebugLog::LogWarning(Quoted(key) + " holds " + KindName(storedType) + ", read as " +
                             kAsked[static_cast<int>(asked)] + ": the default is used",
                         LogModule);
}

int PrefStore::GetInt(std::string_view key, int defaultValue) {
    if (!Ready("GetInt") || !Find(key)) return defaultValue;
    int result = defaultValue;
    const int type = sqlite3_column_type(m_select, 0);
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(m_select, 0);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            result = static_cast<int>(v);
        } else {
            WarnTypeOnce(key, Kind::Int, kWideInteger);
        }
    } else {
        WarnTypeOnce(key, Kind::Int, type);
    }
    sqlite3_reset(m_select);
    sqlite3_clear_bindings(m_select);
    return result;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) {
    if (!Ready("GetFloat") || !Find(key)) return defaultValue;
    float result = defaultValue;
    const int type = sqlite3_column_type(m_select, 0);
    if (type == SQLITE_FLOAT) {
        result = static_cast<float>(sqlite3_column_double(m_select, 0));
    } else {
        WarnTypeOnce(key, Kind::Float, type);
    }
    sqlite3_reset(m_select);
    sqlite3_clear_bindings(m_select);
    return result;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) {
    if (!Ready("GetString") || !Find(key)) return std::string(defaultValue);
    std::string result(defaultValue);
    const int type = sqlite3_column_type(m_select, 0);
    if (type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_select, 0));
        const int bytes = sqlite3_column_bytes(m_select, 0);
        result.assign(text ? text : "", text ? static_cast<size_t>(bytes) : 0);
    } else {
        WarnTypeOnce(key, Kind::Text, type);
    }
    sqlite3_reset(m_select);
    sqlite3_clear_bindings(m_select);
    return result;
}

bool PrefStore::Change(sqlite3_stmt* PrefStore::*statement, std::string_view operation, std::string_view key,
                       const std::function<void(sqlite3_stmt*)>& bind) {
    for (int attempt = 0;; ++attempt) {
        sqlite3_stmt* change = this->*statement;
        sqlite3_reset(change);
        bind(change);
        const int rc = sqlite3_step(change);
        const std::string error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(m_db);
        sqlite3_reset(change);
        sqlite3_clear_bindings(change);
        if (rc == SQLITE_DONE) return true;
        // The file stopped taking changes (made read-only, its folder locked, the disk full, another
        // process holding it): the values read so far and this change live on in memory instead of
        // being dropped, and the file keeps what it had.
        if (attempt == 0 && !m_path.empty() &&
            MoveToMemory("cannot write " + m_path.string() + " (" + std::string(operation) + " " + Quoted(key) + ": " +
                         error + ")")) {
            continue;
        }
        DebugLog::LogError(std::string(operation) + " " + Quoted(key) + ": " + error, LogModule);
        return false;
    }
}

void PrefStore::Write(std::string_view key, Kind kind, long long intValue, double floatValue, std::string_view text) {
    Change(&PrefStore::m_upsert, "write", key, [&](sqlite3_stmt* upsert) {
        BindText(upsert, 1, key);
        switch (kind) {
            case Kind::Int: sqlite3_bind_int64(upsert, 2, intValue); break;
            case Kind::Float: sqlite3_bind_double(upsert, 2, floatValue); break;
            case Kind::Text: BindText(upsert, 2, text); break;
        }
    });
    // A key that now holds another type may be read wrongly again and deserves a new warning.
    m_typeWarnings.erase(std::string(key) + "\nan int");
    m_typeWarnings.erase(std::string(key) + "\na float");
    m_typeWarnings.erase(std::string(key) + "\na text");
}

void PrefStore::SetInt(std::string_view key, int value) {
    if (Ready("SetInt")) Write(key, Kind::Int, value, 0.0, {});
}

void PrefStore::SetFloat(std::string_view key, float value) {
    if (!Ready("SetFloat")) return;
    if (std::isnan(value)) {
        DebugLog::LogWarning(Quoted(key) + ": NaN is not stored", LogModule);
        return;
    }
    Write(key, Kind::Float, 0, static_cast<double>(value), {});
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    if (Ready("SetString")) Write(key, Kind::Text, 0, 0.0, value);
}

bool PrefStore::HasKey(std::string_view key) {
    if (!Ready("HasKey") || !Find(key)) return false;
    sqlite3_reset(m_select);
    sqlite3_clear_bindings(m_select);
    return true;
}

void PrefStore::DeleteKey(std::string_view key) {
    if (!Ready("DeleteKey")) return;
    Change(&PrefStore::m_delete, "delete", key, [&](sqlite3_stmt* erase) { BindText(erase, 1, key); });
}

void PrefStore::DeleteAll() {
    if (!Ready("DeleteAll")) return;
    Change(&PrefStore::m_deleteAll, "delete all", "*", [](sqlite3_stmt*) {});
    m_typeWarnings.clear();
}
