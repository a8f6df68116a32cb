/*
 * Checks how a level's catalogue row reaches the play scene, and whether the shipped rows are
 * right. A test builds a PlaySceneRun for a level, which lets the CityTaskScript read the row and
 * hand time, targets, pictures, lines and radar groups to the countdown, the HUD, the briefing
 * page and the static MenuScript::TaskTextt. The assignment is compared with the catalogue itself,
 * while a few designed levels written out by hand guard the catalogue's contents. The remaining
 * tests cover the rule for totals, levels outside the catalogue, a scene without a briefing page,
 * and the clock texts.
 */
#include <gtest/gtest.h>

#include <optional>

#include "missions/LevelCatalogue.h"
#include "missions/MissionText.h"
#include "tests/missions/MissionScene.h"

using namespace engine;
using mission_test::MissionScene;

namespace {

using K = TargetKind;
using R = RadarGroup;

using mission_test::PlaySceneRun;

// Builds the expected briefing line character for character, with its colour tag and its double
// space. It is written out here and not taken from the game code, so a change to the text there
// shows up as a failure.
std::string timeLine(const std::string& clock) {
    return "Complete the Targets with in  <color=#FF0000FF> " + clock + "</color> minutes";
}

// Every level of the catalogue as the mission controller assigns it: time, countdown, targets in
// their HUD slots, pictures, mission lines and radar groups, all as its record says.
TEST(MissionCatalogueTest, EveryLevelAssignsItsTimeTargetsSlotsPicturesRadarsAndTexts) {
    for (const Leveldata& row : levelDataTable()) {
        SCOPED_TRACE(strCat("level ", row.level));
        ASSERT_TRUE(row.hasMissions);
        // A new scene for each level keeps targets and HUD slots of the previous level out of the
        // checks. The references below are valid only as long as this run.
        PlaySceneRun run(row.level);
        MissionScene& s = *run.scene;
        CityTaskScript& t = *s.tasks;

        EXPECT_EQ(t.CurrentLevel, row.level);
        EXPECT_EQ(t.LevelTime, row.time);
        // The countdown is a float while the level time is whole seconds, so it is compared with a
        // small tolerance.
        EXPECT_NEAR(s.timer->mf_LevelCompleteTimer, static_cast<float>(row.time), 1e-4f)
            << "the countdown starts at the level time (the game has not started yet)";
        EXPECT_EQ(t.TargetCount, row.targetCount);
        EXPECT_EQ(t.TargetCountDone, 0);
        EXPECT_EQ(s.area->Text_TargetCount->text, strCat("Target   0 / ", row.targetCount));
        EXPECT_EQ(s.briefing->MissionTime_txt->text, timeLine(clockText(row.time)));

        // Every target: the listed ones in their slot, every other kind 0 with no slot.
        for (const TargetKindInfo& info : kTargetKinds) {
            const K kind = info.kind;
            // An empty slot means that the level does not list this kind, and the count then stays
            // 0. A slot number alone could not say this, because 0 is a valid slot.
            std::optional<size_t> slot;
            int count = 0;
            for (size_t i = 0; i < row.targets.size(); ++i)
                if (row.targets[i].kind == kind) slot = i, count = row.targets[i].count;
            SCOPED_TRACE(info.name);
            EXPECT_EQ(t.target(kind), count);
            if (slot) {
                // The position in the row's list decides the slot: the second target listed ticks
                // off in the second HUD slot. The order of targets in the catalogue is therefore
                // also the order on the screen.
                EXPECT_EQ(t.tick(kind).get(), s.hudSlots[*slot])
                    << "tick field holds the HUD slot of its position";
            } else {
                EXPECT_FALSE(t.tick(kind).alive());
            }
        }

        // Pictures in slot order, and the briefing slots showing them with the level's lines.
        ASSERT_EQ(s.briefing->MyLevelMissionSprite.size(), row.targets.size());
        for (size_t i = 0; i < row.targets.size(); ++i) {
            EXPECT_EQ(s.briefing->MyLevelMissionSprite[i].texture,
                      s.briefing->pictureFor(row.targets[i].kind).texture);
            // The comparison above would also pass if both textures were missing, so the picture
            // itself has to be checked for null.
            EXPECT_NE(s.briefing->MyLevelMissionSprite[i].texture, nullptr)
                << "every level's kind has a picture";
        }
        // All four lines are checked in the static array, but briefing slots only as far as the
        // level has targets. A level with two targets has nothing to compare in the third and
        // fourth slot.
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_TRUE(MenuScript::TaskTextt[i].has_value());
            EXPECT_EQ(*MenuScript::TaskTextt[i], row.MissionData[i]);
            if (i < row.targets.size()) {
                EXPECT_EQ(s.briefingSlots[i]->getComponent<Image>()->sprite.texture,
                          s.briefing->MyLevelMissionSprite[i].texture);
                EXPECT_EQ(mission_test::firstChildLabel(s.briefingSlots[i])->text, row.MissionData[i]);
            }
        }
        EXPECT_EQ(s.briefing->TotalTasksInlevels, static_cast<int>(row.targets.size()))
            << "the level's mission lines match its targets one for one";

        // The groups are compared as an ordered list, so a group switched on twice, left out or
        // out of order fails the test.
        std::vector<std::string> radars;
        for (RadarGroup g : row.radars) radars.emplace_back(radarGroupName(g));
        EXPECT_EQ(mission_test::ActivationLog::entries(), radars);
    }
}

