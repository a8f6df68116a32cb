#include "platform/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Marks the file as ours ("Dino"), so a foreign SQLite database is never mistaken for a store.
constexpr int32_t kApplicationId = 0x44696E6F;
constexpr int32_t kSchemaVersion = 1;
// Exactly as SQLite keeps it in sqlite_schema; a store whose table differs is a foreign one.
constexpr const char* kCreateTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
constexpr int kBusyTimeoutMs = 3000;

enum class OpenStatus {
    Ok,
    Unusable,  // the file cannot be used as a store: move it aside and start afresh
    InUse,     // locked by another process: leave it alone
    Failed,    // anything else (out of memory, disk full): leave it alone
};

struct OpenResult {
    OpenStatus status = OpenStatus::Ok;
    std::string reason;
};

OpenStatus classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenStatus::InUse;
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return OpenStatus::Failed;
        default:
            return OpenStatus::Unusable;
    }
}

OpenResult sqlFailure(sqlite3* db, int rc, const char* what) {
    return {classify(rc), strCat(what, ": ", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
}

// Runs a statement that yields at most one row and returns its first column as text.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    out.clear();
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (text) out.assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

int queryInt(sqlite3* db, const char* sql, int64_t& out) {
    std::string text;
    int rc = queryText(db, sql, text);
    out = rc == SQLITE_OK ? std::strtoll(text.c_str(), nullptr, 10) : 0;
    return rc;
}

std::string utcTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool pathExists(const std::string& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames without ever replacing an existing `to`. Returns 0 or an errno value.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (pathExists(to)) return EEXIST;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
        // This file system cannot rename without replacing; the existence test above stands in.
#endif
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves the store file and its journal companions to "<path>.corrupt-<UTC time>[-n]".
// Returns the new name, or "" with `reason` filled.
std::string moveAside(const std::string& path, std::string& reason) {
    const std::string base = strCat(path, ".corrupt-", utcTimestamp());
    std::string target;
    for (int n = 0; n < 1000 && target.empty(); ++n) {
        std::string candidate = n == 0 ? base : strCat(base, "-", n);
        if (pathExists(candidate) || pathExists(candidate + "-wal") || pathExists(candidate + "-journal"))
            continue;
        int err = renameNoReplace(path, candidate);
        if (err == EEXIST) continue;
        if (err != 0) {
            reason = strCat("cannot rename ", path, " to ", candidate, ": ", std::strerror(err));
            return "";
        }
        target = candidate;
    }
    if (target.empty()) {
        reason = strCat("no free name like ", base);
        return "";
    }
    // A left-over journal next to the fresh file would be replayed into it: move it along, or
    // remove it when it cannot be moved.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string companion = path + suffix;
        if (!pathExists(companion)) continue;
        int err = renameNoReplace(companion, target + suffix);
        if (err != 0) {
            logError(
                strCat("prefs: cannot move ", companion, " aside (", std::strerror(err), "); removing it"));
            std::error_code ec;
            fs::remove(companion, ec);
        }
    }
    std::error_code ec;
    fs::remove(path + "-shm", ec);  // only an index of the journal; rebuilt on open
    return target;
}

}  // namespace

// Builds stores; a friend so the open steps can fill the private connection state.
struct PrefsStoreOpener {
    static void close(PrefsStore& s) {
        for (sqlite3_stmt** stmt : {&s.selectStmt_, &s.existsStmt_, &s.upsertStmt_}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        if (s.db_) sqlite3_close(s.db_);
        s.db_ = nullptr;
    }

    static OpenResult validateOrCreateSchema(sqlite3* db) {
        int rc = SQLITE_OK;
        for (int attempt = 0; attempt < 2; ++attempt) {
            int64_t objects = 0, appId = 0, version = 0;
            std::string tableSql;
            if ((rc = queryInt(db, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK ||
                (rc = queryInt(db, "PRAGMA application_id", appId)) != SQLITE_OK ||
                (rc = queryInt(db, "PRAGMA user_version", version)) != SQLITE_OK ||
                (rc = queryText(db, "SELECT sql FROM sqlite_schema WHERE type='table' AND name='prefs'",
                                tableSql)) != SQLITE_OK)
                return sqlFailure(db, rc, "reading the schema");

            if (objects == 0 && appId == 0 && version == 0 && attempt == 0) {
                // An empty database: make it a store. IF NOT EXISTS keeps a second process that
                // creates the same file at the same moment harmless.
                const std::string create = strCat(
                    "BEGIN IMMEDIATE;"
                    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) "
                    "STRICT, WITHOUT ROWID;"
                    "PRAGMA application_id=",
                    kApplicationId, "; PRAGMA user_version=", kSchemaVersion, "; COMMIT;");
                rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK) {
                    OpenResult failure = sqlFailure(db, rc, "creating the store");
                    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                    return failure;
                }
                continue;
            }
            if (appId != kApplicationId)
                return {OpenStatus::Unusable, strCat("not a preference store (application id ", appId, ")")};
            if (version != kSchemaVersion)
                return {OpenStatus::Unusable, strCat("unknown store version ", version)};
            if (tableSql != kCreateTableSql)
                return {OpenStatus::Unusable, strCat("unexpected table layout: ", tableSql)};
            return {};
        }
        return {OpenStatus::Unusable, "store creation did not take effect"};
    }

    // Opens `file` (":memory:" for a store in memory) into `s`; on failure `s` is left closed.
    static OpenResult tryOpen(PrefsStore& s, const std::string& file, bool inMemory) {
        OpenResult result = openSteps(s, file, inMemory);
        if (result.status != OpenStatus::Ok) close(s);
        return result;
    }

    static OpenResult openSteps(PrefsStore& s, const std::string& file, bool inMemory) {
        // No URI flag: the name is always taken as a plain file name.
        int rc = sqlite3_open_v2(file.c_str(), &s.db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) return sqlFailure(s.db_, rc, "open");
        sqlite3* db = s.db_;
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (sqlite3_db_readonly(db, "main") == 1) return {OpenStatus::Unusable, "the file is read-only"};

        // Read-only, and the first statement that reads the file: garbage shows up here.
        std::string check;
        rc = queryText(db, "PRAGMA integrity_check(1)", check);
        if (rc != SQLITE_OK) return sqlFailure(db, rc, "integrity check");
        if (check != "ok") return {OpenStatus::Unusable, strCat("integrity check failed: ", check)};

        // Not stored in the file: must be set on every connection, before the first write.
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return sqlFailure(db, rc, "setting synchronous mode");

        // Checked before anything is written, so a file that is not ours is moved aside unchanged.
        OpenResult schema = validateOrCreateSchema(db);
        if (schema.status != OpenStatus::Ok) return schema;

        if (!inMemory) {
            std::string mode;
            rc = queryText(db, "PRAGMA journal_mode=WAL", mode);
            if (rc != SQLITE_OK) return sqlFailure(db, rc, "setting the journal mode");
            if (mode != "wal")
                logWarning(strCat("prefs: ", file, " cannot use a write-ahead log; journal mode is ", mode));
        }

        struct Prepared {
            sqlite3_stmt** stmt;
            const char* sql;
        };
        for (const Prepared& p : {
                 Prepared{&s.selectStmt_, "SELECT value FROM prefs WHERE key = ?1"},
                 Prepared{&s.existsStmt_, "SELECT 1 FROM prefs WHERE key = ?1"},
                 Prepared{&s.upsertStmt_,
                          "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
             }) {
            rc = sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
            if (rc != SQLITE_OK) return sqlFailure(db, rc, "preparing statements");
        }
        s.persistent_ = !inMemory;
        s.path_ = inMemory ? std::string() : file;
        return {};
    }

    static std::unique_ptr<PrefsStore> memoryStore() {
        std::unique_ptr<PrefsStore> s(new PrefsStore());
        OpenResult r = tryOpen(*s, ":memory:", true);
        if (r.status != OpenStatus::Ok) {
            // Only possible without memory; the store then answers every read with its default.
            logError(strCat("prefs: cannot create a store in memory: ", r.reason));
        }
        return s;
    }
};

std::unique_ptr<PrefsStore> PrefsStore::openInMemory() {
    return PrefsStoreOpener::memoryStore();
}

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& requestedPath) {
    std::error_code ec;
    // Absolute, so the name can never be read as an SQLite URI or a special name like ":memory:".
    const fs::path absolute = fs::absolute(fs::path(requestedPath), ec);
    if (ec || requestedPath.empty()) {
        logError(
            strCat("prefs: unusable store path \"", requestedPath, "\"; progress is kept in memory only"));
        return openInMemory();
    }
    const std::string path = absolute.lexically_normal().string();

    if (absolute.has_parent_path()) {
        fs::create_directories(absolute.parent_path(), ec);
        if (ec)
            logError(strCat("prefs: cannot create ", absolute.parent_path().string(), ": ", ec.message()));
    }

    std::unique_ptr<PrefsStore> store(new PrefsStore());
    OpenResult first = PrefsStoreOpener::tryOpen(*store, path, false);
    if (first.status == OpenStatus::Ok) return store;

    if (first.status == OpenStatus::Unusable && pathExists(path)) {
        std::string reason;
        const std::string aside = moveAside(path, reason);
        if (aside.empty()) {
            logError(strCat("prefs: store ", path, " is unusable (", first.reason,
                            ") and could not be moved aside (", reason,
                            "); progress is kept in memory only for this run"));
            return openInMemory();
        }
        logError(strCat("prefs: store ", path, " is unusable (", first.reason, "); moved it to ", aside,
                        " and started a fresh store"));
        OpenResult fresh = PrefsStoreOpener::tryOpen(*store, path, false);
        if (fresh.status == OpenStatus::Ok) return store;
        logError(strCat("prefs: cannot start a fresh store at ", path, " (", fresh.reason,
                        "); progress is kept in memory only for this run"));
        return openInMemory();
    }

    logError(strCat("prefs: cannot open store ", path, " (", first.reason,
                    "); progress is kept in memory only for this run"));
    return openInMemory();
}

std::string PrefsStore::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        std::error_code ec;
        base = fs::current_path(ec);
        if (ec) base = ".";
    }
    return (base / "dinostomp" / "prefs.sqlite").string();
}

