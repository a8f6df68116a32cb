#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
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

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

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
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = dir_ / "nested" / "dir" / "prefs.sqlite";
        savedLevel_ = logLevel();
    }
    void TearDown() override {
        setLogLevel(savedLevel_);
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
    bool present;
};

std::vector<EncodingCase> encodingCases() {
    const std::string injection = "x'); DROP TABLE prefs; --";
    const std::string unicodeKey =
        "dino\xF0\x9F\xA6\x96-\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87";  // dino🦖-ключ
    const std::string unicodeText =
        "\xC3\x9Cn\xC3\xAF c\xC3\xB8"
        "d\xC3\xA9 \xE2\x9C\x93 \xE6\x81\x90\xE7\xAB\x9C";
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
        auto mem = PrefsStore::openInMemory();
        for (const auto& c : cases) c.write(*mem);
        for (const auto& c : cases) expectReads(*mem, c, "in memory");
    }
    {
        auto store = PrefsStore::open(path_.string());
        ASSERT_TRUE(store->isPersistent());
        EXPECT_EQ(store->path(), path_.string());
        store->setInt("sentinel", 1);
        for (const auto& c : cases) c.write(*store);
        for (const auto& c : cases) expectReads(*store, c, "written");
        EXPECT_EQ(store->getInt("sentinel"), 1);
    }
    auto reopened = PrefsStore::open(path_.string());
    ASSERT_TRUE(reopened->isPersistent());
    for (const auto& c : cases) expectReads(*reopened, c, "reopened");
    EXPECT_EQ(reopened->getInt("sentinel"), 1);
    EXPECT_TRUE(asideFiles(path_.parent_path()).empty());
}

TEST_F(PrefsStoreTest, TypeMismatchWarnsOncePerKeyUntilRewritten) {
    auto s = PrefsStore::openInMemory();
    s->setString("k", "text");
    setLogLevel(LogLevel::Warning);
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
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto store = PrefsStore::open(path_.string());
            if (!store->isPersistent()) _exit(3);
            for (int32_t i = 0; i < 1000000; ++i) {
                if (!store->setInt(strCat("r", round, "k", i), i)) _exit(2);
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
            }
            _exit(0);
        }
        close(fds[1]);
        std::vector<int32_t> reported;
        const size_t killAfter = 150 + 70 * static_cast<size_t>(round);
        int32_t value = 0;
        bool killed = false;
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
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended with status " << status;
        ASSERT_GE(reported.size(), killAfter);

        auto store = PrefsStore::open(path_.string());
        ASSERT_TRUE(store->isPersistent());
        for (size_t n = 0; n < reported.size(); ++n) {
            ASSERT_EQ(reported[n], static_cast<int32_t>(n));
            ASSERT_EQ(store->getInt(strCat("r", round, "k", n), -1), static_cast<int32_t>(n));
        }
    }
    EXPECT_TRUE(asideFiles(path_.parent_path()).empty());
}

// Makes a valid SQLite database that is not one of our stores.
void writeForeignDatabase(const fs::path& p) {
    sqlite3* db = nullptr;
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
        for (int i = 0; i < 400; ++i) s->setString(strCat("key", i), std::string(40, 'v'));
    }  // closing checkpoints the log into the main file
    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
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
        fs::remove_all(dir_ / "nested");
        fs::create_directories(path_.parent_path());
        c.make(path_);
        const std::string oldBytes = readFile(path_);
        ASSERT_FALSE(oldBytes.empty());

        {
            auto store = PrefsStore::open(path_.string());
            ASSERT_TRUE(store->isPersistent());
            EXPECT_FALSE(store->hasKey("key1"));
            EXPECT_TRUE(store->setInt("coins", 500));
        }
        const auto aside = asideFiles(path_.parent_path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(readFile(aside[0]) == oldBytes) << "the aside file differs from the old store";

        auto reopened = PrefsStore::open(path_.string());
        EXPECT_EQ(reopened->getInt("coins"), 500);
        EXPECT_EQ(asideFiles(path_.parent_path()).size(), 1u);
    }
}

TEST_F(PrefsStoreTest, RepeatedCorruptionNeverOverwritesAnEarlierAsideFile) {
    setLogLevel(LogLevel::Silent);
    fs::create_directories(path_.parent_path());
    for (int i = 0; i < 3; ++i) {
        writeFile(path_, strCat("garbage number ", i, std::string(3000, '#')));
        auto store = PrefsStore::open(path_.string());
        EXPECT_TRUE(store->isPersistent());
    }
    auto aside = asideFiles(path_.parent_path());
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& p : aside) contents.push_back(readFile(p).substr(0, 16));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"garbage number 0", "garbage number 1", "garbage number 2"}));
}

TEST_F(PrefsStoreTest, FallsBackToMemoryWhenNoFileCanBeMade) {
    setLogLevel(LogLevel::Silent);
    writeFile(dir_ / "nested", "a plain file where a directory should be");
    auto store = PrefsStore::open(path_.string());
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->isPersistent());
    EXPECT_TRUE(store->setString("IsRated", "true"));
    EXPECT_EQ(store->getString("IsRated", "false"), "true");
    EXPECT_EQ(readFile(dir_ / "nested"), "a plain file where a directory should be");
}

TEST_F(PrefsStoreTest, GlobalAccessPointUsesTheInstalledStore) {
    Prefs::installInMemory();
    EXPECT_FALSE(Prefs::hasKey("coins"));
    Prefs::setInt("coins", 12);
    Prefs::setString("dino1", "true");
    EXPECT_EQ(Prefs::getInt("coins"), 12);
    EXPECT_EQ(Prefs::getString("dino1", "false"), "true");

    Prefs::install(PrefsStore::open(path_.string()));
    EXPECT_FALSE(Prefs::hasKey("coins"));
    Prefs::setInt("coins", 34);
    Prefs::installInMemory();  // closes the file store
    EXPECT_EQ(Prefs::getInt("coins", -1), -1);
    EXPECT_EQ(PrefsStore::open(path_.string())->getInt("coins"), 34);

    Prefs::install(nullptr);
    EXPECT_TRUE(Prefs::setInt("x", 1));
    EXPECT_EQ(Prefs::getInt("x"), 1);
}

TEST(PrefsStoreDefaultPath, FollowsXdgThenHomeThenCurrentDirectory) {
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");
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
        EXPECT_EQ(PrefsStore::defaultPath(), c.expected)
            << c.xdg.value_or("<unset>") << " " << c.home.value_or("<unset>");
    }
    set("XDG_DATA_HOME", xdg);
    set("HOME", home);
}

}  // namespace
}  // namespace engine
