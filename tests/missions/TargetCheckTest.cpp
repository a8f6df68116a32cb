/*
 * Checks how prop hits are scored, counted against a level's targets, shown in the HUD slots and
 * turned into level completion. Most tests build a PlaySceneRun for a level number, pass hand-made
 * contacts to the scene's collider through hit(), then read its counters, the slot labels and the
 * static DinoCollider results. Tests that compare the mission line must first run past 1 s,
 * because the slots are filled only then. The last test calls CheckDataObj directly with chosen
 * numbers.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "tests/missions/MissionScene.h"

using namespace engine;
using mission_test::PlaySceneRun;

namespace {

constexpr float kStep = Engine::fixedDeltaTime();

// Not reset between tests, so prop names and positions carry on from the previous test in the same
// process.
int gPropCount = 0;

GameObject* prop(const std::string& tag) {
    GameObject* o = GameObject::create(strCat(tag, "Prop", ++gPropCount));
    o->setTag(tag);
    // The name above has already raised the count, so the first prop stands at x = 5 and the next
    // at x = 10, too far apart for their boxes to touch.
    o->transform().setPosition({static_cast<float>(gPropCount * 5), 50, 0});
    o->addComponent<BoxCollider>(glm::vec3(1.0f));
    return o;
}

void hit(PlaySceneRun& run, const std::string& tag, int times = 1) {
    // A new prop for each hit makes ten hits ten different objects, not one object touched ten
    // times.
    for (int i = 0; i < times; ++i) {
        Contact c;
        c.other = prop(tag);
        c.otherTransform = &c.other->transform();
        run.scene->collider->CollionChecker(c);
    }
}

std::string slotText(PlaySceneRun& run, int slot) {
    return mission_test::firstChildLabel(run.scene->hudSlots[slot])->text;
}

// Level 15: vehicle 10, boat 10, person 10 in slots 0 to 2.
TEST(TargetCheckTest, SlotsCountUpAndTurnGreenAtTheTarget) {
    PlaySceneRun run(15);
    run.e.runFor(1.1f, kStep);  // the HUD fills its slots with the mission lines after 1 s
    const std::string line = *MenuScript::TaskTextt[0];
    ASSERT_EQ(slotText(run, 0), line);

    hit(run, "Vehicle");
    EXPECT_EQ(slotText(run, 0), line + ": 1/10");
    hit(run, "Vehicle");
    EXPECT_EQ(slotText(run, 0), line + ": 2/10");
    EXPECT_EQ(run.scene->tasks->TargetCountDone, 2);
    EXPECT_EQ(run.scene->area->Text_TargetCount->text, "Target   2 / 30")
        << "the hit's check already counts it";
    hit(run, "Vehicle", 8);
    EXPECT_EQ(slotText(run, 0), "Task Completed");
    EXPECT_EQ(mission_test::firstChildLabel(run.scene->hudSlots[0])->color, glm::vec4(0, 1, 0, 1));
    hit(run, "Vehicle", 2);
    // The collider's own count runs on to 12, while the total over all targets takes no more than
    // 10 from vehicles.
    EXPECT_EQ(run.scene->collider->counter(TargetKind::Vehicles), 12);
    EXPECT_EQ(run.scene->tasks->TargetCountDone, 10) << "hits past the target no longer count";

    hit(run, "MailBox");  // a mailbox counts as a boat
    EXPECT_EQ(slotText(run, 1), *MenuScript::TaskTextt[1] + ": 1/10");
    hit(run, "Hydrant");  // no hydrant target
    EXPECT_EQ(run.scene->tasks->TargetCountDone, 11);
    // Score does not depend on targets: all 12 vehicles pay 30, the mailbox 2 and the hydrant 5,
    // 367 in all.
    EXPECT_EQ(run.scene->collider->ScoreInGame, 12 * 30 + 2 + 5);
    EXPECT_FALSE(DinoCollider::Is_LeveComplete);
}

TEST(TargetCheckTest, ALineWithoutColonKeepsItsTextAndDeadSlotsAreLeftAlone) {
    PlaySceneRun run(5);  // electric pole 6, vehicle 5
    run.e.runFor(1.1f, kStep);
    Text* label = mission_test::firstChildLabel(run.scene->hudSlots[0]);
    // With no colon in the text, the first hit appends to give "Poles: 1/6". Later hits cut at
    // that colon, so counts replace each other instead of piling up.
    label->text = "Poles";
    for (int i = 1; i <= 3; ++i) {
        hit(run, "ElectroPole");
        EXPECT_EQ(label->text, strCat("Poles: ", i, "/6"));
    }
    GameObject::destroy(run.scene->hudSlots[1]);
    // Destruction takes effect at the end of a frame, so the slot is dead only after this one.
    run.e.frame(kStep);
    hit(run, "Vehicle", 5);
    EXPECT_EQ(run.scene->collider->counter(TargetKind::Vehicles), 5);
    // 3 poles and 5 vehicles: progress still counts when its slot is gone.
    EXPECT_EQ(run.scene->tasks->TargetCountDone, 8);
}

TEST(TargetCheckTest, ADamageOnlyLevelCompletesOnTheHitThatReachesTheScore) {
    PlaySceneRun run(3);  // damage 300 in slot 0
    run.e.runFor(1.1f, kStep);
    const std::string line = *MenuScript::TaskTextt[0];
    hit(run, "OilTanker", 4);  // 240
    EXPECT_EQ(slotText(run, 0), line + "  240") << "the score is appended to the line as written";
    EXPECT_FALSE(DinoCollider::Is_LeveComplete);
    hit(run, "Hydrant");  // 245
    EXPECT_EQ(slotText(run, 0), line + "  245");
    // The last 60 points go from 245 to 305 without landing on 300, so reaching the score means at
    // least the target, and the surplus is kept.
    hit(run, "busstation");  // 305
    EXPECT_TRUE(DinoCollider::Is_LeveComplete);
    EXPECT_EQ(DinoCollider::DamageScore, 305);
    EXPECT_EQ(run.scene->tasks->TargetCountDone, run.scene->tasks->TargetCount)
        << "every target shows as met";
    EXPECT_EQ(slotText(run, 0), "Task completed");
    EXPECT_EQ(mission_test::firstChildLabel(run.scene->hudSlots[0])->color, glm::vec4(0, 1, 0, 1));
    hit(run, "Hydrant");
    EXPECT_EQ(DinoCollider::DamageScore, 310) << "later hits overwrite the score until the page pays";
}

TEST(TargetCheckTest, EveryKindMustReachItsTargetAndTheHitThatMeetsTheLastCountsItself) {
    {
        // The inner scope ends this run before the replay is built. The completed flag is static,
        // and the replay relies on it starting out false again.
        PlaySceneRun run(7);  // electric box 3, person 5
        hit(run, "People", 5);
        EXPECT_FALSE(DinoCollider::Is_LeveComplete);
        hit(run, "Electric_Boxes", 2);
        EXPECT_FALSE(DinoCollider::Is_LeveComplete);
        hit(run, "Electric_Boxes");
        EXPECT_TRUE(DinoCollider::Is_LeveComplete);
        EXPECT_EQ(DinoCollider::DamageScore, 5 * 50 + 3 * 35);
    }

    PlaySceneRun replay(7);
    hit(replay, "Electric_Boxes", 3);
    hit(replay, "People", 4);
    EXPECT_FALSE(DinoCollider::Is_LeveComplete);
    hit(replay, "People");
    EXPECT_TRUE(DinoCollider::Is_LeveComplete) << "the last person hit already counts in its own check";
}

TEST(TargetCheckTest, ALevelWithoutCatalogueRowCompletesAtItsFirstHitAndArcadeNever) {
    {
        PlaySceneRun run(0);
        hit(run, "Bench");
        EXPECT_TRUE(DinoCollider::Is_LeveComplete);
        EXPECT_EQ(DinoCollider::DamageScore, 4);
    }
    // Level 0 again, but with game mode 1: 4 + 60 points are scored and saved, yet nothing
    // completes.
    PlaySceneRun arcade(0, true, [] { Prefs::setInt(MyGameprefs::GameMode, 1); });
    hit(arcade, "Bench");
    hit(arcade, "OilTanker");
    EXPECT_FALSE(DinoCollider::Is_LeveComplete);
    EXPECT_EQ(arcade.scene->collider->ScoreInGame, 64) << "arcade hits still score";
    EXPECT_EQ(Prefs::getInt(MyGameprefs::LevelScore), 64);
}

TEST(TargetCheckTest, LevelOneCompletesWithTwoMailboxes) {
    PlaySceneRun run(1);
    hit(run, "MailBox");
    EXPECT_FALSE(DinoCollider::Is_LeveComplete);
    hit(run, "MailBox");
    EXPECT_TRUE(DinoCollider::Is_LeveComplete);
    EXPECT_EQ(run.scene->tasks->TargetCountDone, 2);
}

TEST(TargetCheckTest, CheckDataObjWritesProgressOnlyIntoLiveSlots) {
    PlaySceneRun run(0);
    DinoCollider& scorer = *run.scene->collider;
    GameObject* slot = mission_test::addSlot(GameObject::create("Panel"), "Slot");
    Text* label = mission_test::firstChildLabel(slot);
    struct Case {
        const char* before;
        // remain is the number reached so far, not the number left: remain 1 with main 10 shows as
        // 1/10.
        int remain, main;
        const char* after;
    };
    const Case cases[] = {
        {"Smash fans", 1, 10, "Smash fans: 1/10"},      {"Smash fans: 1/10", 2, 10, "Smash fans: 2/10"},
        {"Time: now", 1, 3, "Time: now: 1/3"},  // the first count does not cut
        {"Smash fans: 9/10", 10, 10, "Task Completed"}, {"Smash fans: 9/10", 11, 10, "Task Completed"},
    };
    for (const Case& c : cases) {
        label->text = c.before;
        scorer.CheckDataObj(slot, label, c.remain, c.main, "unused");
        EXPECT_EQ(label->text, c.after) << c.before << " " << c.remain;
    }
    // An empty reference takes the place of a destroyed slot. The label itself is alive, so the
    // text stays unchanged only because the slot is checked.
    Ref<GameObject> dead;
    label->text = "untouched";
    scorer.CheckDataObj(dead, label, 1, 5, "");
    EXPECT_EQ(label->text, "untouched");
}

}  // namespace
