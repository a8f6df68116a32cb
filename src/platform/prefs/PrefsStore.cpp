#include "platform/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>

#include <cctype>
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
// Page size of a new store file (an older file keeps the size it was made with).
constexpr int kPageSize = 1024;
// Exactly as SQLite keeps it in sqlite_schema; a store whose table differs is a foreign one.
constexpr const char* kCreateTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";

enum class OpenStatus {
    Ok,
    Unusable,  // the file itself says it is damaged or not ours: move it aside and start afresh
    Failed,    // anything else (I/O, permissions, disk full, locks, no memory): leave it alone
};

struct OpenResult {
    OpenStatus status = OpenStatus::Ok;
    std::string reason;
    int code = SQLITE_OK;  // SQLite's (extended) result code behind it
};

// How a connection reaches its file.
enum class Access {
    ReadWrite,  // created when missing
    ReadOnly,
    Immutable,  // read-only, and the file is trusted not to change: needs no lock or -shm file
    Memory,
};

OpenStatus classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return OpenStatus::Unusable;
        default:
            return OpenStatus::Failed;
    }
}

OpenResult sqlFailure(sqlite3* db, int rc, const char* what) {
    return {classify(rc), strCat(what, ": ", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)),
            db ? sqlite3_extended_errcode(db) : rc};
}

// What a failure means to the player, in plain words.
std::string plainProblem(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_IOERR:
            // The log's index cannot grow: the way a full disk shows when the store opens.
            return code == SQLITE_IOERR_SHMSIZE ? "the disk is full" : "the disk cannot be written";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "the save file is read-only";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program is using the save file";
        case SQLITE_CANTOPEN:
            return "the save file cannot be opened";
        case SQLITE_NOMEM:
            return "out of memory";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "the save file is damaged";
        default:
            return "the save file cannot be written";
    }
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

// "file:" URI for `path` with every byte outside a small safe set percent-encoded, so nothing in
// the name can add a parameter or change what is opened.
std::string immutableUri(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 15]);
        }
    }
    return uri + "?immutable=1";
}

std::uintmax_t fileSize(const std::string& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

std::mutex gHandlerMutex;
std::function<void(const std::string&)> gSaveFailureHandler;

void reportSaveFailure(const std::string& message) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(gHandlerMutex);
        handler = gSaveFailureHandler;
    }
    if (handler) handler(message);
}

}  // namespace

