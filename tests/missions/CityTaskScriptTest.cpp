#include <gtest/gtest.h>

#include <optional>

#include "missions/MissionText.h"
#include "state/LevelData.h"
#include "tests/missions/MissionScene.h"

using namespace engine;
using mission_test::MissionScene;

namespace {

using K = TargetKind;
using R = RadarGroup;

using mission_test::PlaySceneRun;

struct CatalogueRow {
    int level;
    int time;
    const char* timeText;
    std::vector<MissionTarget> targets;  // slot order
    int total;
    std::vector<std::string> radars;  // activation order
};

// The twenty levels as the design lists them (level 19 with the street-light target of 20).
const std::vector<CatalogueRow>& expectedCatalogue() {
    static const std::vector<CatalogueRow> rows = {
        {1, 60, "01 : 00", {{K::Boat, 2}}, 2, {}},
        {2, 120, "02 : 00", {{K::Vehicles, 3}}, 3, {}},
        {3, 90, "01 : 30", {{K::damage, 300}}, 1, {}},
        {4, 60, "01 : 00", {{K::OilTankers, 5}, {K::damage, 200}}, 6, {}},
        {5, 180, "03 : 00", {{K::Electricpole, 6}, {K::Vehicles, 5}}, 11, {}},
        {6, 120, "02 : 00", {{K::Stag, 5}, {K::Zebra, 3}}, 8, {"zebra", "stag"}},
        {7, 180, "03 : 00", {{K::ElectrcBox, 3}, {K::People, 5}}, 8, {"generator"}},
        {8, 200, "03 : 20", {{K::Dumpster, 3}, {K::damage, 500}}, 4, {"bunk"}},
        {9, 420, "07 : 00", {{K::OilTankers, 10}, {K::fan, 6}, {K::damage, 800}}, 17, {"fan"}},
        {10, 240, "04 : 00", {{K::Cow, 6}, {K::Zebra, 3}, {K::Bear, 3}}, 12, {"cow", "zebra", "bear"}},
        {11, 400, "06 : 40", {{K::Vehicles, 10}, {K::People, 5}, {K::ElectrcBox, 5}}, 20, {"generator"}},
        {12, 360, "06 : 00", {{K::Busstation, 5}, {K::Vehicles, 15}, {K::damage, 600}}, 21, {}},
        {13,
         280,
         "04 : 40",
         {{K::OilTankers, 10}, {K::Vehicles, 10}, {K::fan, 10}, {K::damage, 800}},
         31,
         {"fan"}},
        {14,
         300,
         "05 : 00",
         {{K::Sheep, 6}, {K::Zebra, 5}, {K::Bear, 5}, {K::Prasaaurolophs, 5}},
         21,
         {"sheep", "zebra", "bear", "dino"}},
        {15, 180, "03 : 00", {{K::Vehicles, 10}, {K::Boat, 10}, {K::People, 10}}, 30, {}},
        {16, 240, "04 : 00", {{K::schoolStuff, 10}, {K::People, 10}, {K::damage, 1500}}, 21, {}},
        {17, 240, "04 : 00", {{K::OilTankers, 10}, {K::fan, 10}, {K::Vehicles, 10}}, 30, {"fan"}},
        {18,
         300,
         "05 : 00",
         {{K::Sheep, 10}, {K::Stag, 8}, {K::Cow, 5}, {K::Prasaaurolophs, 5}},
         28,
         {"sheep", "stag", "cow", "dino"}},
        {19, 440, "07 : 20", {{K::Busstation, 25}, {K::StreetLight, 20}, {K::damage, 3500}}, 46, {}},
        {20,
         450,
         "07 : 30",
         {{K::Sheep, 10}, {K::Stag, 10}, {K::Zebra, 5}, {K::Prasaaurolophs, 7}},
         32,
         {"sheep", "stag", "zebra", "dino"}},
    };
    return rows;
}

std::string timeLine(const char* clock) {
    return std::string("Complete the Targets with in  <color=#FF0000FF> ") + clock + "</color> minutes";
}

TEST(MissionCatalogueTest, EveryLevelAssignsItsTimeTargetsSlotsPicturesRadarsAndTexts) {
    for (const CatalogueRow& row : expectedCatalogue()) {
        SCOPED_TRACE(strCat("level ", row.level));
        PlaySceneRun run(row.level);
        MissionScene& s = *run.scene;
        CityTaskScript& t = *s.tasks;

        EXPECT_EQ(t.CurrentLevel, row.level);
        EXPECT_EQ(t.LevelTime, row.time);
        EXPECT_NEAR(s.timer->mf_LevelCompleteTimer, static_cast<float>(row.time), 1e-4f)
            << "the countdown starts at the level time (the game has not started yet)";
        EXPECT_EQ(t.TargetCount, row.total);
        EXPECT_EQ(t.TargetCountDone, 0);
        EXPECT_EQ(s.area->Text_TargetCount->text, strCat("Target   0 / ", row.total));
        EXPECT_EQ(s.briefing->MissionTime_txt->text, timeLine(row.timeText));

        // Every target: the listed ones in their slot, every other kind 0 with no slot.
        for (K kind : kAllTargetKinds) {
            std::optional<size_t> slot;
            int count = 0;
            for (size_t i = 0; i < row.targets.size(); ++i)
                if (row.targets[i].kind == kind) slot = i, count = row.targets[i].count;
            SCOPED_TRACE(std::string(targetKindName(kind)));
            EXPECT_EQ(t.target(kind), count);
            if (slot) {
                EXPECT_EQ(t.tick(kind).get(), s.hudSlots[*slot])
                    << "tick field holds the HUD slot of its position";
            } else {
                EXPECT_FALSE(t.tick(kind).alive());
            }
        }

        // Pictures in slot order, and the briefing slots showing them with the level's lines.
        ASSERT_EQ(s.briefing->MyLevelMissionSprite.size(), row.targets.size());
        for (size_t i = 0; i < row.targets.size(); ++i)
            EXPECT_EQ(s.briefing->MyLevelMissionSprite[i].texture,
                      s.briefing->pictureFor(row.targets[i].kind).texture);
        const Leveldata& lines = levelDataTable()[static_cast<size_t>(row.level - 1)];
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(MenuScript::TaskTextt[i].has_value());
            EXPECT_EQ(*MenuScript::TaskTextt[i], lines.MissionData[i]);
            if (i < row.targets.size()) {
                EXPECT_EQ(s.briefingSlots[i]->getComponent<Image>()->sprite.texture,
                          s.briefing->MyLevelMissionSprite[i].texture);
                EXPECT_EQ(mission_test::firstChildLabel(s.briefingSlots[i])->text, lines.MissionData[i]);
            }
        }
        EXPECT_EQ(s.briefing->TotalTasksInlevels, static_cast<int>(row.targets.size()))
            << "the level's mission lines match its targets one for one";

        EXPECT_EQ(mission_test::ActivationLog::entries(), row.radars);
    }
}

