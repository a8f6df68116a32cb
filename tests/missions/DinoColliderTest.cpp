#include <gtest/gtest.h>

#include <optional>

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

constexpr float kStep = Engine::fixedDeltaTime();

// A prop as the city has them: a static box collider, no rigid body, a tag.
GameObject* prop(const std::string& tag, const glm::vec3& pos = {0, 50, 0}, int children = 0) {
    GameObject* o = GameObject::create(tag + "Prop");
    o->setTag(tag);
    o->transform().setPosition(pos);
    o->addComponent<BoxCollider>(glm::vec3(1.0f));
    for (int i = 0; i < children; ++i) {
        GameObject* c = GameObject::create(strCat(tag, "Child", i), &o->transform());
        c->setActive(i != 0);  // child 0 (the wreck) starts hidden, child 1 (intact) shown
    }
    return o;
}

void touch(DinoCollider& scorer, GameObject* other) {
    Contact c;
    c.other = other;
    c.otherTransform = &other->transform();
    scorer.CollionChecker(c);
}

struct TagCase {
    const char* tag;
    int score;
    bool floats;
    std::optional<K> kind;
    float speed;
    bool remove;
    bool noY;
};

// The destruction table: what one first contact with a fresh object of each tag does.
const TagCase kTagCases[] = {
    {"Hydrant", 5, true, K::Hydrant, 100, false, false},
    {"ElectroPole", 10, true, K::Electricpole, 150, false, false},
    {"WoodFench", 2, true, std::nullopt, 50, false, false},
    {"StreetLight", 10, true, K::StreetLight, 100, false, false},
    {"MailBox", 2, false, K::Boat, 50, false, false},
    {"Tree_Palm", 5, true, K::Tree, 50, false, false},
    {"Tree_Big", 7, true, K::Tree, 15, false, false},
    {"Tree_Tall", 8, true, K::Tree, 20, false, false},
    {"Tree_Fat", 2, true, std::nullopt, 30, false, false},
    {"Home_Container", 50, true, K::HouseTrailer, 5, false, false},
    {"Dumpster", 60, true, K::Dumpster, 0, false, false},
    {"GarbageCan", 3, false, std::nullopt, 30, false, false},
    {"GarbageBag", 3, false, std::nullopt, 45, false, false},
    {"Electric_Boxes", 35, true, K::ElectrcBox, 145, false, false},
    {"RoadBarrier", 3, false, std::nullopt, 45, false, false},
    {"Chair_Wood", 3, false, std::nullopt, 60, false, false},
    {"Bench", 4, false, std::nullopt, 30, false, false},
    {"Box_Paper", 3, false, std::nullopt, 50, false, false},
    {"Fench_Iron", 5, false, std::nullopt, 60, false, false},
    {"House", 0, false, std::nullopt, 50, false, false},
    {"Vehicle", 30, true, K::Vehicles, 60, false, false},
    {"boat", 30, true, K::Boat, 60, false, true},
    {"schoolAsset", 30, true, K::schoolStuff, 60, false, true},
    {"busstation", 60, true, K::Busstation, 100, false, false},
    {"OilTanker", 60, true, K::OilTankers, 100, false, false},
    {"Fan", 50, true, K::fan, 60, false, false},
    {"People", 50, true, K::People, 80, true, false},
    {"dessertObjects", 10, false, std::nullopt, 50, false, false},
    {"Stag", 50, true, K::Stag, 50, false, false},
    {"Zebra", 50, true, K::Zebra, 50, false, false},
    {"Sheep", 50, true, K::Sheep, 50, false, false},
    {"DinoChild2", 200, true, K::Prasaaurolophs, 50, false, false},
    {"DinoChild1", 150, true, K::Apatosaurus, 50, false, false},
    {"Bear", 150, true, K::Bear, 50, false, false},
    {"Cow", 100, true, K::Cow, 50, false, false},
};

TEST(DinoColliderTagTableTest, FirstContactScoresCountsFloatsAndKnocksAsTheTableSays) {
    for (const TagCase& c : kTagCases) {
        SCOPED_TRACE(c.tag);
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
        for (K kind : kAllTargetKinds) {
            if (kind == K::damage) continue;
            EXPECT_EQ(scorer.counter(kind), c.kind == kind ? 1 : 0) << targetKindName(kind);
        }
        const std::vector<std::string> floats = mission_test::floatingTexts();
        if (c.floats) {
            EXPECT_EQ(floats, std::vector<std::string>{strCat("+", c.score)});
        } else {
            EXPECT_TRUE(floats.empty());
        }

        auto* body = o->getComponent<RigidBody>();
        if (c.speed > 0) {
            EXPECT_EQ(o->tag(), "SecondHit");
            ASSERT_NE(body, nullptr);
            EXPECT_EQ((body->constraints() & RigidBodyConstraints::FreezePositionY) != 0, c.noY);
        } else {
            EXPECT_EQ(o->tag(), "Finish");
            EXPECT_EQ(body, nullptr);
        }
        EXPECT_EQ(o->activeSelf(), !c.remove);
        run.e.frame(kStep);
        EXPECT_EQ(run.audio->timesPlayed("hit"), 1);
        if (c.speed > 0 && !c.remove) {
            EXPECT_NEAR(body->velocity().x, c.speed * kStep, 1e-3f) << "pushed along the dinosaur's movement";
        }
    }
}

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
    run.e.runFor(3.1f, kStep);
    ASSERT_EQ(hydrant->getComponent<RigidBody>(), nullptr) << "the hit's body goes after 3 s";
    EXPECT_EQ(hydrant->tag(), "SecondHit");

    run.scene->area->Text_TargetCount->text = "stale";
    run.scene->dino->DinoMovement = {0.0f, 0.0f, 2.0f};
    touch(scorer, hydrant);
    EXPECT_EQ(scorer.ScoreInGame, 5) << "no points the second time";
    EXPECT_EQ(scorer.Count_Hydrant, 1);
    ASSERT_NE(hydrant->getComponent<RigidBody>(), nullptr) << "knocked away again";
    EXPECT_EQ(run.scene->area->Text_TargetCount->text, "Target   0 / 0") << "the completion check runs";
    run.e.frame(kStep);
    EXPECT_NEAR(hydrant->getComponent<RigidBody>()->velocity().z, 2.0f * 60.0f * kStep, 1e-3f);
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
    run.e.runFor(4.0f, kStep);
    touch(scorer, dumpster);
    EXPECT_EQ(scorer.ScoreInGame, 60);
    EXPECT_EQ(dumpster->tag(), "Finish");
    EXPECT_EQ(dumpster->getComponent<RigidBody>(), nullptr);
}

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
    EXPECT_EQ(scorer.Count_Cow, 1);
}

TEST(DinoColliderEffectsTest, VehiclesStopAndLoseTheirDriversPeopleFallAndBleed) {
    PlaySceneRun run(0);
    DinoCollider& scorer = *run.scene->collider;
    GameObject* car = prop("Vehicle", {0, 50, 0}, 2);
    auto* mover = car->addComponent<PathMover>();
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
    EXPECT_TRUE(scorer.BloodClone->activeSelf());
    EXPECT_FALSE(person->activeSelf()) << "a hit person is removed";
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
    for (int i = 0; i < 12; ++i) touch(scorer, prop("Tree_Big", {static_cast<float>(i * 3), 50, 0}));
    EXPECT_EQ(scorer.Count_Tree, 13) << "every tree still scores";
}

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