// Builds stores; a friend so the open steps can fill the private connection state.
struct PrefsStoreOpener {
    static void closeDb(sqlite3*& db) {
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    static void close(PrefsStore& s) {
        for (sqlite3_stmt** stmt : {&s.selectStmt_, &s.existsStmt_, &s.upsertStmt_}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        closeDb(s.db_);
    }

    static OpenResult validateOrCreateSchema(sqlite3* db, bool mayCreate) {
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
                if (!mayCreate) return {OpenStatus::Failed, "the file is empty and cannot be written", SQLITE_READONLY};
                // An empty database: make it a store. IF NOT EXISTS keeps a second process that
                // creates the same file at the same moment harmless. Pages of 1 KiB: a commit
                // appends one page to the log, and a small page keeps that within one disk block
                // (a store of a few hundred short entries fills only a few).
                const std::string create = strCat(
                    "PRAGMA page_size=", kPageSize,
                    "; BEGIN IMMEDIATE;"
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

    // Opens and checks one connection; on failure `out` stays null.
    static OpenResult connect(const std::string& file, Access access, sqlite3*& out) {
        out = nullptr;
        sqlite3* db = nullptr;
        OpenResult r = connectSteps(file, access, db);
        if (r.status == OpenStatus::Ok)
            out = db;
        else
            closeDb(db);
        return r;
    }

    static OpenResult connectSteps(const std::string& file, Access access, sqlite3*& db) {
        int flags = SQLITE_OPEN_NOMUTEX;
        switch (access) {
            case Access::ReadWrite:
            case Access::Memory:
                flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
                break;
            case Access::ReadOnly:
                flags |= SQLITE_OPEN_READONLY;
                break;
            case Access::Immutable:
                flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;  // `file` is a URI we built
                break;
        }
        // Without the URI flag the name is always taken as a plain file name.
        int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return sqlFailure(db, rc, "open");
        sqlite3_busy_timeout(db, PrefsStore::kBusyWaitMs);
        const bool writable = access == Access::ReadWrite || access == Access::Memory;
        if (writable && sqlite3_db_readonly(db, "main") == 1) return {OpenStatus::Failed, "the file is read-only", SQLITE_READONLY};

        // The first statement that reads the file: garbage shows up here.
        std::string check;
        rc = queryText(db, "PRAGMA integrity_check(1)", check);
        if (rc != SQLITE_OK) return sqlFailure(db, rc, "integrity check");
        if (check != "ok") return {OpenStatus::Unusable, strCat("integrity check failed: ", check)};

        if (writable) {
            // Not stored in the file: set on every connection, before the first write. In WAL
            // mode NORMAL commits without a disk sync; sync() syncs the log.
            rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return sqlFailure(db, rc, "setting synchronous mode");
        }

        // Checked before anything is written, so a file that is not ours is moved aside unchanged.
        OpenResult schema = validateOrCreateSchema(db, writable);
        if (schema.status != OpenStatus::Ok) return schema;

        if (access == Access::ReadWrite) {
            std::string mode;
            rc = queryText(db, "PRAGMA journal_mode=WAL", mode);
            if (rc != SQLITE_OK) return sqlFailure(db, rc, "setting the journal mode");
            if (mode != "wal") {
                // Without a log NORMAL would leave a window for damage at power loss.
                logWarning(strCat("prefs: ", file, " cannot use a write-ahead log; journal mode is ", mode));
                sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
            } else {
                // The log file is kept between runs rather than deleted at close and grown again
                // page by page: a sync of a file that grew also writes its new size to the disk's
                // journal, a sync of one rewritten in place does not. (It is copied into the store
                // file every 1000 pages, so it stays under about a megabyte.) Everything is in the
                // store file itself after a clean close, as before.
                int persist = 1;
                sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
            }
        }
        return {};
    }

    // Gives `db` to the store and prepares its statements. On failure the store is left closed,
    // `db` with it: the caller must not close it again.
    static OpenResult attach(PrefsStore& s, sqlite3* db) {
        close(s);
        s.db_ = db;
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
            int rc = sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
            if (rc != SQLITE_OK) {
                OpenResult r = sqlFailure(db, rc, "preparing statements");
                close(s);
                return r;
            }
        }
        return {};
    }

    // A copy in memory of what `fileDb` holds; closes `fileDb`.
    static OpenResult snapshot(PrefsStore& s, sqlite3*& fileDb) {
        sqlite3* mem = nullptr;
        OpenResult r = connect(":memory:", Access::Memory, mem);
        if (r.status == OpenStatus::Ok) {
            sqlite3_backup* b = sqlite3_backup_init(mem, "main", fileDb, "main");
            int rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(mem);
            if (b) sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE) r = sqlFailure(b ? fileDb : mem, rc, "reading the store");
        }
        closeDb(fileDb);
        if (r.status != OpenStatus::Ok) {
            closeDb(mem);
            return r;
        }
        return attach(s, mem);
    }

    static std::unique_ptr<PrefsStore> memoryStore(PrefsStore::Mode mode) {
        std::unique_ptr<PrefsStore> s(new PrefsStore());
        s->mode_ = mode;
        sqlite3* db = nullptr;
        OpenResult r = connect(":memory:", Access::Memory, db);
        if (r.status == OpenStatus::Ok) r = attach(*s, db);
        // Only possible without memory; the store then answers every read with its default.
        if (r.status != OpenStatus::Ok) logError(strCat("prefs: cannot create a store in memory: ", r.reason));
        return s;
    }

    // A store in memory standing in for `path`, which could not be read.
    static std::unique_ptr<PrefsStore> unavailable(const std::string& path, const std::string& reason,
                                                   int code) {
        logError(strCat("prefs: cannot read the store ", path, " (", reason,
                        "); progress is kept in memory only for this run and is not saved. The file is "
                        "left as it is and tried again at the next start"));
        auto s = memoryStore(PrefsStore::Mode::Unavailable);
        s->path_ = path;
        s->lastError_ = reason;
        s->lastCode_ = code;
        return s;
    }

    // The file could not be opened for writing: read it if possible.
    static std::unique_ptr<PrefsStore> readOnly(const std::string& path, const OpenResult& notWritable) {
        const std::string& whyNotWritable = notWritable.reason;
        // A clean store (no log or journal with content beside it) is read as an immutable file:
        // nothing can then change what it says, and reading it needs no lock and no -shm file,
        // so it works on a full disk or in a read-only directory, and leaves no read-only
        // companion files behind that would later stop writes.
        const bool clean = fileSize(path + "-wal") == 0 && !pathExists(path + "-journal");
        sqlite3* db = nullptr;
        OpenResult r = clean ? connect(immutableUri(path), Access::Immutable, db)
                             : connect(path, Access::ReadOnly, db);
        if (r.status == OpenStatus::Unusable) return nullptr;  // damaged after all
        std::unique_ptr<PrefsStore> s(new PrefsStore());
        if (r.status == OpenStatus::Ok) r = snapshot(*s, db);
        if (r.status != OpenStatus::Ok)
            return unavailable(path, strCat(whyNotWritable, "; reading it: ", r.reason), notWritable.code);
        // The copy answers reads only: a write through withConnection() must fail as the file
        // would, not vanish with the copy.
        sqlite3_exec(s->db_, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
        s->mode_ = PrefsStore::Mode::ReadOnly;
        s->path_ = path;
        s->lastError_ = whyNotWritable;
        s->lastCode_ = notWritable.code;
        logError(strCat("prefs: cannot write the store ", path, " (", whyNotWritable,
                        "); progress is read from it but not saved until it can be written again"));
        return s;
    }
};

std::unique_ptr<PrefsStore> PrefsStore::openInMemory() {
    return PrefsStoreOpener::memoryStore(Mode::Memory);
}

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& requestedPath) {
    std::error_code ec;
    // Absolute, so the name can never be read as an SQLite URI or a special name like ":memory:".
    const fs::path absolute = fs::absolute(fs::path(requestedPath), ec);
    if (ec || requestedPath.empty())
        return PrefsStoreOpener::unavailable(requestedPath, "unusable store path", SQLITE_CANTOPEN);
    const std::string path = absolute.lexically_normal().string();

    if (absolute.has_parent_path() && !fs::is_directory(absolute.parent_path(), ec)) {
        fs::create_directories(absolute.parent_path(), ec);
        if (ec)
            logError(strCat("prefs: cannot create ", absolute.parent_path().string(), ": ", ec.message()));
    }

    sqlite3* db = nullptr;
    OpenResult first = PrefsStoreOpener::connect(path, Access::ReadWrite, db);
    if (first.status == OpenStatus::Failed && pathExists(path)) {
        std::unique_ptr<PrefsStore> s = PrefsStoreOpener::readOnly(path, first);
        if (s) return s;
        first = {OpenStatus::Unusable, "damaged (found when reading it read-only)"};
    }
    if (first.status == OpenStatus::Failed) return PrefsStoreOpener::unavailable(path, first.reason, first.code);

    if (first.status == OpenStatus::Unusable) {
        std::string reason;
        const std::string aside = moveAside(path, reason);
        if (aside.empty()) {
            logError(strCat("prefs: store ", path, " is damaged (", first.reason,
                            ") and could not be moved aside (", reason, ")"));
            return PrefsStoreOpener::unavailable(path, first.reason, first.code);
        }
        logError(strCat("prefs: store ", path, " is damaged (", first.reason, "); moved it to ", aside,
                        " and started a fresh store"));
        OpenResult fresh = PrefsStoreOpener::connect(path, Access::ReadWrite, db);
        if (fresh.status != OpenStatus::Ok)
            return PrefsStoreOpener::unavailable(path, strCat("starting a fresh store: ", fresh.reason),
                                                 fresh.code);
    }

    std::unique_ptr<PrefsStore> store(new PrefsStore());
    OpenResult attached = PrefsStoreOpener::attach(*store, db);
    if (attached.status != OpenStatus::Ok)
        return PrefsStoreOpener::unavailable(path, attached.reason, attached.code);
    store->mode_ = Mode::File;
    store->path_ = path;
    return store;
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

void PrefsStore::setSaveFailureHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(gHandlerMutex);
    gSaveFailureHandler = std::move(handler);
}

PrefsStore::~PrefsStore() {
    if (!unsaved_.empty() && (mode_ == Mode::File || mode_ == Mode::ReadOnly)) {
        // The last chance (quit). Not through sync(): there is no player left to tell.
        std::lock_guard lock(mutex_);
        if (mode_ == Mode::File || reopenForWriting()) commitUnsaved(true);
    }
    if (!unsaved_.empty())
        logError(strCat("prefs: ", unsaved_.size(), " value(s) could not be saved to ", path_,
                        " and are lost: ", lastError_));
    PrefsStoreOpener::close(*this);  // the last connection to close checkpoints the log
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

int bindValue(sqlite3_stmt* stmt, const PrefsStore::Value& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) return sqlite3_bind_int64(stmt, 2, *i);
    const std::string& text = std::get<std::string>(v);
    return sqlite3_bind_text64(stmt, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}
}  // namespace

PrefsStore::ValueKind PrefsStore::lookup(const std::string& key, int64_t& intOut, std::string& textOut) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) {
        if (const auto* i = std::get_if<int64_t>(&it->second)) {
            intOut = *i;
            return ValueKind::Integer;
        }
        textOut = std::get<std::string>(it->second);
        return ValueKind::Text;
    }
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

std::optional<PrefsStore::Value> PrefsStore::getValue(const std::string& key) {
    std::lock_guard lock(mutex_);
    int64_t value = 0;
    std::string text;
    switch (lookup(key, value, text)) {
        case ValueKind::Integer:
            return Value(value);
        case ValueKind::Text:
            return Value(std::move(text));
        default:
            return std::nullopt;
    }
}

std::map<std::string, PrefsStore::Value> PrefsStore::entries() {
    std::lock_guard lock(mutex_);
    std::map<std::string, Value> out;
    if (db_) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs ORDER BY key", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                if (!k) continue;
                if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
                    out[k] = Value(static_cast<int64_t>(sqlite3_column_int64(stmt, 1)));
                } else {
                    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                    out[k] = Value(std::string(v ? v : ""));
                }
            }
        } else {
            logError(strCat("prefs: cannot list the store: ", sqlite3_errmsg(db_)));
        }
        sqlite3_finalize(stmt);
    }
    for (const auto& [k, v] : unsaved_) out[k] = v;
    return out;
}

