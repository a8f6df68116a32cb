/*
 * Checks a key-value store kept in a SQLite file: what it reads back, what outlives a close or a
 * kill, and how it behaves when its file is damaged, read-only, locked, full or cannot be opened.
 * Most tests open a store in a fresh temporary directory, write, close it by letting the pointer
 * go, and open the path again to see what reached the file. The fault tests start from a file with
 * two saved values, provoke one fault, and check the store's mode, its messages and the values it
 * goes on answering with. Helpers read the file through separate SQLite connections, so a value
 * that lives only in the store's memory is not mistaken for a saved one.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers that compare contents should
// make sure that the bytes they start from are not empty.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file but does not make its parent directories; they must exist already.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists the files a store has set aside, without their -wal and -shm companions, so that one
// set-aside store counts once. The order is whatever the directory yields, and a missing directory
// throws.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(e.path());
    }
    return found;
}

class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the string must be writable; afterwards it holds
        // the real directory name.
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The two inner directories are not made here: opening a store must create them. Tests
        // that put a file there first make them on their own.
        path_ = dir_ / "nested" / "dir" / "prefs.sqlite";
        // The log level outlives a test, so TearDown puts back what was found here.
        savedLevel_ = logLevel();
    }
    void TearDown() override {
        setLogLevel(savedLevel_);
        // With an error code the removal does not throw, so a failed cleanup does not fail the
        // test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path path_;
    LogLevel savedLevel_ = LogLevel::Info;
};

// One row per encoding: what is written, then what every read operation must answer for `key`.
struct EncodingCase {
    const char* name;
    std::string key;
    std::function<void(PrefsStore&)> write;
    int32_t intWithDefault;       // getInt(key, -7)
    int32_t intPlain;             // getInt(key)
    std::string textWithDefault;  // getString(key, "dflt")
    std::string textPlain;        // getString(key)
    // Tells a stored value from a default: a key holding text is present although getInt answers
    // with its default.
    bool present;
};

// All rows are written into one store before any is read, so each row needs keys of its own; a
// shared key would let a later row overwrite an earlier one's value. The case-sensitivity row
// writes "coinz" and expects "Coinz" to be absent.
std::vector<EncodingCase> encodingCases() {
    const std::string injection = "x'); DROP TABLE prefs; --";
    const std::string unicodeKey =
        "dino\xF0\x9F\xA6\x96-\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87";  // dino🦖-ключ
    // The literal is split before the "d" because a hex escape takes in every hex digit that
    // follows: \xB8d would be read as one number.
    const std::string unicodeText =
        "\xC3\x9Cn\xC3\xAF c\xC3\xB8"
        "d\xC3\xA9 \xE2\x9C\x93 \xE6\x81\x90\xE7\xAB\x9C";
    // The lambdas that use the local strings capture them by value, since they run after this
    // function has returned.
    return {
        {"absent", "neverWritten", [](PrefsStore&) {}, -7, 0, "dflt", "", false},
        {"int", "coins", [](PrefsStore& s) { s.setInt("coins", 42); }, 42, 42, "dflt", "", true},
        {"zero int", "GameModeA", [](PrefsStore& s) { s.setInt("GameModeA", 0); }, 0, 0, "dflt", "", true},
        {"int32 max", "max", [](PrefsStore& s) { s.setInt("max", INT32_MAX); }, INT32_MAX, INT32_MAX, "dflt",
         "", true},
        {"int32 min", "min", [](PrefsStore& s) { s.setInt("min", INT32_MIN); }, INT32_MIN, INT32_MIN, "dflt",
         "", true},
        {"text", "dino1", [](PrefsStore& s) { s.setString("dino1", "false"); }, -7, 0, "false", "false",
         true},
        {"empty text is present", "empty", [](PrefsStore& s) { s.setString("empty", ""); }, -7, 0, "", "",
         true},
        {"numeric text stays text", "numtext", [](PrefsStore& s) { s.setString("numtext", "123"); }, -7, 0,
         "123", "123", true},
        {"int then text", "switch1",
         [](PrefsStore& s) {
             // A key holds one value of one type. The later write replaces the earlier one whole,
             // so getInt then answers with its default and not with the old 5.
             s.setInt("switch1", 5);
             s.setString("switch1", "five");
         },
         -7, 0, "five", "five", true},
        {"text then int", "switch2",
         [](PrefsStore& s) {
             s.setString("switch2", "five");
             s.setInt("switch2", 5);
         },
         5, 5, "dflt", "", true},
        {"overwrite int", "over",
         [](PrefsStore& s) {
             s.setInt("over", 1);
             s.setInt("over", -300);
         },
         -300, -300, "dflt", "", true},
        {"keys are case-sensitive", "Coinz", [](PrefsStore& s) { s.setInt("coinz", 9); }, -7, 0, "dflt", "",
         false},
        {"unicode key and value", unicodeKey, [=](PrefsStore& s) { s.setString(unicodeKey, unicodeText); },
         -7, 0, unicodeText, unicodeText, true},
        {"quotes", "it's \"quoted\"",
         [](PrefsStore& s) { s.setString("it's \"quoted\"", "O'Brien said \"hi\"; --"); }, -7, 0,
         "O'Brien said \"hi\"; --", "O'Brien said \"hi\"; --", true},
        {"injection-looking key is plain data", injection, [=](PrefsStore& s) { s.setInt(injection, 77); },
         77, 77, "dflt", "", true},
        {"injection-looking value is plain data", "inj",
         [=](PrefsStore& s) { s.setString("inj", injection); }, -7, 0, injection, injection, true},
        {"empty key", "", [](PrefsStore& s) { s.setInt("", 3); }, 3, 3, "dflt", "", true},
    };
}

// Only reads, so it can be repeated on the same store. hasKey comes last and thereby also shows
// that reading an absent key with a default did not create it.
void expectReads(PrefsStore& s, const EncodingCase& c, const char* when) {
    SCOPED_TRACE(std::string(c.name) + " (" + when + ")");
    EXPECT_EQ(s.getInt(c.key, -7), c.intWithDefault);
    EXPECT_EQ(s.getInt(c.key), c.intPlain);
    EXPECT_EQ(s.getString(c.key, "dflt"), c.textWithDefault);
    EXPECT_EQ(s.getString(c.key), c.textPlain);
    EXPECT_EQ(s.hasKey(c.key), c.present);
}

TEST_F(PrefsStoreTest, EncodingsHoldInMemoryOnDiskAndAcrossReopen) {
    setLogLevel(LogLevel::Error);  // the type-mismatch reads warn by design
    const auto cases = encodingCases();
    {
        // Every row is written before the first is read, so a write that disturbed another key
        // would show up.
        auto mem = PrefsStore::openInMemory();
        for (const auto& c : cases) c.write(*mem);
        for (const auto& c : cases) expectReads(*mem, c, "in memory");
    }
    {
        auto store = PrefsStore::open(path_.string());
        ASSERT_TRUE(store->isPersistent());
        EXPECT_EQ(store->path(), path_.string());
        // Written before the rows with SQL in their text: if one of them ran as SQL and dropped
        // the table, this value would be gone.
        store->setInt("sentinel", 1);
        for (const auto& c : cases) c.write(*store);
        for (const auto& c : cases) expectReads(*store, c, "written");
        EXPECT_EQ(store->getInt("sentinel"), 1);
    }
    // The block above has closed its store, so these values come from the file.
    auto reopened = PrefsStore::open(path_.string());
    ASSERT_TRUE(reopened->isPersistent());
    for (const auto& c : cases) expectReads(*reopened, c, "reopened");
    EXPECT_EQ(reopened->getInt("sentinel"), 1);
    EXPECT_TRUE(asideFiles(path_.parent_path()).empty());

    // A close leaves everything in the store file itself; its log stays beside it for the next
    // run, but a copy of the file alone (a backup, another machine) reads the same.
    reopened.reset();
    EXPECT_TRUE(fs::exists(path_.string() + "-wal"));
    const fs::path copy = dir_ / "copy" / "prefs.sqlite";
    fs::create_directories(copy.parent_path());
    // Only the main file is copied, without its -wal, so a value left in the log alone would be
    // missing here.
    fs::copy_file(path_, copy);
    auto alone = PrefsStore::open(copy.string());
    for (const auto& c : cases) expectReads(*alone, c, "the file alone");
    EXPECT_EQ(alone->getInt("sentinel"), 1);
}

TEST_F(PrefsStoreTest, TypeMismatchWarnsOncePerKeyUntilRewritten) {
    // The key holds text, so each getInt below is a type mismatch.
    auto s = PrefsStore::openInMemory();
    s->setString("k", "text");
    // Warnings must be let through here, or the count would be zero whatever the store does.
    setLogLevel(LogLevel::Warning);
    // Runs the reads with stderr captured and counts the "[warning]" marks in it, so several
    // warnings within one call are told apart.
    auto countWarnings = [&](const std::function<void()>& reads) {
        ::testing::internal::CaptureStderr();
        reads();
        const std::string out = ::testing::internal::GetCapturedStderr();
        int n = 0;
        for (size_t at = out.find("[warning]"); at != std::string::npos; at = out.find("[warning]", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(countWarnings([&] {
                  s->getInt("k", 1);
                  s->getInt("k");
                  s->getInt("k", 2);
              }),
              1);
    // Writing the key again ends its silence. It now holds an int, so getString is the mismatch,
    // and it warns once more.
    s->setInt("k", 4);
    EXPECT_EQ(countWarnings([&] {
                  s->getString("k");
                  s->getString("k", "x");
              }),
              1);
}

// A child writes keys one by one and reports each through a pipe only after setInt returned; it
// is killed at an arbitrary moment. Every reported value must be in the file afterwards, over
// several kill-and-reopen rounds on the same file.
TEST_F(PrefsStoreTest, ValuesReportedCommittedSurviveSigkill) {
    setLogLevel(LogLevel::Error);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(strCat("round ", round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The child is forked before any store is open in this test, so no SQLite connection is
        // carried across the fork.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            // The child leaves by _exit on every path, which skips destructors and test teardown:
            // the shared directory is not removed under the parent. The codes 2, 3 and 4 tell a
            // failed save, a store without a file and a failed report apart in the status printed
            // below.
            auto store = PrefsStore::open(path_.string());
            if (!store->isPersistent()) _exit(3);
            for (int32_t i = 0; i < 1000000; ++i) {
                // Saved first and reported after. In the other order a kill between the two would
                // report a value that was never committed.
                if (!store->setInt(strCat("r", round, "k", i), i)) _exit(2);
                // Writes this small go into a pipe whole, so the parent does not read half a
                // number.
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
            }
            _exit(0);
        }
        // The parent must drop its copy of the write end, or read would wait forever after the
        // child is dead instead of seeing the end.
        close(fds[1]);
        std::vector<int32_t> reported;
        // 150, 220 and 290 reports, so that each round dies at a different point.
        const size_t killAfter = 150 + 70 * static_cast<size_t>(round);
        int32_t value = 0;
        bool killed = false;
        // Reading goes on after the kill until the pipe is empty: reports already sent by then are
        // promises too and must be checked.
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            reported.push_back(value);
            if (!killed && reported.size() >= killAfter) {
                kill(pid, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child that ended by itself, through an error or by finishing, would prove nothing
        // about a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended with status " << status;
        ASSERT_GE(reported.size(), killAfter);

        // Opening after the kill is also the start for the next round, whose keys carry their own
        // round number in the same file.
        auto store = PrefsStore::open(path_.string());
        ASSERT_TRUE(store->isPersistent());
        for (size_t n = 0; n < reported.size(); ++n) {
            ASSERT_EQ(reported[n], static_cast<int32_t>(n));
            // The default of -1 is no value the child writes, so a lost key cannot pass for a
            // saved one.
            ASSERT_EQ(store->getInt(strCat("r", round, "k", n), -1), static_cast<int32_t>(n));
        }
    }
    EXPECT_TRUE(asideFiles(path_.parent_path()).empty());
}

// Makes a valid SQLite database that is not one of our stores.
void writeForeignDatabase(const fs::path& p) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            db, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('x')",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

// Makes one of our stores and then overwrites one of its inner pages with garbage.
void writeDamagedStore(const fs::path& p) {
    {
        auto s = PrefsStore::open(p.string());
        // 400 rows of 40 characters or more give over 16000 bytes, so the file reaches past the
        // part that is overwritten below.
        for (int i = 0; i < 400; ++i) s->setString(strCat("key", i), std::string(40, 'v'));
    }  // closing checkpoints the log into the main file
    // The log file stays, holding copies of pages that would stand in for damaged ones: without
    // it the damage shows.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(p.string() + suffix);
    // Opened for reading and writing, so the rest of the file is kept; output alone would empty
    // it.
    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
    // The junk covers bytes 8192 to 12287. The header at the start of the file stays whole, so the
    // file still looks like a database.
    f.seekp(2 * 4096);
    const std::string junk(4096, '\xAB');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST_F(PrefsStoreTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    setLogLevel(LogLevel::Silent);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const fs::path& p) {
             writeFile(p, std::string("not a database \x01\x02\xff") + std::string(5000, 'z'));
         }},
        {"foreign database", writeForeignDatabase},
        {"damaged page", writeDamagedStore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in an empty directory, so the count of one aside file below belongs to
        // this case alone.
        fs::remove_all(dir_ / "nested");
        fs::create_directories(path_.parent_path());
        c.make(path_);
        // Taken before the store sees the file, to prove later that it was moved and not changed.
        const std::string oldBytes = readFile(path_);
        ASSERT_FALSE(oldBytes.empty());

        {
            auto store = PrefsStore::open(path_.string());
            ASSERT_TRUE(store->isPersistent());
            // The damaged store did hold "key1": the fresh one must not take rows over from it.
            EXPECT_FALSE(store->hasKey("key1"));
            EXPECT_TRUE(store->setInt("coins", 500));
        }
        const auto aside = asideFiles(path_.parent_path());
        ASSERT_EQ(aside.size(), 1u);
        // Compared as a bool, so that a mismatch does not print thousands of raw bytes.
        EXPECT_TRUE(readFile(aside[0]) == oldBytes) << "the aside file differs from the old store";

        // The fresh store must be accepted as good at the next start: its value is there and no
        // second file is set aside.
        auto reopened = PrefsStore::open(path_.string());
        EXPECT_EQ(reopened->getInt("coins"), 500);
        EXPECT_EQ(asideFiles(path_.parent_path()).size(), 1u);
    }
}

TEST_F(PrefsStoreTest, RepeatedCorruptionNeverOverwritesAnEarlierAsideFile) {
    setLogLevel(LogLevel::Silent);
    fs::create_directories(path_.parent_path());
    // Each round puts new garbage over the store made in the round before, so a fixed aside name
    // would leave one file instead of three.
    for (int i = 0; i < 3; ++i) {
        writeFile(path_, strCat("garbage number ", i, std::string(3000, '#')));
        auto store = PrefsStore::open(path_.string());
        EXPECT_TRUE(store->isPersistent());
    }
    auto aside = asideFiles(path_.parent_path());
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    // The first 16 characters are just "garbage number 0", without the padding.
    for (const auto& p : aside) contents.push_back(readFile(p).substr(0, 16));
    // Directory order is not fixed, so the contents are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"garbage number 0", "garbage number 1", "garbage number 2"}));
}

TEST_F(PrefsStoreTest, FallsBackToMemoryWhenNoFileCanBeMade) {
    setLogLevel(LogLevel::Silent);
    // "nested" is now a file, so the directories on the way to the store cannot be made.
    writeFile(dir_ / "nested", "a plain file where a directory should be");
    auto store = PrefsStore::open(path_.string());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->mode(), PrefsStore::Mode::Unavailable);
    // The return value tells whether the value was saved, not whether it was taken: the read on
    // the next line still finds it in memory.
    EXPECT_FALSE(store->setString("IsRated", "true")) << "nothing was saved";
    EXPECT_EQ(store->getString("IsRated", "false"), "true") << "but the game goes on with it";
    EXPECT_FALSE(store->allSaved());
    EXPECT_FALSE(store->sync());
    // What stood in the way is left untouched.
    EXPECT_EQ(readFile(dir_ / "nested"), "a plain file where a directory should be");
}

TEST_F(PrefsStoreTest, GlobalAccessPointUsesTheInstalledStore) {
    Prefs::installInMemory();
    EXPECT_FALSE(Prefs::hasKey("coins"));
    Prefs::setInt("coins", 12);
    Prefs::setString("dino1", "true");
    EXPECT_EQ(Prefs::getInt("coins"), 12);
    EXPECT_EQ(Prefs::getString("dino1", "false"), "true");

    // Installing replaces the store in use, so the 12 set in memory above is no longer seen.
    Prefs::install(PrefsStore::open(path_.string()));
    EXPECT_FALSE(Prefs::hasKey("coins"));
    Prefs::setInt("coins", 34);
    Prefs::installInMemory();  // closes the file store
    EXPECT_EQ(Prefs::getInt("coins", -1), -1);
    // Opened independently of the installed store: the 34 went to the file although the global
    // access point has moved on.
    EXPECT_EQ(PrefsStore::open(path_.string())->getInt("coins"), 34);

    // Installing null must still leave something that takes and returns values.
    Prefs::install(nullptr);
    EXPECT_TRUE(Prefs::setInt("x", 1));
    EXPECT_EQ(Prefs::getInt("x"), 1);
}

// ---- store faults that are not damage --------------------------------------------------------------

// Takes away, for its lifetime, the calling thread's power to bypass file permissions, so that a
// test run as root meets read-only files as a player does. `possible()` is false when the thread
// has no such power to give up (not root: permissions already apply) or it cannot be dropped.
class PermissionsApply {
  public:
    PermissionsApply() {
        // A thread that is not root changes nothing: both flags stay false, so possible() answers
        // true and the destructor has nothing to restore.
        if (geteuid() != 0) return;
        // This version splits the capability bits over two 32-bit words, hence the arrays of two.
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            failed_ = true;
            return;
        }
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, saved_, sizeof lowered);
        // cap / 32 picks the word and cap % 32 the bit. Only the effective set is lowered; the
        // permitted set stays, which is what lets the destructor raise the bits again.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        failed_ = syscall(SYS_capset, &header_, lowered) != 0;
        dropped_ = !failed_;
    }
    ~PermissionsApply() {
        // The raw call acts on the calling thread alone, so the object must be destroyed on the
        // thread that made it.
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    bool possible() const { return !failed_; }

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool failed_ = false, dropped_ = false;
};

// Every connection opened while `gMaxPages` is set gets that page limit: the store meets a full
// disk. The last such connection is kept so a test can lift the limit again.
std::atomic<int> gMaxPages{0};
// Borrowed, not owned: valid only as long as the store that opened the connection is alive.
sqlite3* gLimitedDb = nullptr;
// SQLite calls this for each new connection once it is registered as an automatic extension. It
// reports success in any case, because an error here would make the open itself fail.
int limitPages(sqlite3* db, char**, const sqlite3_api_routines*) {
    if (const int n = gMaxPages.load()) {
        // The limit belongs to the connection and is not stored in the file, so connections opened
        // later by the test are free of it.
        sqlite3_exec(db, strCat("PRAGMA max_page_count=", n).c_str(), nullptr, nullptr, nullptr);
        gLimitedDb = db;
    }
    return SQLITE_OK;
}
using ExtensionEntry = void (*)();

// Gives -1 when the count cannot be read; the caller's check for a positive limit catches that.
int64_t pageCount(const fs::path& p) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr);
    const int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    // Finalized before the close, since sqlite3_close refuses a connection that still has a
    // statement.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// Reads a key straight from the file, past the store.
std::optional<int64_t> fileValue(const fs::path& p, const std::string& key) {
    // Empty when the file cannot be opened, the query fails or the key is missing. Meant for int
    // keys: SQLite would turn text into a number here without complaint.
    sqlite3* db = nullptr;
    std::optional<int64_t> out;
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    // Also needed after a failed open, which can still hand back a handle.
    sqlite3_close(db);
    return out;
}

// Starts each test with a good file holding two known values, and collects what the store would
// tell the player.
class PrefsStoreFaultTest : public PrefsStoreTest {
  protected:
    void SetUp() override {
        PrefsStoreTest::SetUp();
        setLogLevel(LogLevel::Silent);
        // Stored outside any one store, and it refers to this object, so TearDown must clear it
        // before the fixture is gone.
        PrefsStore::setSaveFailureHandler([this](const std::string& m) { messages_.push_back(m); });
        // Closed at the end of SetUp, so each test opens a file that no one else holds.
        auto s = PrefsStore::open(path_.string());
        ASSERT_TRUE(s->isPersistent());
        ASSERT_TRUE(s->setInt("UnLckLevels1E", 4));
        ASSERT_TRUE(s->setInt("coins", 1750));
    }
    void TearDown() override {
        PrefsStore::setSaveFailureHandler(nullptr);
        std::error_code ec;
        // Access comes back before the base class removes the tree: files in a read-only directory
        // cannot be deleted. This matters when a test stops halfway.
        fs::permissions(path_.parent_path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        PrefsStoreTest::TearDown();
    }
    // The store keeps what it was given and never moves a good file aside.
    void expectProgressKept(PrefsStore& s) {
        EXPECT_EQ(s.getInt("UnLckLevels1E"), 4);
        EXPECT_EQ(s.getInt("coins"), 1750);
        EXPECT_TRUE(asideFiles(path_.parent_path()).empty());
    }
    // Grows by one for each save failure that is announced, so its size shows whether the player
    // is told once or at every write.
    std::vector<std::string> messages_;
};

// A read-only file or directory is read, never set aside; saves fail and say so, are kept in
// memory, and go to the file once it can be written again (at the next sync point).
TEST_F(PrefsStoreFaultTest, ReadOnlyFileOrDirectoryIsReadAndSavedOnceWritable) {
    struct Case {
        const char* name;
        fs::path target;
        fs::perms readOnly;
    };
    const std::vector<Case> cases = {
        {"read-only file", path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
        {"read-only directory", path_.parent_path(),
         fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        // Kept so the very same permissions can be given back halfway through the case.
        const fs::perms before = fs::status(c.target).permissions();
        const std::string bytes = readFile(path_);
        // The store keeps its log file between runs; in a directory that also holds that file the
        // store can still be written (no file needs making). Without it, it cannot.
        if (c.target == path_.parent_path())
            for (const char* suffix : {"-wal", "-shm"}) fs::remove(path_.string() + suffix);
        fs::permissions(c.target, c.readOnly);
        {
            // Takes effect before the store is opened and lasts until the store is gone, because
            // `s` is declared after it.
            PermissionsApply permissions;
            // Skipping returns from the test with the target still read-only; TearDown makes it
            // writable again.
            if (!permissions.possible()) GTEST_SKIP() << "file permissions cannot be made to apply here";
            auto s = PrefsStore::open(path_.string());
            EXPECT_EQ(s->mode(), PrefsStore::Mode::ReadOnly);
            expectProgressKept(*s);
            EXPECT_FALSE(s->setInt("coins", 2080));
            EXPECT_EQ(s->getInt("coins"), 2080) << "the game goes on with what it earned";
            EXPECT_FALSE(s->allSaved());
            ASSERT_EQ(messages_.size(), 1u) << "the player is told";
            EXPECT_EQ(messages_[0], "Progress not saved: the save file is read-only");
            EXPECT_FALSE(s->sync()) << "still read-only";
            // Compared while the store is open and holds an unsaved value, so a write slipping
            // through would show.
            EXPECT_EQ(readFile(path_), bytes) << "the file is left as it was";

            // The same open store must notice that it can write now; it is not opened anew.
            fs::permissions(c.target, before);
            EXPECT_TRUE(s->sync()) << "writable again: the kept value is saved; " << s->lastError();
            EXPECT_TRUE(s->allSaved());
            EXPECT_TRUE(s->isPersistent());
            // Saves go straight to the file again, with no further sync needed.
            EXPECT_TRUE(s->setInt("UnLckLevels1E", 5));
        }
        EXPECT_EQ(fileValue(path_, "coins"), 2080);
        EXPECT_EQ(fileValue(path_, "UnLckLevels1E"), 5);
        // Puts the starting values back for the next case. Each temporary store closes at the end
        // of its statement.
        ASSERT_TRUE(PrefsStore::open(path_.string())->setInt("UnLckLevels1E", 4));
        ASSERT_TRUE(PrefsStore::open(path_.string())->setInt("coins", 1750));
    }
}

// Out of file handles: nothing can be read, so the run keeps an empty store in memory and never
// writes the file; the next start reads the untouched file.
TEST_F(PrefsStoreFaultTest, OutOfFileHandlesLeavesTheFileForTheNextStart) {
    const std::string bytes = readFile(path_);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free number. With 0 to 4 in use it gives 5, and a limit of 5 allows
    // just 0 to 4, so the next open fails.
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit tight = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again.
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    auto s = PrefsStore::open(path_.string());
    // Raised before anything is checked, since the checks and the file reads below need handles
    // themselves.
    setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_EQ(s->mode(), PrefsStore::Mode::Unavailable);
    EXPECT_EQ(s->problem(), "the save file cannot be opened");
    EXPECT_FALSE(s->setInt("coins", 30));
    EXPECT_EQ(s->getInt("coins"), 30);
    EXPECT_FALSE(s->sync()) << "an unread file is never written over with this run's values";
    // The store is closed before the comparison, so a write at closing time would be caught too.
    s.reset();
    EXPECT_EQ(readFile(path_), bytes);
    auto next = PrefsStore::open(path_.string());
    EXPECT_TRUE(next->isPersistent());
    expectProgressKept(*next);
}

// A full disk: the write that does not fit fails and says so once (not at every write), reads
// see it, and it is saved with everything after it once there is room.
TEST_F(PrefsStoreFaultTest, DiskFullKeepsUnsavedValuesAndSavesThemWhenThereIsRoom) {
    // The limit is the size the file has now: it may fill the pages it owns but cannot grow.
    gMaxPages = static_cast<int>(pageCount(path_));
    ASSERT_GT(gMaxPages.load(), 0);
    // Registration holds for every connection in the process, so it covers just the one open and
    // is cancelled right after, with the limit set back to 0.
    ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<ExtensionEntry>(&limitPages)), SQLITE_OK);
    auto s = PrefsStore::open(path_.string());
    sqlite3_cancel_auto_extension(reinterpret_cast<ExtensionEntry>(&limitPages));
    gMaxPages = 0;
    ASSERT_TRUE(s->isPersistent()) << "a full disk does not stop the store from opening";
    expectProgressKept(*s);

    // The first writes may still fit into free space in existing pages, so the loop runs until one
    // fails. The 400 values would take 80000 bytes, which bounds it.
    int firstFailure = -1;
    for (int i = 0; i < 400 && firstFailure < 0; ++i)
        if (!s->setString(strCat("filler", i), std::string(200, 'f'))) firstFailure = i;
    ASSERT_GE(firstFailure, 0) << "the page limit never bit";
    // The 20 writes go to one key and the last wins: 19 * 5 = 95, read from memory here and found
    // in the file after the sync.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(s->setInt("LevelScoreF", i * 5));
    EXPECT_EQ(s->getInt("LevelScoreF"), 95);
    ASSERT_EQ(messages_.size(), 1u) << "one message for a run of failed writes";
    EXPECT_EQ(messages_[0], "Progress not saved: the disk is full");
    // The filler that failed first is still waiting as well, so this sync has to fail and
    // announces it.
    EXPECT_FALSE(s->sync());
    EXPECT_EQ(messages_.size(), 2u) << "and one at each sync point that still cannot save";
    EXPECT_EQ(fileValue(path_, "LevelScoreF"), std::nullopt);
    EXPECT_EQ(fileValue(path_, "coins"), 1750);

    // Must run on the store's own connection, where the limit lives; raising it on another would
    // change nothing.
    sqlite3_exec(gLimitedDb, "PRAGMA max_page_count=100000", nullptr, nullptr, nullptr);
    EXPECT_TRUE(s->sync());
    EXPECT_TRUE(s->allSaved());
    EXPECT_EQ(fileValue(path_, "LevelScoreF"), 95);
    EXPECT_TRUE(asideFiles(path_.parent_path()).empty());
}

// Another program holding the write lock costs one short wait, not seconds, and the value is
// saved by the first sync after the lock is released.
TEST_F(PrefsStoreFaultTest, LockHeldElsewhereIsWaitedOnBrieflyAndSavedLater) {
    auto s = PrefsStore::open(path_.string());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once without writing anything, so the store can read but not commit.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s->setInt("coins", 2080));
    EXPECT_FALSE(s->setInt("UnLckLevels1E", 5));
    const auto waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The time is printed and not checked, so a slow machine does not fail the test.
    std::printf("two writes under a held lock returned after %.3f s\n", waited);
    EXPECT_EQ(s->getInt("coins"), 2080);
    EXPECT_EQ(s->getInt("UnLckLevels1E"), 5);
    // Two failed writes in a row, one message.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Progress not saved: another program is using the save file");
    EXPECT_FALSE(s->sync());

    // Gives the lock back without having changed the file.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(s->sync());
    EXPECT_EQ(fileValue(path_, "coins"), 2080);
    EXPECT_EQ(fileValue(path_, "UnLckLevels1E"), 5);
    sqlite3_close(other);
}

// Counts the disk syncs of every file SQLite opens through the default VFS while installed.
class SyncCounter {
  public:
    // Puts itself in front of the default VFS. It must exist before the store is opened, because
    // files opened earlier keep the methods they were opened with.
    SyncCounter() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "sync-counter";
        // SQLite sets aside this many bytes for each file, so there must be room for the wrapper
        // and, right behind it, the real VFS's own file object.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        // Lets the static open function find its counter again.
        vfs_.pAppData = this;
        vfs_.xOpen = &SyncCounter::open;
        // The 1 makes this the default, which is how a store that names no VFS comes to use it.
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Every file opened through the counter must be closed by now. In the test the counter is
    // declared before the store and so outlives it.
    ~SyncCounter() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    int syncs() const { return syncs_.load(); }

  private:
    // SQLite knows just the sqlite3_file pointer, so `base` must come first for the casts between
    // the two to hold.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        SyncCounter* counter;
    };
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* self = static_cast<SyncCounter*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        // The real file object sits directly after the wrapper, in the extra bytes asked for in
        // szOsFile.
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->counter = self;
        const int rc = self->real_->xOpen(self->real_, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) {
            // A null method table tells SQLite that there is nothing to close.
            file->base.pMethods = nullptr;
            return rc;
        }
        // One method table per kind of real file is enough here: unix files share one.
        self->methods_ = *file->real->pMethods;
        // The table starts as a copy of the real one, and each entry is then replaced by one that
        // hands on the real file. An entry left as copied would get the wrapper's pointer and take
        // it for the real file object.
        self->methods_.xClose = [](sqlite3_file* p) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xClose(w->real);
        };
        self->methods_.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xRead(w->real, b, n, o);
        };
        self->methods_.xWrite = [](sqlite3_file* p, const void* b, int n, sqlite3_int64 o) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xWrite(w->real, b, n, o);
        };
        self->methods_.xTruncate = [](sqlite3_file* p, sqlite3_int64 n) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xTruncate(w->real, n);
        };
        // The one entry that does more than forward. It counts before the call, so a sync that
        // fails is counted as well.
        self->methods_.xSync = [](sqlite3_file* p, int flags) {
            auto* w = reinterpret_cast<File*>(p);
            ++w->counter->syncs_;
            return w->real->pMethods->xSync(w->real, flags);
        };
        self->methods_.xFileSize = [](sqlite3_file* p, sqlite3_int64* n) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xFileSize(w->real, n);
        };
        self->methods_.xLock = [](sqlite3_file* p, int l) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xLock(w->real, l);
        };
        self->methods_.xUnlock = [](sqlite3_file* p, int l) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xUnlock(w->real, l);
        };
        self->methods_.xCheckReservedLock = [](sqlite3_file* p, int* r) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xCheckReservedLock(w->real, r);
        };
        self->methods_.xFileControl = [](sqlite3_file* p, int op, void* a) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xFileControl(w->real, op, a);
        };
        self->methods_.xSectorSize = [](sqlite3_file* p) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xSectorSize(w->real);
        };
        self->methods_.xDeviceCharacteristics = [](sqlite3_file* p) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xDeviceCharacteristics(w->real);
        };
        // The four shared-memory calls serve the write-ahead log, which the store keeps in its
        // -wal file; they must reach the real file for the log to work.
        self->methods_.xShmMap = [](sqlite3_file* p, int pg, int sz, int ext, void volatile** out) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xShmMap(w->real, pg, sz, ext, out);
        };
        self->methods_.xShmLock = [](sqlite3_file* p, int off, int n, int fl) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xShmLock(w->real, off, n, fl);
        };
        self->methods_.xShmBarrier = [](sqlite3_file* p) {
            auto* w = reinterpret_cast<File*>(p);
            w->real->pMethods->xShmBarrier(w->real);
        };
        self->methods_.xShmUnmap = [](sqlite3_file* p, int del) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xShmUnmap(w->real, del);
        };
        // xFetch and xUnfetch serve memory-mapped reads and come as a pair, so both go to the same
        // real file.
        self->methods_.xFetch = [](sqlite3_file* p, sqlite3_int64 o, int n, void** out) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xFetch(w->real, o, n, out);
        };
        self->methods_.xUnfetch = [](sqlite3_file* p, sqlite3_int64 o, void* b) {
            auto* w = reinterpret_cast<File*>(p);
            return w->real->pMethods->xUnfetch(w->real, o, b);
        };
        // Set last, when the table is complete. It lives in the counter and not in the file, so
        // all open files share it.
        file->base.pMethods = &self->methods_;
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
    // Registered by address: SQLite keeps a pointer to it until the destructor unregisters it.
    sqlite3_vfs vfs_{};
    // Filled anew at every successful open, with the same contents as long as the real files share
    // one table.
    sqlite3_io_methods methods_{};
    std::atomic<int> syncs_{0};
};

// Play writes a score at every hit: those commits must not wait for the disk. The sync points
// (level end, pause, focus loss, quit) make everything so far survive a power loss.
TEST_F(PrefsStoreTest, WritesDuringPlayDoNotSyncTheDiskButSyncPointsDo) {
    // Declared first, so that it is in place when the store opens and still there when the store
    // closes.
    SyncCounter counter;
    auto s = PrefsStore::open(path_.string());
    ASSERT_TRUE(s->isPersistent());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(strCat("round ", round));
        // The first commit after a sync point starts the log afresh, which syncs its header once.
        ASSERT_TRUE(s->setInt("LevelScoreF", 0));
        // Counting starts after that first write, so its header sync is not held against the hits
        // that follow.
        const int afterFirst = counter.syncs();
        // 111 commits, ending at 555. Each must report success, so the missing syncs do not come
        // from writes that were skipped.
        for (int hit = 1; hit <= 111; ++hit) ASSERT_TRUE(s->setInt("LevelScoreF", hit * 5));
        EXPECT_EQ(counter.syncs() - afterFirst, 0) << "no disk sync for a scored hit";
        EXPECT_TRUE(s->sync());
        EXPECT_GT(counter.syncs() - afterFirst, 0) << "the sync point reaches the disk";
    }
}

TEST(PrefsStoreDefaultPath, FollowsXdgThenHomeThenCurrentDirectory) {
    // Copies the text at once, because the pointer from getenv may not survive a later setenv. An
    // unset variable becomes nullopt, so it can be unset again.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");
    // nullopt removes the variable, which is a different case from setting it to some text.
    auto set = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const std::string cwd = fs::current_path().string();
    // An absolute XDG path wins, a relative one is passed over in favour of HOME, and with neither
    // variable set the path starts at the current directory.
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/u", "/data/xdg/dinostomp/prefs.sqlite"},
        {"", "/home/u", "/home/u/.local/share/dinostomp/prefs.sqlite"},
        {"relative/dir", "/home/u", "/home/u/.local/share/dinostomp/prefs.sqlite"},
        {std::nullopt, "/home/u", "/home/u/.local/share/dinostomp/prefs.sqlite"},
        {std::nullopt, std::nullopt, cwd + "/dinostomp/prefs.sqlite"},
    };
    for (const auto& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // EXPECT and not ASSERT: the loop goes on after a mismatch, and the lines below still give
        // the process its own variables back.
        EXPECT_EQ(PrefsStore::defaultPath(), c.expected)
            << c.xdg.value_or("<unset>") << " " << c.home.value_or("<unset>");
    }
    set("XDG_DATA_HOME", xdg);
    set("HOME", home);
}

}  // namespace
}  // namespace engine