PrefsStore::~PrefsStore() {
    PrefsStoreOpener::close(*this);
}

namespace {
// Resets a shared statement when the call that used it leaves.
struct StmtReset {
    sqlite3_stmt* stmt;
    ~StmtReset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

int bindKey(sqlite3_stmt* stmt, const std::string& key) {
    return sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}
}  // namespace

PrefsStore::ValueKind PrefsStore::lookup(const std::string& key, int64_t& intOut, std::string& textOut) {
    if (!selectStmt_) return ValueKind::Error;
    StmtReset reset{selectStmt_};
    int rc = bindKey(selectStmt_, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(selectStmt_);
    if (rc == SQLITE_DONE) return ValueKind::Absent;
    if (rc != SQLITE_ROW) {
        logError(strCat("prefs: cannot read \"", key, "\": ", sqlite3_errmsg(db_)));
        return ValueKind::Error;
    }
    switch (sqlite3_column_type(selectStmt_, 0)) {
        case SQLITE_INTEGER:
            intOut = sqlite3_column_int64(selectStmt_, 0);
            return ValueKind::Integer;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectStmt_, 0));
            textOut.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(selectStmt_, 0)));
            return ValueKind::Text;
        }
        default:
            return ValueKind::Other;
    }
}

void PrefsStore::warnTypeOnce(const std::string& key, const char* wanted) {
    if (!typeWarned_.insert(key).second) return;
    logWarning(strCat("prefs: \"", key, "\" does not hold ", wanted, "; the caller's default is used"));
}