bool PrefsStore::hasKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (unsaved_.count(key)) return true;
    if (!existsStmt_) return false;
    StmtReset reset{existsStmt_};
    int rc = bindKey(existsStmt_, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(existsStmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) logError(strCat("prefs: cannot look up \"", key, "\": ", sqlite3_errmsg(db_)));
    return false;
}

bool PrefsStore::setInt(const std::string& key, int32_t value) {
    return write(key, Value(static_cast<int64_t>(value)));
}

bool PrefsStore::setString(const std::string& key, const std::string& value) {
    return write(key, Value(value));
}

bool PrefsStore::setValue(const std::string& key, const Value& value) {
    return write(key, value);
}

bool PrefsStore::write(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    // A key written again may hold the other type now; a later mismatch deserves a warning.
    typeWarned_.erase(key);
    unsaved_[key] = std::move(value);
    if (mode_ == Mode::ReadOnly || mode_ == Mode::Unavailable) {
        noteFailure(lastError_, false);
        return false;
    }
    return commitUnsaved(false);
}

bool PrefsStore::commitUnsaved(bool force) {
    if (unsaved_.empty()) return true;
    if (!upsertStmt_) return false;
    const auto now = std::chrono::steady_clock::now();
    if (!force && failing_ && now < retryAt_) {
        noteFailure(lastError_, false);
        return false;
    }
    const bool many = unsaved_.size() > 1;
    int rc = many ? sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    std::string failedKey;
    for (const auto& [key, value] : unsaved_) {
        if (rc != SQLITE_OK) break;
        StmtReset reset{upsertStmt_};
        rc = bindKey(upsertStmt_, key);
        if (rc == SQLITE_OK) rc = bindValue(upsertStmt_, value);
        if (rc == SQLITE_OK) rc = sqlite3_step(upsertStmt_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        if (rc != SQLITE_OK) failedKey = key;
    }
    if (rc == SQLITE_OK && many) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(db_);
        lastCode_ = sqlite3_extended_errcode(db_);
        // Never leave a transaction open after a failure.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        retryAt_ = now + std::chrono::milliseconds(kRetryAfterMs);
        noteFailure(reason, false);
        return false;
    }
    if (failing_)
        logInfo(strCat("prefs: saving works again; ", unsaved_.size(), " value(s) that had failed are saved"));
    unsaved_.clear();
    failing_ = false;
    failedWrites_ = 0;
    lastError_.clear();
    return true;
}