// A level written out by hand, independent of the catalogue file. The position in targets is the
// HUD slot, and radars are in the order they are switched on. lines holds just the lines with
// text.
struct DesignedLevel {
    int level;
    int time;
    const char* timeText;
    std::vector<MissionTarget> targets;  // slot order
    int total;
    std::vector<RadarGroup> radars;  // activation order
    std::vector<std::string> lines;
};

// A few levels as the design lists them, against what the shipped catalogue holds.
TEST(MissionCatalogueTest, TheShippedCatalogueHoldsTheDesignedLevels) {
    // The totals count objects one by one but a damage target once: level 6 has 5 + 3 = 8, and
    // level 8 has 3 dumpsters and one damage target, so 4. The time text is the time split at 60,
    // so 400 s in level 11 reads 06 : 40.
    const std::vector<DesignedLevel> designed = {
        {1, 60, "01 : 00", {{K::Boat, 2}}, 2, {}, {"Destroy 2 boats"}},
        {3, 90, "01 : 30", {{K::damage, 300}}, 1, {}, {"Reach a damage score of 300"}},
        {6,
         120,
         "02 : 00",
         {{K::Stag, 5}, {K::Zebra, 3}},
         8,
         {R::Zebra, R::Stag},
         {"Hunt down 5 stags", "Hunt down 3 zebras"}},
        {8,
         200,
         "03 : 20",
         {{K::Dumpster, 3}, {K::damage, 500}},
         4,
         {R::Bunk},
         {"Destroy 3 dumpsters", "Reach a damage score of 500"}},
        {11,
         400,
         "06 : 40",
         {{K::Vehicles, 10}, {K::People, 5}, {K::ElectrcBox, 5}},
         20,
         {R::Genartor},
         {"Destroy 10 vehicles", "Knock down 5 people", "Smash 5 electric boxes"}},
        // Level 19's street-light target is 20, which with its total of 46 keeps the rule (25 + 20 + 1).
        {19,
         440,
         "07 : 20",
         {{K::Busstation, 25}, {K::StreetLight, 20}, {K::damage, 3500}},
         46,
         {},
         {"Destroy 25 bus stations", "Knock down 20 street lights", "Reach a damage score of 3500"}},
        {20,
         450,
         "07 : 30",
         {{K::Sheep, 10}, {K::Stag, 10}, {K::Zebra, 5}, {K::Prasaaurolophs, 7}},
         32,
         {R::Sheep, R::Stag, R::Zebra, R::Dino},
         {"Hunt down 10 sheep", "Hunt down 10 stags", "Hunt down 5 zebras", "Hunt down 7 Parasaurolophus"}},
    };
    for (const DesignedLevel& want : designed) {
        SCOPED_TRACE(strCat("level ", want.level));
        const MissionLevel* row = CityTaskScript::missionsFor(want.level);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->time, want.time);
        EXPECT_EQ(clockText(row->time), want.timeText);
        ASSERT_EQ(row->targets.size(), want.targets.size());
        for (size_t i = 0; i < want.targets.size(); ++i) {
            EXPECT_EQ(row->targets[i].kind, want.targets[i].kind) << "slot " << i;
            EXPECT_EQ(row->targets[i].count, want.targets[i].count) << "slot " << i;
        }
        EXPECT_EQ(row->targetCount, want.total);
        EXPECT_EQ(row->radars, want.radars);
        std::vector<std::string> lines = want.lines;
        // A row holds four lines whatever its number of targets, so the expected list is filled up
        // with empty strings. Level 1 compares one text and three empty ones.
        lines.resize(4);
        EXPECT_EQ(row->MissionData, lines);
    }
}

