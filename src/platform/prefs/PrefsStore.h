#pragma once
// Persistent per-user key-value store for preferences and progress, kept in one SQLite file.
//
// Contract:
// - A key holds one value at a time, either a 32-bit integer or a text; the last write decides
//   its type. Reading an integer from a text entry (or a text from an integer entry) gives the
//   caller's default and logs one warning per key.
// - Keys and values are plain bytes bound as SQL parameters; no text ever becomes SQL.
// - A set* call that returns true has committed the value to the file (WAL, synchronous=NORMAL):
//   it survives a crash or SIGKILL of the process. A power loss may lose what was committed since
//   the last sync(); the game calls sync() at level end, pause, focus loss and quit, so no write
//   forces a disk sync while playing. The log ("<path>-wal", with its index "<path>-shm") stays
//   beside the file between runs, so that commits rewrite it in place; after a close the file
//   alone holds every value.
// - A write that cannot be committed (disk full, read-only file, a lock held by another process
//   for longer than a short wait) returns false, is logged, and is kept in memory: reads see it,
//   and it is committed with the next write or sync() that succeeds. The save-failure handler
//   hears of it (the game shows a toast). Nothing is ever reported saved that is not.
// - Keys are never deleted.
// - Failures never throw. open() always yields a usable store (see open()); a failed read gives
//   the default and logs the reason.
// - One store may be used from several threads; calls are serialised internally. Lock waits are
//   short (kBusyWaitMs) because the caller is the main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
  public:
    // A stored value as it is in the file: an integer (which may not fit 32 bits) or a text.
    using Value = std::variant<int64_t, std::string>;

    enum class Mode {
        File,         // the file is read and written
        ReadOnly,     // the file was read but cannot be written: writes stay in memory, unsaved,
                      // and sync() tries to open the file for writing again
        Unavailable,  // the file could not be read: an empty store in memory, writes unsaved; the
                      // file is left untouched and tried again at the next start
        Memory,       // a store in memory by request (tests, throw-away runs): writes succeed
    };

    // Longest wait for a lock held by another connection, per attempt. After a failed write
    // the file is not tried again for kRetryAfterMs (writes in between stay in memory), so a
    // held lock never costs more than one short wait per second.
    static constexpr int kBusyWaitMs = 100;
    static constexpr int kRetryAfterMs = 1000;

    // Opens (creating it and its parent directories when needed) the store file at `path`.
    // Never returns null. Only a file that is damaged by its own account (SQLite reports it is
    // not a database or corrupt, its integrity check fails, or it is a database of another
    // program or version) is renamed to "<path>.corrupt-<UTC timestamp>" (a counter is appended
    // if that name is taken; nothing is overwritten) together with its -wal/-journal companions,
    // and a fresh store is started in its place. A file that cannot be opened or written for any
    // other reason (disk full, permissions, read-only file system, out of file handles, locks)
    // is left where it is: the store is then ReadOnly when the file can be read, Unavailable when
    // it cannot. Every such step is logged as an error.
    static std::unique_ptr<PrefsStore> open(const std::string& path);

    // A store that lives in memory only (Mode::Memory).
    static std::unique_ptr<PrefsStore> openInMemory();

    // $XDG_DATA_HOME/dinostomp/prefs.sqlite; without (an absolute) XDG_DATA_HOME,
    // $HOME/.local/share/dinostomp/prefs.sqlite; without HOME, dinostomp/prefs.sqlite under the
    // current directory.
    static std::string defaultPath();

    // Called (on the thread that wrote) when a write or sync() leaves values unsaved after the
    // store was saving fine, and on every sync() that still cannot save. `message` is for the
    // player. Process-wide; empty by default. It runs while the store is locked: it must not call
    // back into a store.
    static void setSaveFailureHandler(std::function<void(const std::string& message)> handler);

    // Syncs and closes; values still unsaved are logged as lost.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int32_t getInt(const std::string& key, int32_t defaultValue);
    int32_t getInt(const std::string& key) { return getInt(key, 0); }
    // True once the value is committed to the file (or held, for a Memory store).
    bool setInt(const std::string& key, int32_t value);

    std::string getString(const std::string& key, const std::string& defaultValue);
    std::string getString(const std::string& key) { return getString(key, std::string()); }
    bool setString(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);

    // Runs `fn` on the store's own connection, under the store's lock, for a stand-in that keeps
    // tables of its own in the same file (the game-services client). The same rules hold there:
    // parameters are bound, never pasted into SQL; each write is committed before `fn` returns
    // (autocommit, or a transaction `fn` ends); `fn` leaves no transaction open and must not call
    // back into this store. A ReadOnly store's connection reads but refuses writes; an Unavailable
    // store runs nothing. Returns what `fn` returned; false when `fn` did not run.
    bool withConnection(const std::function<bool(sqlite3* db)>& fn);

    // The value as stored, whatever its type or size; nullopt when absent or unreadable.
    std::optional<Value> getValue(const std::string& key);
    // Every key with its value (unsaved writes included), in key order; for listings, not frames.
    std::map<std::string, Value> entries();
    // Writes a value as it is (an integer may be wider than 32 bits). As setInt.
    bool setValue(const std::string& key, const Value& value);

    // Commits what is unsaved and makes every committed write survive a power loss (one
    // checkpoint of the log). A ReadOnly store first tries to open its file for writing again.
    // Returns true when nothing is unsaved. Costs a disk sync: not for every frame.
    bool sync();
    // Whether every write so far is committed (always true for a Memory store).
    bool allSaved();
    // The reason of the last failed write or open step, "" when none (for the log).
    std::string lastError();
    // The same in plain words for the player ("the disk is full"), "" when none.
    std::string problem();

    Mode mode() const { return mode_; }
    // True when the store reads and writes its file.
    bool isPersistent() const { return mode_ == Mode::File; }
    // The file behind the store (absolute), or "" for a Memory store.
    const std::string& path() const { return path_; }

  private:
    PrefsStore() = default;

    enum class ValueKind { Absent, Integer, Text, Other, Error };
    // Looks `key` up (unsaved writes first); on Integer/Text fills the matching out-parameter.
    ValueKind lookup(const std::string& key, int64_t& intOut, std::string& textOut);
    void warnTypeOnce(const std::string& key, const char* wanted);
    bool write(const std::string& key, Value value);
    // Commits the unsaved writes in one transaction. Caller holds the mutex.
    bool commitUnsaved(bool force);
    void noteFailure(const std::string& reason, bool fromSync);
    bool reopenForWriting();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* selectStmt_ = nullptr;
    sqlite3_stmt* existsStmt_ = nullptr;
    sqlite3_stmt* upsertStmt_ = nullptr;
    std::string path_;
    Mode mode_ = Mode::Memory;
    std::mutex mutex_;
    std::unordered_set<std::string> typeWarned_;
    std::map<std::string, Value> unsaved_;  // written but not yet committed
    bool failing_ = false;                  // the last write attempt failed
    int failedWrites_ = 0;                  // writes that failed since the last log line
    std::string lastError_;
    int lastCode_ = 0;
    std::chrono::steady_clock::time_point retryAt_{};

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
    static bool sync() { return store().sync(); }
    static bool allSaved() { return store().allSaved(); }
};

}  // namespace engine