void PrefsStore::noteFailure(const std::string& reason, bool fromSync) {
    ++failedWrites_;
    const bool news = !failing_ || reason != lastError_;
    failing_ = true;
    lastError_ = reason;
    if (news || fromSync) {
        logError(strCat("prefs: not saved to ", path_.empty() ? std::string("memory") : path_, " (", reason,
                        "); ", unsaved_.size(), " value(s) kept in memory and tried again"));
        failedWrites_ = 0;
        reportSaveFailure(strCat("Progress not saved: ", plainProblem(lastCode_)));
    }
}

bool PrefsStore::reopenForWriting() {
    sqlite3* db = nullptr;
    OpenResult r = PrefsStoreOpener::connect(path_, Access::ReadWrite, db);
    if (r.status != OpenStatus::Ok) {
        lastError_ = r.reason;
        lastCode_ = r.code;
        return false;
    }
    if (PrefsStoreOpener::attach(*this, db).status != OpenStatus::Ok) {
        // The snapshot's statements are gone with attach(); read on from nothing rather than crash.
        mode_ = Mode::Unavailable;
        return false;
    }
    logInfo(strCat("prefs: ", path_, " can be written again"));
    mode_ = Mode::File;
    return true;
}

bool PrefsStore::sync() {
    std::lock_guard lock(mutex_);
    switch (mode_) {
        case Mode::Memory:
            return true;
        case Mode::Unavailable:
            if (unsaved_.empty()) return true;
            noteFailure(lastError_, true);
            return false;
        case Mode::ReadOnly:
            if (!reopenForWriting()) {
                if (unsaved_.empty()) return true;
                noteFailure(lastError_, true);
                return false;
            }
            break;
        case Mode::File:
            break;
    }
    if (!commitUnsaved(true)) {
        noteFailure(lastError_, true);
        return false;
    }
    // Every commit since the last checkpoint is in the write-ahead log: one sync of the log makes
    // them all survive a power loss. (SQLite's own checkpoints copy the log into the file later
    // and sync both.) Without a log every commit was synced already (synchronous=FULL).
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
        log->pMethods) {
        if (const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL); rc != SQLITE_OK)
            logWarning(strCat("prefs: disk sync of ", path_, "'s log failed (", sqlite3_errstr(rc),
                              "); what is committed survives a crash of the game, not a power loss"));
    }
    return true;
}

bool PrefsStore::allSaved() {
    std::lock_guard lock(mutex_);
    return unsaved_.empty();
}

std::string PrefsStore::lastError() {
    std::lock_guard lock(mutex_);
    return lastError_;
}

std::string PrefsStore::problem() {
    std::lock_guard lock(mutex_);
    return lastError_.empty() ? std::string() : plainProblem(lastCode_);
}

bool PrefsStore::withConnection(const std::function<bool(sqlite3*)>& fn) {
    std::lock_guard lock(mutex_);
    if (!db_ || mode_ == Mode::Unavailable) return false;
    const bool ok = fn(db_);
    if (!sqlite3_get_autocommit(db_)) {
        logError("prefs: a caller left a transaction open; rolled back");
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return ok;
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