int32_t PrefsStore::getInt(const std::string& key, int32_t defaultValue) {
    std::lock_guard lock(mutex_);
    int64_t value = 0;
    std::string text;
    switch (lookup(key, value, text)) {
        case ValueKind::Integer:
            if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
                return static_cast<int32_t>(value);
            warnTypeOnce(key, "a 32-bit integer");
            return defaultValue;
        case ValueKind::Text:
        case ValueKind::Other:
            warnTypeOnce(key, "an integer");
            return defaultValue;
        case ValueKind::Absent:
        case ValueKind::Error:
            break;
    }
    return defaultValue;
}

std::string PrefsStore::getString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(mutex_);
    int64_t value = 0;
    std::string text;
    switch (lookup(key, value, text)) {
        case ValueKind::Text:
            return text;
        case ValueKind::Integer:
        case ValueKind::Other:
            warnTypeOnce(key, "a text");
            return defaultValue;
        case ValueKind::Absent:
        case ValueKind::Error:
            break;
    }
    return defaultValue;
}

bool PrefsStore::hasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!existsStmt_) return false;
    StmtReset reset{existsStmt_};
    int rc = bindKey(existsStmt_, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(existsStmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) logError(strCat("prefs: cannot look up \"", key, "\": ", sqlite3_errmsg(db_)));
    return false;
}

bool PrefsStore::finishWrite(int rc, const std::string& key) {
    if (rc == SQLITE_OK) rc = sqlite3_step(upsertStmt_);
    if (rc == SQLITE_DONE) {
        // A key written again may hold the other type now; a later mismatch deserves a warning.
        typeWarned_.erase(key);
        return true;
    }
    logError(strCat("prefs: \"", key, "\" was not saved: ", sqlite3_errmsg(db_)));
    // The statement runs in autocommit mode, but never leave a transaction open after a failure.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool PrefsStore::setInt(const std::string& key, int32_t value) {
    std::lock_guard lock(mutex_);
    if (!upsertStmt_) return false;
    StmtReset reset{upsertStmt_};
    int rc = bindKey(upsertStmt_, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsertStmt_, 2, value);
    return finishWrite(rc, key);
}

bool PrefsStore::setString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    if (!upsertStmt_) return false;
    StmtReset reset{upsertStmt_};
    int rc = bindKey(upsertStmt_, key);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text64(upsertStmt_, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    return finishWrite(rc, key);
}

// ---- process-wide access point -------------------------------------------------------------------
namespace {
std::mutex gPrefsMutex;
std::unique_ptr<PrefsStore> gPrefsStore;
}  // namespace

void Prefs::install(std::unique_ptr<PrefsStore> store) {
    if (!store) store = PrefsStore::openInMemory();
    std::lock_guard lock(gPrefsMutex);
    gPrefsStore = std::move(store);
}

void Prefs::installInMemory() {
    install(PrefsStore::openInMemory());
}

PrefsStore& Prefs::store() {
    std::lock_guard lock(gPrefsMutex);
    if (!gPrefsStore) gPrefsStore = PrefsStore::openInMemory();
    return *gPrefsStore;
}

}  // namespace engine
