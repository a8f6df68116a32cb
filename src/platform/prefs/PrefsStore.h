#pragma once
// Persistent per-user key-value store for preferences and progress, kept in one SQLite file.
//
// Contract:
// - A key holds one value at a time, either a 32-bit integer or a text; the last write decides
//   its type. Reading an integer from a text entry (or a text from an integer entry) gives the
//   caller's default and logs one warning per key.
// - Keys and values are plain bytes bound as SQL parameters; no text ever becomes SQL.
// - Every set* call is committed (WAL, synchronous=FULL) before it returns: once it has returned
//   true the value survives a crash or SIGKILL of the process.
// - Keys are never deleted.
// - Failures never throw. open() always yields a usable store (see open()); a failed read gives
//   the default, a failed write returns false; both log the reason.
// - One store may be used from several threads; calls are serialised internally.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
  public:
    // Opens (creating it and its parent directories when needed) the store file at `path`.
    // Never returns null. A file that cannot be opened or is not a valid store of ours (not a
    // database, failed integrity check, foreign or newer schema) is renamed to
    // "<path>.corrupt-<UTC timestamp>" (a counter is appended if that name is taken; nothing is
    // overwritten) together with its -wal/-journal companions, and a fresh store is started in
    // its place. If that also fails the store lives in memory for this run; isPersistent() then
    // says false. Every such step is logged as an error.
    static std::unique_ptr<PrefsStore> open(const std::string& path);

    // A store that lives in memory only (tests, and the last fallback of open()).
    static std::unique_ptr<PrefsStore> openInMemory();

    // $XDG_DATA_HOME/dinostomp/prefs.sqlite; without (an absolute) XDG_DATA_HOME,
    // $HOME/.local/share/dinostomp/prefs.sqlite; without HOME, dinostomp/prefs.sqlite under the
    // current directory.
    static std::string defaultPath();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int32_t getInt(const std::string& key, int32_t defaultValue);
    int32_t getInt(const std::string& key) { return getInt(key, 0); }
    // Returns true once the value is committed to the file (or held, for an in-memory store).
    bool setInt(const std::string& key, int32_t value);

    std::string getString(const std::string& key, const std::string& defaultValue);
    std::string getString(const std::string& key) { return getString(key, std::string()); }
    bool setString(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);

    bool isPersistent() const { return persistent_; }
    // The file behind the store (absolute), or "" for an in-memory store.
    const std::string& path() const { return path_; }

  private:
    PrefsStore() = default;

    enum class ValueKind { Absent, Integer, Text, Other, Error };
    // Looks `key` up; on Integer/Text fills the matching out-parameter.
    ValueKind lookup(const std::string& key, int64_t& intOut, std::string& textOut);
    void warnTypeOnce(const std::string& key, const char* wanted);
    bool finishWrite(int rc, const std::string& key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* selectStmt_ = nullptr;
    sqlite3_stmt* existsStmt_ = nullptr;
    sqlite3_stmt* upsertStmt_ = nullptr;
    std::string path_;
    bool persistent_ = false;
    std::mutex mutex_;
    std::unordered_set<std::string> typeWarned_;

    friend struct PrefsStoreOpener;
};

// Process-wide access point for game code. The store installed last is used; until one is
// installed, the first call creates an in-memory store, so code and tests can run without files.
// Meant for the main thread; the store itself is thread-safe.
class Prefs {
  public:
    // Takes ownership; a null store is replaced by an in-memory one.
    static void install(std::unique_ptr<PrefsStore> store);
    // Installs a fresh, empty in-memory store.
    static void installInMemory();
    // The installed store (created in memory on first use). Valid until the next install.
    static PrefsStore& store();

    static int32_t getInt(const std::string& key, int32_t defaultValue) {
        return store().getInt(key, defaultValue);
    }
    static int32_t getInt(const std::string& key) { return store().getInt(key); }
    static bool setInt(const std::string& key, int32_t value) { return store().setInt(key, value); }
    static std::string getString(const std::string& key, const std::string& defaultValue) {
        return store().getString(key, defaultValue);
    }
    static std::string getString(const std::string& key) { return store().getString(key); }
    static bool setString(const std::string& key, const std::string& value) {
        return store().setString(key, value);
    }
    static bool hasKey(const std::string& key) { return store().hasKey(key); }
};

}  // namespace engine