TEST(MissionCatalogueTest, TotalsFollowTheRuleObjectTargetsPlusOneForDamage) {
    for (int level = 1; level <= 20; ++level) {
        const MissionLevel* row = CityTaskScript::missionsFor(level);
        ASSERT_NE(row, nullptr) << level;
        int expected = 0;
        for (const MissionTarget& t : row->targets) expected += t.kind == K::damage ? 1 : t.count;
        EXPECT_EQ(row->targetCount, expected) << "level " << level;
        EXPECT_LE(row->targets.size(), 4u) << "four HUD slots";
    }
}

TEST(MissionCatalogueTest, ALevelWithoutCatalogueRowAssignsNothing) {
    for (int level : {0, 21}) {
        SCOPED_TRACE(level);
        PlaySceneRun run(level);
        MissionScene& s = *run.scene;
        for (K kind : kAllTargetKinds) EXPECT_EQ(s.tasks->target(kind), 0) << targetKindName(kind);
        EXPECT_EQ(s.tasks->LevelTime, 0);
        EXPECT_EQ(s.tasks->TargetCount, 0);
        EXPECT_NEAR(s.timer->mf_LevelCompleteTimer, 180.0f, 1e-4f)
            << "the countdown keeps its own start value";
        EXPECT_EQ(s.briefing->MissionTime_txt->text, "time text as authored");
        EXPECT_EQ(s.area->Text_TargetCount->text, "Target   0 / 0");
        EXPECT_TRUE(s.briefing->MyLevelMissionSprite.empty());
        EXPECT_TRUE(mission_test::ActivationLog::entries().empty());
        for (const auto& line : MenuScript::TaskTextt) EXPECT_EQ(line, std::optional<std::string>(""));
    }
}

TEST(MissionCatalogueTest, AssignmentCopesWithoutTheBriefingPage) {
    PlaySceneRun run(4, /*withBriefing=*/false);
    EXPECT_EQ(run.scene->tasks->Count_OilTankers, 5);
    EXPECT_EQ(run.scene->tasks->TickObj_damage.get(), run.scene->hudSlots[1]);
    EXPECT_EQ(run.scene->area->Text_TargetCount->text, "Target   0 / 6");
}

TEST(MissionTextTest, ClockTexts) {
    EXPECT_EQ(twoDigits(0), "00");
    EXPECT_EQ(twoDigits(7), "07");
    EXPECT_EQ(twoDigits(42), "42");
    EXPECT_EQ(twoDigits(100), "100");
    EXPECT_EQ(clockText(200), "03 : 20");
    EXPECT_EQ(clockText(600), "10 : 00");
}

}  // namespace
