/*
 * Checks what happens when the dinosaur hits something: points, target counters, floating texts,
 * sounds, and what becomes of the object hit. The contacts are handed to DinoCollider by hand,
 * with props built like the city's, so no physical collision is needed. The collider finds the row
 * of the destruction table for the object's tag, applies it, and then changes the tag, so that the
 * same object cannot score again. One group of tests runs the rows of the table against their own
 * values, another holds selected rows to the design, and the rest follow repeated hits and the
 * effects on vehicles, people and trees. Sounds and velocities are read one frame after the hit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <span>

#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "tests/missions/MissionScene.h"
#include "world/NaviMeshManager.h"
#include "world/PeopleRunning.h"
#include "world/RoamAnim1.h"

using namespace engine;
using mission_test::PlaySceneRun;

namespace {

using K = TargetKind;

// The tests step frames by the fixed time step. The expected push speeds below are computed from
// this same value.
constexpr float kStep = Engine::fixedDeltaTime();

// A prop as the city has them: a static box collider, no rigid body, a tag.
GameObject* prop(const std::string& tag, const glm::vec3& pos = {0, 50, 0}, int children = 0) {
    // Creates the object without a rigid body, because the rows for ordinary props do not fire on
    // an object that already carries one. A test that needs a body adds it afterwards.
    GameObject* o = GameObject::create(tag + "Prop");
    o->setTag(tag);
    o->transform().setPosition(pos);
    o->addComponent<BoxCollider>(glm::vec3(1.0f));
    for (int i = 0; i < children; ++i) {
        // The order of the children matters: a hit shows child 0 and hides child 1. Starting them
        // the opposite way makes the swap visible to the tests.
        GameObject* c = GameObject::create(strCat(tag, "Child", i), &o->transform());
        c->setActive(i != 0);  // child 0 (the wreck) starts hidden, child 1 (intact) shown
    }
    return o;
}

// Gives the collider a contact with only the other object and its transform filled in, and runs
// the whole reaction at once. What it changes directly can be checked on return, while sounds and
// velocity need a further frame.
void touch(DinoCollider& scorer, GameObject* other) {
    Contact c;
    c.other = other;
    c.otherTransform = &other->transform();
    scorer.CollionChecker(c);
}

// The rows every contact test reads: all of the destruction table but its last row ("SecondHit",
// the tag a hit leaves behind, which no fresh object carries).
std::span<const DestructionRow> scoringRows() {
    const std::span<const DestructionRow> table = destructionTable();
    return table.first(table.size() - 1);
}

TEST(DinoColliderTagTableTest, FirstContactScoresCountsFloatsAndKnocksAsTheTableSays) {
    for (const DestructionRow& c : scoringRows()) {
        SCOPED_TRACE(c.tag);
        // Level 0 has no catalogue row, so no targets are set and the scoring is tested on its
        // own. A new scene for each row makes score and counters start from 0.
        PlaySceneRun run(0);
        DinoCollider& scorer = *run.scene->collider;
        GameObject* o = prop(c.tag, {0, 50, 0}, 2);
        run.e.frame(kStep);

        run.scene->dino->DinoMovement = {1.0f, 0.0f, 0.0f};  // as a contact sees it: last frame's movement
        touch(scorer, o);
        EXPECT_EQ(scorer.ScoreInGame, c.score);
        EXPECT_EQ(scorer.Text_ScoreInGame->text, strCat("Damage   ", c.score))
            << "the hit's text includes its points";
        EXPECT_EQ(Prefs::getInt(MyGameprefs::LevelScore), c.score);
        for (const TargetKindInfo& kind : kTargetKinds) {
            // Kinds that are not counted by objects are left out, as a single hit does not add 1
            // to them. Among the others, the row's own kind must stand at 1 and the rest at 0, so
            // a hit counted for the wrong target is found too.
            if (kind.counter != TargetCounter::Objects) continue;
            EXPECT_EQ(scorer.counter(kind.kind), c.kind == kind.kind ? 1 : 0) << kind.name;
        }
        const std::vector<std::string> floats = mission_test::floatingTexts();
        if (c.floats) {
            EXPECT_EQ(floats, std::vector<std::string>{strCat("+", c.score)});
        } else {
            EXPECT_TRUE(floats.empty());
        }

        auto* body = o->getComponent<RigidBody>();
        // The speed decides how the object ends. Above 0 it is knocked away: it gets a rigid body
        // and the tag SecondHit, with which it can be pushed again later. At 0 it stays where it
        // is, gets no body, and its tag Finish ends its part.
        if (c.speed > 0) {
            EXPECT_EQ(o->tag(), "SecondHit");
            ASSERT_NE(body, nullptr);
            // The constraints are a set of bits, so the one for height is masked out. It is set
            // just for rows that keep their height, such as the boat's, and the object then slides
            // without rising or sinking.
            EXPECT_EQ((body->constraints() & RigidBodyConstraints::FreezePositionY) != 0, c.keepHeight);
        } else {
            EXPECT_EQ(o->tag(), "Finish");
            EXPECT_EQ(body, nullptr);
        }
        EXPECT_EQ(o->activeSelf(), !c.remove);
        run.e.frame(kStep);
        EXPECT_EQ(run.audio->timesPlayed("hit"), 1);
        // The movement was set to 1 along x, so the speed there is the row's speed times the step:
        // 100 * kStep for a hydrant. Objects that are removed are left out, being inactive by now.
        if (c.speed > 0 && !c.remove) {
            EXPECT_NEAR(body->velocity().x, c.speed * kStep, 1e-3f) << "pushed along the dinosaur's movement";
        }
    }
}

// A few rows as the design gives them, against the shipped table.
TEST(DinoColliderTagTableTest, TheTableHoldsTheDesignedRows) {
    struct Designed {
        const char* tag;
        bool free;
        // Empty for objects that give points but belong to no target, such as the bench.
        std::optional<K> kind;
        int score;
        bool floats;
        float speed;
        bool remove;
        bool keepHeight;
    };
    const Designed designed[] = {
        {"Hydrant", true, K::Hydrant, 5, true, 100, false, false},
        {"MailBox", true, K::Boat, 2, false, 50, false, false},  // a mailbox counts as a boat
        {"Tree_Big", true, K::Tree, 7, true, 15, false, false},
        {"Dumpster", true, K::Dumpster, 60, true, 0, false, false},
        {"Bench", true, std::nullopt, 4, false, 30, false, false},
        {"boat", true, K::Boat, 30, true, 60, false, true},
        {"People", true, K::People, 50, true, 80, true, false},
        {"DinoChild2", false, K::Prasaaurolophs, 200, true, 50, false, false},
        {"SecondHit", true, std::nullopt, 0, false, 60, false, false},
    };
    for (const Designed& want : designed) {
        SCOPED_TRACE(want.tag);
        // The lookup goes by the exact tag and gives null when there is no row, so the pointer is
        // checked before its fields are read.
        const DestructionRow* row = destructionRow(want.tag);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->free, want.free);
        EXPECT_EQ(row->kind, want.kind);
        EXPECT_EQ(row->score, want.score);
        EXPECT_EQ(row->floats, want.floats);
        EXPECT_EQ(row->speed, want.speed);
        EXPECT_EQ(row->remove, want.remove);
        EXPECT_EQ(row->keepHeight, want.keepHeight);
    }
    EXPECT_EQ(destructionTable().size(), 36u);
    EXPECT_STREQ(destructionTable().front().tag, "Hydrant");
    EXPECT_STREQ(destructionTable().back().tag, "SecondHit")
        << "tested last, so a hit's retag never fires it";
}

// Two ways for a contact to have no effect: the tag has no row, or the object already carries a
// body and its row asks for one without. Neither the tag nor the score may change in these cases.
TEST(DinoColliderTagTableTest, UnknownTagsAndObjectsThatCarryABodyDoNothing) {
    PlaySceneRun run(0);
    DinoCollider& scorer = *run.scene->collider;
    GameObject* road = prop("Road");
    GameObject* heavy = prop("Hydrant");
    heavy->addComponent<RigidBody>();
    run.e.frame(kStep);
    touch(scorer, road);
    touch(scorer, heavy);
    EXPECT_EQ(scorer.ScoreInGame, 0);
    EXPECT_EQ(heavy->tag(), "Hydrant") << "an object that starts with a rigid body never fires its row";
    EXPECT_EQ(road->tag(), "Road");
    EXPECT_TRUE(mission_test::floatingTexts().empty());
}

// Three contacts with the same hydrant. The first scores 5 and gives it a body. The second comes
// while the body is there and does nothing. By the third the body is gone, and the SecondHit row
// applies, which knocks the object away without points.
TEST(DinoColliderTagTableTest, AnObjectScoresOnceThenIsOnlyKnockedAgainAfterItsBodyIsGone) {
    PlaySceneRun run(0);
    DinoCollider& scorer = *run.scene->collider;
    GameObject* hydrant = prop("Hydrant");
    run.e.frame(kStep);

    touch(scorer, hydrant);
    EXPECT_EQ(scorer.ScoreInGame, 5);
    touch(scorer, hydrant);  // again within 3 s: it still carries its body
    EXPECT_EQ(scorer.ScoreInGame, 5);
    EXPECT_EQ(mission_test::floatingTexts().size(), 1u);
    // Slightly more than the 3 s, so that the body's removal is surely behind us. The tag stays
    // SecondHit, which is what keeps the hydrant row from firing again.
    run.e.runFor(3.1f, kStep);
    ASSERT_EQ(hydrant->getComponent<RigidBody>(), nullptr) << "the hit's body goes after 3 s";
    EXPECT_EQ(hydrant->tag(), "SecondHit");

    // A text the game would not write. If it is replaced after the contact, the completion check
    // has run, even though the score did not change.
    run.scene->area->Text_TargetCount->text = "stale";
    run.scene->dino->DinoMovement = {0.0f, 0.0f, 2.0f};
    touch(scorer, hydrant);
    EXPECT_EQ(scorer.ScoreInGame, 5) << "no points the second time";
    EXPECT_EQ(scorer.counter(K::Hydrant), 1);
    ASSERT_NE(hydrant->getComponent<RigidBody>(), nullptr) << "knocked away again";
    EXPECT_EQ(run.scene->area->Text_TargetCount->text, "Target   0 / 0") << "the completion check runs";
    run.e.frame(kStep);
    // The push now uses the speed of the SecondHit row, 60, and not the hydrant's 100. With a
    // movement of 2 along z this gives 2 * 60 * kStep.
    EXPECT_NEAR(hydrant->getComponent<RigidBody>()->velocity().z, 2.0f * 60.0f * kStep, 1e-3f);
    // Three contacts but two sounds: the one that met the body stayed silent.
    EXPECT_EQ(run.audio->timesPlayed("hit"), 2);
}

TEST(DinoColliderTagTableTest, ADumpsterIsFinishedAndNeverReactsAgain) {
    PlaySceneRun run(0);
    DinoCollider& scorer = *run.scene->collider;
    GameObject* dumpster = prop("Dumpster", {0, 50, 0}, 2);
    run.e.frame(kStep);
    touch(scorer, dumpster);
    EXPECT_TRUE(dumpster->transform().child(0)->gameObject()->activeSelf()) << "wreck shown";
    EXPECT_FALSE(dumpster->transform().child(1)->gameObject()->activeSelf()) << "intact model hidden";
    // The wait is longer than the 3 s after which a knocked object can be pushed again. A dumpster
    // is held off by its Finish tag and not by a body, so time does not bring it back.
    run.e.runFor(4.0f, kStep);
    touch(scorer, dumpster);
    EXPECT_EQ(scorer.ScoreInGame, 60);
    EXPECT_EQ(dumpster->tag(), "Finish");
    EXPECT_EQ(dumpster->getComponent<RigidBody>(), nullptr);
}

// Unlike a hydrant, an animal that carries a body still scores. The second contact finds the tag
// SecondHit together with a body, a pair on which that row does not fire, so score and counter
// stay.
TEST(DinoColliderTagTableTest, AnimalsScoreWhateverBodyTheyCarryAndOnlyOnce) {
    PlaySceneRun run(0);
    DinoCollider& scorer = *run.scene->collider;
    GameObject* cow = prop("Cow");
    cow->addComponent<RigidBody>();
    auto* roam = cow->addComponent<RoamAnim1>();
    run.e.frame(kStep);
    touch(scorer, cow);
    EXPECT_EQ(scorer.ScoreInGame, 100);
    EXPECT_TRUE(roam->Is_Died);
    EXPECT_EQ(cow->tag(), "SecondHit");
    touch(scorer, cow);
    EXPECT_EQ(scorer.ScoreInGame, 100);
    EXPECT_EQ(scorer.counter(K::Cow), 1);
}

TEST(DinoColliderEffectsTest, VehiclesStopAndLoseTheirDriversPeopleFallAndBleed) {
    PlaySceneRun run(0);
    DinoCollider& scorer = *run.scene->collider;
    GameObject* car = prop("Vehicle", {0, 50, 0}, 2);
    auto* mover = car->addComponent<PathMover>();
    // The vehicle needs a path to follow. The check that it is moving before the hit gives the
    // later check that it has stopped its meaning.
    mover->addWaypoint(glm::vec3(100, 50, 0));
    mover->addWaypoint(glm::vec3(-100, 50, 0));
    auto* agent = car->addComponent<NavMeshAgent>();
    auto* wander = car->addComponent<NaviMeshManager>();
    auto* carAnimator = car->addComponent<Animator>();

    GameObject* person = prop("People", {10, 50, 0});
    auto* walker = person->addComponent<PeopleRunning>();
    auto* personAnimator = person->addComponent<Animator>();
    auto* personAgent = person->addComponent<NavMeshAgent>();
    GameObject* blood = GameObject::create("Blood");
    // The template is hidden, so the clone has to be switched on by the hit. The checks below
    // cover this as well as its place at the person's own origin.
    blood->setActive(false);
    scorer.BloodPart = blood;
    run.e.frame(kStep);
    ASSERT_TRUE(mover->isMoving());

    touch(scorer, car);
    EXPECT_TRUE(mover->isStopped());
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(wander->enabled());
    EXPECT_FALSE(carAnimator->enabled());
    EXPECT_TRUE(car->transform().child(0)->gameObject()->activeSelf()) << "wreck shown";

    touch(scorer, person);
    EXPECT_FALSE(walker->enabled());
    EXPECT_TRUE(personAnimator->isTriggerSet("DieAnim"));
    EXPECT_TRUE(personAnimator->applyRootMotion());
    EXPECT_FALSE(personAgent->enabled());
    ASSERT_TRUE(scorer.BloodClone.alive());
    EXPECT_EQ(scorer.BloodClone->transform().parent(), &person->transform());
    EXPECT_EQ(scorer.BloodClone->transform().localPosition(), glm::vec3(0.0f));
    // This reads the clone's own flag. The person above it is inactive after the hit, so the clone
    // is not on the screen even though its flag is up.
    EXPECT_TRUE(scorer.BloodClone->activeSelf());
    EXPECT_FALSE(person->activeSelf()) << "a hit person is removed";
    // The person's row gives 50 points, and the vehicle's gives the other 30.
    EXPECT_EQ(scorer.ScoreInGame, 80);

    run.e.frame(kStep);
    EXPECT_EQ(run.audio->timesPlayed("car_crash"), 1);
    EXPECT_EQ(run.audio->timesPlayed("human_cry"), 1);
}

TEST(DinoColliderEffectsTest, TreesCrashWithOneOfTheirSoundsAndAShortListIsSurvived) {
    PlaySceneRun run(0);
    DinoCollider& scorer = *run.scene->collider;
    GameObject* palm = prop("Tree_Palm");
    run.e.frame(kStep);
    touch(scorer, palm);
    run.e.frame(kStep);
    EXPECT_EQ(run.audio->timesPlayed("wood_crash"), 1);
    EXPECT_NE(palm->getComponent<AudioSource>(), nullptr) << "the crash plays from the tree";

    scorer.Sound_Tree.resize(1);  // a scene error: the draw still uses 0 to 2
    // The sound is drawn from 0 to 2 while the list has one entry left. Twelve trees make it very
    // likely that a missing entry is drawn at least once.
    for (int i = 0; i < 12; ++i) touch(scorer, prop("Tree_Big", {static_cast<float>(i * 3), 50, 0}));
    // The palm and the twelve big trees add up to 13, as both tags count for the same target.
    EXPECT_EQ(scorer.counter(K::Tree), 13) << "every tree still scores";
}

// Both props are made without children, so a hit finds neither a wreck to show nor an intact model
// to hide. The points must come all the same, 65 for the two together.
TEST(DinoColliderEffectsTest, SchoolItemsWithoutChildrenAndPropsWithoutWrecksAreFine) {
    PlaySceneRun run(0);
    DinoCollider& scorer = *run.scene->collider;
    GameObject* desk = prop("schoolAsset");
    GameObject* box = prop("Electric_Boxes");
    run.e.frame(kStep);
    touch(scorer, desk);
    touch(scorer, box);
    EXPECT_EQ(scorer.ScoreInGame, 65);
}

}  // namespace
