#include <gtest/gtest.h>

#include <cctype>

#include "platform/core/Log.h"
#include "state/LevelData.h"

namespace {

// The target counts of the mission catalogue per level, in slot order (damage targets are the
// score thresholds). Mission lines are matched to slots by position, so the content must follow.
const std::vector<std::vector<int>> kCatalogueCounts = {
    {2},
    {3},
    {300},
    {5, 200},
    {6, 5},
    {5, 3},
    {3, 5},
    {3, 500},
    {10, 6, 800},
    {6, 3, 3},
    {10, 5, 5},
    {5, 15, 600},
    {10, 10, 10, 800},
    {6, 5, 5, 5},
    {10, 10, 10},
    {10, 10, 1500},
    {10, 10, 10},
    {10, 8, 5, 5},
    {25, 20, 3500},
    {10, 10, 5, 7},
};

// The first number written in a line, or -1.
int firstNumber(const std::string& line) {
    size_t at = 0;
    while (at < line.size() && !std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
    if (at == line.size()) return -1;
    return std::stoi(line.substr(at));
}

TEST(LevelDataTest, ShippedLevelsFollowTheCatalogue) {
    const auto& table = levelDataTable();
    ASSERT_EQ(table.size(), 20u);
    for (size_t level = 0; level < table.size(); ++level) {
        SCOPED_TRACE(engine::strCat("level ", level + 1));
        const Leveldata& d = table[level];
        EXPECT_FALSE(d.lvlimage.empty());
        ASSERT_EQ(d.MissionData.size(), 4u);
        const auto& counts = kCatalogueCounts[level];
        for (size_t slot = 0; slot < 4; ++slot) {
            const std::string& line = d.MissionData[slot];
            EXPECT_EQ(line.find(':'), std::string::npos) << line;
            if (slot >= counts.size()) {
                EXPECT_EQ(line, "") << "slot " << slot << " has no mission";
                continue;
            }
            EXPECT_EQ(firstNumber(line), counts[slot]) << line;
        }
    }
    // Loaded once: the same records for the whole run.
    EXPECT_EQ(&levelDataTable(), &table);
}

TEST(LevelDataTest, BrokenSourcesGiveTwentyLevelsWithEmptyLines) {
    const auto saved = engine::logLevel();
    engine::setLogLevel(engine::LogLevel::Silent);
    const std::string good = R"({"lvlimage": "levels/level01.png", "MissionData": ["Destroy 2 boats"]})";
    struct Case {
        const char* name;
        std::string json;
        bool firstLevelKept;
    };
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"not json", "levels: none", false},
        {"truncated", R"({"levels": [)" + good, false},
        {"no list", R"({"levels": 20})", false},
        {"top-level list", "[" + good + "]", false},
        {"too few levels", R"({"levels": [)" + good + "]}", true},
        {"broken second record", R"({"levels": [)" + good + R"(, {"lvlimage": 3, "MissionData": []}]})",
         true},
        {"line not a text", R"({"levels": [{"lvlimage": "a.png", "MissionData": ["x", 5]}]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = parseLevelData(c.json, c.name);
        ASSERT_EQ(table.size(), 20u);
        for (const auto& d : table) ASSERT_GE(d.MissionData.size(), 4u);
        EXPECT_EQ(table[0].MissionData[0], c.firstLevelKept ? "Destroy 2 boats" : "");
        EXPECT_EQ(table[0].MissionData[1], "");
        EXPECT_EQ(table[1].MissionData[0], "");
        EXPECT_EQ(table[19].lvlimage, "");
    }
    const auto missing = loadLevelDataFile("/nonexistent/levels.json");
    ASSERT_EQ(missing.size(), 20u);
    EXPECT_EQ(missing[5].MissionData, std::vector<std::string>(4));
    engine::setLogLevel(saved);
}

}  // namespace
