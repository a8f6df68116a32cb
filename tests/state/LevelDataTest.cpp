/*
 * Checks the level table from three sides: the shipped data, the mission text made for each target
 * kind, and what parsing yields from damaged input. The tests hold the table to one shape whatever
 * the source: kLevelCount records, each with kMissionSlots lines, so code that indexes by level or
 * slot finds an entry even when the data is bad. A level that could not be read is marked by
 * hasMissions being false and by empty lines, not by a shorter table.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "missions/LevelCatalogue.h"
#include "platform/core/Log.h"

namespace {

// The first number written in a line, or -1.
int firstNumber(const std::string& line) {
    // For "Destroy 2 boats" the scan stops at index 8 and stoi reads 2 from "2 boats", ignoring
    // the rest. The cast is needed because isdigit is undefined for negative char values.
    size_t at = 0;
    while (at < line.size() && !std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
    // Without this return, stoi would throw on the empty remainder.
    if (at == line.size()) return -1;
    return std::stoi(line.substr(at));
}

TEST(LevelDataTest, ShippedLevelsAreWholeAndTheirLinesFollowTheirTargets) {
    const auto& table = levelDataTable();
    ASSERT_EQ(table.size(), static_cast<size_t>(kLevelCount));
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(engine::strCat("level ", i + 1));
        const Leveldata& d = table[i];
        // Level numbers start at 1 and table indexes at 0, so index 0 holds level 1.
        EXPECT_EQ(d.level, static_cast<int>(i) + 1);
        EXPECT_TRUE(d.hasMissions);
        EXPECT_FALSE(d.lvlimage.empty());
        EXPECT_GT(d.time, 0);
        ASSERT_GE(d.targets.size(), 1u);
        ASSERT_LE(d.targets.size(), static_cast<size_t>(kMissionSlots));
        ASSERT_EQ(d.MissionData.size(), static_cast<size_t>(kMissionSlots));
        for (size_t slot = 0; slot < d.MissionData.size(); ++slot) {
            const std::string& line = d.MissionData[slot];
            // Progress is appended after a ":" cut, so a line holds none of its own.
            EXPECT_EQ(line.find(':'), std::string::npos) << line;
            // Slots past the last target still exist but hold an empty line: with two targets,
            // slots 0 and 1 have text and the rest have none.
            if (slot >= d.targets.size()) {
                EXPECT_EQ(line, "") << "slot " << slot << " has no mission";
                continue;
            }
            // Ties the text to the data: the number a player reads must be the count of the target
            // in the same slot.
            EXPECT_EQ(firstNumber(line), d.targets[slot].count) << line;
        }
    }
    // Loaded once: the same records for the whole run.
    EXPECT_EQ(&levelDataTable(), &table);
    // The lookup takes the level number, not the index, so 0 is out of range and kLevelCount is
    // the last valid argument.
    EXPECT_EQ(levelWithMissions(0), nullptr);
    EXPECT_EQ(levelWithMissions(kLevelCount + 1), nullptr);
    EXPECT_EQ(levelWithMissions(kLevelCount), &table.back());
}

TEST(LevelDataTest, EveryKindHasAMissionLineWithItsCount) {
    for (const TargetKindInfo& kind : kTargetKinds) {
        SCOPED_TRACE(kind.name);
        const std::string line = missionLine(kind.kind, 17);
        EXPECT_NE(line.find("17"), std::string::npos) << line;
        EXPECT_EQ(line.find(':'), std::string::npos) << line;
    }
    EXPECT_EQ(missionLine(TargetKind::Boat, 2), "Destroy 2 boats");
    EXPECT_EQ(missionLine(TargetKind::damage, 300), "Reach a damage score of 300");
    // The wording differs from the enumerator's spelling, so the text cannot be built from the
    // enumerator name.
    EXPECT_EQ(missionLine(TargetKind::Prasaaurolophs, 5), "Hunt down 5 Parasaurolophus");
}

// A document that cannot be read gives twenty levels without missions; a broken record costs
// only its own level.
TEST(LevelDataTest, BrokenSourcesAndRecordsGiveLevelsWithoutMissions) {
    const auto saved = engine::logLevel();
    engine::setLogLevel(engine::LogLevel::Silent);
    const std::string good =
        R"({"lvlimage": "levels/level01.png", "time": 60, "targets": [{"kind": "boat", "count": 2}]})";
    // Puts the good record first and the given one second, so a case can show that damage to level
    // 2 leaves level 1 intact.
    auto withSecond = [&](const std::string& second) {
        return R"({"levels": [)" + good + ", " + second + "]}";
    };
    // Deliberately left open inside the targets list; each case adds its targets and then closes
    // the list and the record with "]}".
    const std::string second = R"({"lvlimage": "b.png", "time": 90, "targets": [)";
    struct Case {
        const char* name;
        std::string json;
        // False where the document as a whole cannot be used, true where level 1 can still be
        // read.
        bool firstLevelKept;
    };
    // The first five cases spoil the whole document. "too few levels" simply has no second record,
    // and the rest spoil only that record, by a missing field, a wrong type or a value out of
    // range.
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"not json", "levels: none", false},
        {"truncated", R"({"levels": [)" + good, false},
        {"no list", R"({"levels": 20})", false},
        {"top-level list", "[" + good + "]", false},
        {"too few levels", R"({"levels": [)" + good + "]}", true},
        {"record not an object", withSecond("3"), true},
        {"picture not a text", withSecond(R"({"lvlimage": 3, "time": 90, "targets": []})"), true},
        {"no time", withSecond(R"({"lvlimage": "b.png", "targets": []})"), true},
        {"time zero", withSecond(R"({"lvlimage": "b.png", "time": 0, "targets": []})"), true},
        {"time a text", withSecond(R"({"lvlimage": "b.png", "time": "90", "targets": []})"), true},
        {"no targets", withSecond(R"({"lvlimage": "b.png", "time": 90})"), true},
        {"unknown kind", withSecond(second + R"({"kind": "dragon", "count": 2}]})"), true},
        {"kind not a text", withSecond(second + R"({"kind": 4, "count": 2}]})"), true},
        {"count zero", withSecond(second + R"({"kind": "boat", "count": 0}]})"), true},
        {"count huge", withSecond(second + R"({"kind": "boat", "count": 99999999999}]})"), true},
        {"count fractional", withSecond(second + R"({"kind": "boat", "count": 2.5}]})"), true},
        {"kind twice", withSecond(second + R"({"kind": "boat", "count": 2}, {"kind": "boat", "count": 3}]})"),
         true},
        {"five targets", withSecond(second + R"({"kind": "boat", "count": 1}, {"kind": "cow", "count": 1},
            {"kind": "bear", "count": 1}, {"kind": "sheep", "count": 1}, {"kind": "fan", "count": 1}]})"),
         true},
        {"unknown radar", withSecond(second + R"({"kind": "fan", "count": 2}], "radars": ["fans"]})"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = parseLevelData(c.json, c.name);
        ASSERT_EQ(table.size(), static_cast<size_t>(kLevelCount));
        for (const auto& d : table) ASSERT_EQ(d.MissionData.size(), static_cast<size_t>(kMissionSlots));
        EXPECT_EQ(table[0].hasMissions, c.firstLevelKept);
        EXPECT_EQ(table[0].MissionData[0], c.firstLevelKept ? "Destroy 2 boats" : "");
        // The good record has one target with a count of 2, so 2 here shows that targetCount
        // follows the counts and not the number of targets.
        EXPECT_EQ(table[0].targetCount, c.firstLevelKept ? 2 : 0);
        EXPECT_EQ(table[0].MissionData[1], "");
        EXPECT_FALSE(table[1].hasMissions);
        // In "kind twice" the first boat target is valid by itself, yet it must go too.
        EXPECT_TRUE(table[1].targets.empty()) << "a broken record keeps none of its targets";
        EXPECT_EQ(table[1].MissionData[0], "");
        // The number comes from the position in the table, so it is set even when the record is
        // unusable.
        EXPECT_EQ(table[1].level, 2);
        // No case supplies more than two records, so the twentieth is always a filled-in one with
        // no picture.
        EXPECT_EQ(table[19].lvlimage, "");
    }
    // A file that cannot be opened must give the same full table as unreadable text.
    const auto missing = loadLevelDataFile("/nonexistent/levels.json");
    ASSERT_EQ(missing.size(), static_cast<size_t>(kLevelCount));
    EXPECT_EQ(missing[5].MissionData, std::vector<std::string>(kMissionSlots));
    EXPECT_FALSE(missing[5].hasMissions);
    engine::setLogLevel(saved);
}

}  // namespace
