/*
 * Checks how a setting gets its value: the declared default first, then a JSON file, then a text
 * assignment through set. The fixture declares its own test keys on the shared store that
 * Settings::get returns and resets that store before and after a test, so a value left by one test
 * cannot reach the next. Bad input is tested at both entrances, the file and set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/settings/Settings.h"

namespace {

constexpr engine::SettingKey kKeys[] = {
    {"test.fill", engine::SettingType::Number, "1", "fill", 0.0, 1.0},
    {"test.count", engine::SettingType::Integer, "3", "count", 0, 10},
    {"test.mode", engine::SettingType::Text, "auto", "mode", 0, 0, "auto|on|off"},
    {"test.on", engine::SettingType::Flag, "false", "on"},
    {"test.url", engine::SettingType::Text, "file:///x", "url"},
};

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        s.declare(kKeys);
        s.reset();
    }
    void TearDown() override { s.reset(); }
    // The process id in the name keeps test processes running side by side off each other's file.
    // Calls within one process reuse and truncate the same path. The stream is a temporary, so it
    // is flushed and closed at the end of its statement, before the caller loads the path.
    std::string writeFile(const std::string& body) {
        const auto path = std::filesystem::temp_directory_path() / ("ds-settings-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << body;
        return path.string();
    }
    engine::Settings& s = engine::Settings::get();
};

TEST_F(SettingsTest, DefaultsThenFileThenFlags) {
    EXPECT_DOUBLE_EQ(s.number("test.fill"), 1.0);
    EXPECT_TRUE(s.loadFile(writeFile(R"({"test": {"fill": 0.25, "mode": "off"}, "test.on": true})")));
    EXPECT_DOUBLE_EQ(s.number("test.fill"), 0.25);
    EXPECT_EQ(s.text("test.mode"), "off");
    EXPECT_TRUE(s.flag("test.on"));
    EXPECT_TRUE(s.set("test.fill", "0.5"));
    EXPECT_DOUBLE_EQ(s.number("test.fill"), 0.5);
}

TEST_F(SettingsTest, BadValuesKeepTheirDefaultAndTheRestApplies) {
    // The load still reports success, as the JSON is well formed: 2 lies outside 0..1 and
    // "sideways" is not among the choices, so those keys stay at their defaults.
    EXPECT_TRUE(s.loadFile(writeFile(
        R"({"test.fill": 2, "test.count": 2.5, "test.mode": "sideways", "test.on": "maybe", "test.url": [1], "nope": 1, "test.count": 7})")));
    EXPECT_DOUBLE_EQ(s.number("test.fill"), 1.0);
    EXPECT_EQ(s.text("test.mode"), "auto");
    EXPECT_FALSE(s.flag("test.on"));
    EXPECT_EQ(s.text("test.url"), "file:///x");
    EXPECT_EQ(s.integer("test.count"), 7);  // the last duplicate of a JSON object wins
}

TEST_F(SettingsTest, BrokenFileIsRefusedWhole) {
    // The closing brace is missing, so even the readable 0.1 must not be applied.
    EXPECT_FALSE(s.loadFile(writeFile("{\"test.fill\": 0.1")));
    EXPECT_DOUBLE_EQ(s.number("test.fill"), 1.0);
    EXPECT_TRUE(s.loadFile("/nonexistent/settings.json"));  // no file is fine
}

TEST_F(SettingsTest, FlagErrorsNameTheKey) {
    struct Case {
        const char* key;
        const char* value;
        const char* error;
    } cases[] = {
        {"test.fill", "1.5", "test.fill: 1.5 is out of range 0..1"},
        {"test.fill", "1,5", "test.fill: \"1,5\" is not a number"},
        {"test.fill", "nan", "test.fill: \"nan\" is not a number"},
        {"test.mode", "x", "test.mode: \"x\" is not one of auto|on|off"},
        {"nope", "1", "nope: no such setting"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(s.set(c.key, c.value, &error)) << c.key;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
