/*
 * Checks a log that appends events to a file as one JSON object per line and reads the last ones
 * back. The tests work on real files: they append, sometimes damage the file or block its folder,
 * then compare what readLast returns. The log's path is static state shared by the whole process,
 * so the fixture has to set it before each test and again afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/services/EventLog.h"

namespace {

namespace fs = std::filesystem;
using engine::services::EventLog;

class EventLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep test runs side by side out of each other's files.
        dir = fs::temp_directory_path() / ("dinostomp-events-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The "sub" folder is not created here, so the first append has to make the missing
        // folders itself.
        file = (dir / "sub" / "events.jsonl").string();
        EventLog::setPath(file);
    }
    void TearDown() override {
        EventLog::setPath("");
        std::error_code ec;
        // Permissions come back before the removal, which could fail without them. The error code
        // keeps a folder that was never made from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        engine::setLogLevel(engine::LogLevel::Info);
    }
    std::string contents() const {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    std::string file;
};

TEST_F(EventLogTest, AppendsOneJsonObjectPerLineAndReadsTheLastOnesBack) {
    for (int i = 1; i <= 25; ++i) ASSERT_TRUE(EventLog::append("Levelstart_" + std::to_string(i)));
    ASSERT_TRUE(EventLog::append("RatePopupClicked", {{"stars", "5"}}));

    // Every line is a whole object with the three fields.
    std::istringstream lines(contents());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j["time"].is_string());
        EXPECT_TRUE(j["name"].is_string());
        EXPECT_TRUE(j["parameters"].is_object());
        ++count;
    }
    EXPECT_EQ(count, 26);

    // Both start with wrong values, so the checks prove that readLast sets them.
    std::size_t skipped = 99;
    bool exists = false;
    const auto last = EventLog::readLast(file, 20, &skipped, &exists);
    EXPECT_TRUE(exists);
    EXPECT_EQ(skipped, 0u);
    ASSERT_EQ(last.size(), 20u);
    // Of 26 events the last 20 are numbers 7 to 25, which makes 19, and the click; hence index 18
    // is number 25.
    EXPECT_EQ(last.front().name, "Levelstart_7");
    EXPECT_EQ(last[18].name, "Levelstart_25");
    EXPECT_EQ(last.back().name, "RatePopupClicked");
    EXPECT_EQ(last.back().parameters.at("stars"), "5");
    // "2026-12-25T00:16:39.123Z"
    ASSERT_EQ(last.back().time.size(), 24u);
    EXPECT_EQ(last.back().time[10], 'T');
    EXPECT_EQ(last.back().time.back(), 'Z');
}

TEST_F(EventLogTest, AwkwardNamesStayOnTheirLineAndACutLineIsLeftBehind) {
    ASSERT_TRUE(EventLog::append("Levelstart_1"));
    {
        // A kill in the middle of a line.
        std::ofstream out(file, std::ios::app);
        // No newline at the end: the next append must start a fresh line, or its event would be
        // lost with this fragment.
        out << R"({"time":"2026-12-25T00:00:00.000Z","na)";
    }
    ASSERT_TRUE(EventLog::append("quote \" and\nnew line"));
    ASSERT_TRUE(EventLog::append("LevelCompleted_1"));

    std::size_t skipped = 0;
    const auto events = EventLog::readLast(file, 20, &skipped);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(skipped, 1u);
    EXPECT_EQ(events[0].name, "Levelstart_1");
    EXPECT_EQ(events[1].name, "quote \" and\nnew line");
    EXPECT_EQ(events[2].name, "LevelCompleted_1");
}

TEST_F(EventLogTest, MissingFileReadsAsNoEvents) {
    bool exists = true;
    EXPECT_TRUE(EventLog::readLast(file, 20, nullptr, &exists).empty());
    EXPECT_FALSE(exists);
}

TEST_F(EventLogTest, AFailedWriteIsOneLogLineAndTheNextWriteWorksAgain) {
    // The log's folder is a plain file: nothing can be written under it.
    fs::create_directories(dir);
    { std::ofstream(dir / "sub") << "not a folder"; }
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(EventLog::append("Levelstart_2"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    // A single line break means a single log line, which must also name the lost event.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("Levelstart_2"), std::string::npos) << err;

    // With the plain file gone the same path works without another setPath. The failed event is
    // not written later: only number 3 is read back.
    fs::remove(dir / "sub");
    EXPECT_TRUE(EventLog::append("Levelstart_3"));
    const auto events = EventLog::readLast(file, 20);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Levelstart_3");
}

TEST_F(EventLogTest, DefaultFileSitsNextToThePreferenceStore) {
    EventLog::setPath("");
    EXPECT_EQ(fs::path(EventLog::path()).filename(), "events.jsonl");
    EXPECT_EQ(fs::path(EventLog::path()).parent_path().filename(), "dinostomp");
}

}  // namespace