// A damage target is met as one thing, however high its score. Level 3 asks for 300 points and has
// a total of 1. A total that is too high could not be reached by meeting the targets, and one that
// is too low would be reached early.
TEST(MissionCatalogueTest, TotalsFollowTheRuleObjectTargetsPlusOneForDamage) {
    for (int level = 1; level <= kLevelCount; ++level) {
        const MissionLevel* row = CityTaskScript::missionsFor(level);
        ASSERT_NE(row, nullptr) << level;
        int expected = 0;
        for (const MissionTarget& t : row->targets) expected += t.kind == K::damage ? 1 : t.count;
        EXPECT_EQ(row->targetCount, expected) << "level " << level;
        EXPECT_LE(row->targets.size(), 4u) << "four HUD slots";
    }
}

TEST(MissionCatalogueTest, ALevelWithoutCatalogueRowAssignsNothing) {
    // The two numbers lie just outside the range of 1 to 20, one on either side.
    for (int level : {0, 21}) {
        SCOPED_TRACE(level);
        PlaySceneRun run(level);
        MissionScene& s = *run.scene;
        for (const TargetKindInfo& kind : kTargetKinds) EXPECT_EQ(s.tasks->target(kind.kind), 0) << kind.name;
        EXPECT_EQ(s.tasks->LevelTime, 0);
        EXPECT_EQ(s.tasks->TargetCount, 0);
        EXPECT_NEAR(s.timer->mf_LevelCompleteTimer, 180.0f, 1e-4f)
            << "the countdown keeps its own start value";
        EXPECT_EQ(s.briefing->MissionTime_txt->text, "time text as authored");
        EXPECT_EQ(s.area->Text_TargetCount->text, "Target   0 / 0");
        EXPECT_TRUE(s.briefing->MyLevelMissionSprite.empty());
        EXPECT_TRUE(mission_test::ActivationLog::entries().empty());
        // The lines are set to empty text and not left without a value, so code that reads them
        // finds a string in all four entries.
        for (const auto& line : MenuScript::TaskTextt) EXPECT_EQ(line, std::optional<std::string>(""));
    }
}

// Targets, tick fields and the HUD total must not depend on the briefing page being there. Level 4
// asks for 5 oil tankers and a damage score, so the total is 5 + 1 = 6 and the damage target has
// the second slot.
TEST(MissionCatalogueTest, AssignmentCopesWithoutTheBriefingPage) {
    PlaySceneRun run(4, /*withBriefing=*/false);
    EXPECT_EQ(run.scene->tasks->target(K::OilTankers), 5);
    EXPECT_EQ(run.scene->tasks->tick(K::damage).get(), run.scene->hudSlots[1]);
    EXPECT_EQ(run.scene->area->Text_TargetCount->text, "Target   0 / 6");
}

// twoDigits fills up to two digits but does not cut, so 100 keeps all three. clockText splits
// whole seconds at 60: 200 is 3 minutes and 20 seconds.
TEST(MissionTextTest, ClockTexts) {
    EXPECT_EQ(twoDigits(0), "00");
    EXPECT_EQ(twoDigits(7), "07");
    EXPECT_EQ(twoDigits(42), "42");
    EXPECT_EQ(twoDigits(100), "100");
    EXPECT_EQ(clockText(200), "03 : 20");
    EXPECT_EQ(clockText(600), "10 : 00");
}

}  // namespace
