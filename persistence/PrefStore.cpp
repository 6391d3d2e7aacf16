#include "persistence/PrefStore.h"

#include "shell/DebugLog.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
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

// Result codes that say the file itself is unusable, as opposed to a busy lock or a full disk, where
// moving a healthy database aside would throw the player's settings away for nothing.
bool IsBadFileCode(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_ERROR:
        case SQLITE_FORMAT:
        case SQLITE_READONLY:
            return true;
        default:
            return false;
    }
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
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

    bool fileIsBad = false;
    std::string error = TryOpen(file.string(), fileIsBad);
    if (error.empty()) {
        m_path = file;
        return true;
    }
    if (fileIsBad && std::filesystem::exists(file, ec)) {
        const std::filesystem::path aside = MoveAside(file);
        if (!aside.empty()) {
            DebugLog::LogError("cannot use " + file.string() + " (" + error + "); moved it to " + aside.string() +
                                   " and started a new one",
                               LogModule);
            error = TryOpen(file.string(), fileIsBad);
            if (error.empty()) {
                m_path = file;
                return true;
            }
        }
    }
    DebugLog::LogError("cannot open " + file.string() + " (" + error + "); settings are kept for this run only",
                       LogModule);
    OpenInMemory();
    return false;
}

std::string PrefStore::TryOpen(const std::string& file, bool& fileIsBad) {
    fileIsBad = false;
    int rc = sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    auto fail = [&](std::string what) {
        error = std::move(what) + ": " + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        fileIsBad = IsBadFileCode(rc);
        return error;
    };
    if (rc != SQLITE_OK) {
        fail("open");
    } else {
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
                fileIsBad = true;
            }
        }
        sqlite3_finalize(check);
        if (error.empty() && (rc = sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) fail("schema");
        // A table of ours with another shape (a foreign database) fails here.
        if (error.empty() && ((rc = sqlite3_prepare_v2(m_db, kSelect, -1, &m_select, nullptr)) != SQLITE_OK ||
                              (rc = sqlite3_prepare_v2(m_db, kUpsert, -1, &m_upsert, nullptr)) != SQLITE_OK ||
                              (rc = sqlite3_prepare_v2(m_db, kDelete, -1, &m_delete, nullptr)) != SQLITE_OK ||
                              (rc = sqlite3_prepare_v2(m_db, kDeleteAll, -1, &m_deleteAll, nullptr)) != SQLITE_OK)) {
            fail("statements");
        }
        // WAL: a commit is one append, readers never block the writer, and a crash mid-write leaves the
        // last committed state. NORMAL sync is enough for a game crash; only a power cut can lose the
        // last few commits, never the file.
        if (error.empty()) {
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
    }
    if (!error.empty()) {
        FinishStatements();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    return error;
}

void PrefStore::OpenInMemory() {
    bool ignored = false;
    if (!TryOpen(":memory:", ignored).empty()) {
        DebugLog::LogError("cannot open even an in-memory store; settings are not kept", LogModule);
    }
    m_path.clear();
}

std::filesystem::path PrefStore::MoveAside(const std::filesystem::path& file) {
    const std::string stem = file.string() + ".broken-" + Timestamp();
    std::filesystem::path target = stem;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec) && n < 100; ++n) target = stem + "-" + std::to_string(n);
    std::filesystem::rename(file, target, ec);
    if (ec) {
        DebugLog::LogError("cannot move " + file.string() + " aside: " + ec.message(), LogModule);
        return {};
    }
    // The journal files belong to the broken file; a fresh database must not pick them up.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = file.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, target.string() + suffix, ec);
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

void PrefStore::Write(std::string_view key, Kind kind, long long intValue, double floatValue, std::string_view text) {
    sqlite3_reset(m_upsert);
    BindText(m_upsert, 1, key);
    switch (kind) {
        case Kind::Int: sqlite3_bind_int64(m_upsert, 2, intValue); break;
        case Kind::Float: sqlite3_bind_double(m_upsert, 2, floatValue); break;
        case Kind::Text: BindText(m_upsert, 2, text); break;
    }
    if (sqlite3_step(m_upsert) != SQLITE_DONE) LogSqlError("write", key);
    sqlite3_reset(m_upsert);
    sqlite3_clear_bindings(m_upsert);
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
    sqlite3_reset(m_delete);
    BindText(m_delete, 1, key);
    if (sqlite3_step(m_delete) != SQLITE_DONE) LogSqlError("delete", key);
    sqlite3_reset(m_delete);
    sqlite3_clear_bindings(m_delete);
}

void PrefStore::DeleteAll() {
    if (!Ready("DeleteAll")) return;
    sqlite3_reset(m_deleteAll);
    if (sqlite3_step(m_deleteAll) != SQLITE_DONE) LogSqlError("delete all", "*");
    sqlite3_reset(m_deleteAll);
    m_typeWarnings.clear();
}
