/*
 * Checks how people and vehicles choose their destinations on a small navigation mesh, and how a
 * few simple movers change animator speed, position or rotation. The navigation tests share a
 * world of two sidewalks split by a road, put agents on it and either ask for a location directly
 * or let game time run until the component picks a goal. The mover tests need a bare Engine only
 * and compare the result with the expected formula or range. Random choices are tested by bounds
 * and by how many different values turn up, not by exact results.
 */
#include "world/CarSpeedControoler.h"
#include "world/NaviMeshManager.h"
#include "world/pingPongMove.h"
#include "world/rotateComponent.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 50.0f;

// A 60 m square of sidewalk with a road through it.
struct NavWorld {
    Engine e;
    NavMeshSystem* nav = nullptr;
    NavWorld() {
        setLogLevel(LogLevel::Error);
        nav = &e.addSystem<NavMeshSystem>();
        NavBuildInput in;
        in.addWalkableQuad({-30, -30}, {30, -4}, 0.0f, NavArea::Walkable);
        in.addWalkableQuad({-30, 4}, {30, 30}, 0.0f, NavArea::Walkable);
        in.addWalkableQuad({-30, -4}, {30, 4}, 0.0f, NavArea::Road);
        // A fatal ASSERT cannot be used in a constructor, so a failed build is recorded here and
        // the test goes on.
        EXPECT_TRUE(nav->build(in));
    }
};

// The kind is set straight after the component is added, before the caller runs a frame.
GameObject* wanderer(bool human, const glm::vec3& at) {
    GameObject* o = GameObject::create(human ? "Person" : "Car");
    o->transform().setPosition(at);
    o->addComponent<NavMeshAgent>();
    o->addComponent<NaviMeshManager>()->isHumann = human;
    return o;
}

// With 14 points x runs from -26 to -26 + 4 * 13 = 26 at z = 0, so they all lie on the road and
// inside the 60 m square.
GameObject* referencePoints(int count) {
    GameObject* refs = GameObject::create("RefPontObj");
    for (int i = 0; i < count; ++i)
        GameObject::create("Ref", &refs->transform())->transform().setPosition({-26.0f + 4.0f * i, 0, 0});
    return refs;
}

}  // namespace

TEST(NaviMeshManagerTest, APersonWandersToWalkablePointsNearbyOrToTheOriginWhenThereIsNone) {
    NavWorld w;
    GameObject* person = wanderer(true, {10, 0, 15});
    auto* mgr = person->getComponent<NaviMeshManager>();
    w.e.frame(kDt);
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 p = mgr->RandomNavmeshLocation(15.0f);
        // The limit is twice the 15 m asked for, so a result beyond the radius itself is still
        // accepted.
        EXPECT_LE(glm::distance(p, person->transform().position()), 30.0f + 1e-3f);
        // The road edge is at z = 4 or -4; 5 cm of slack is left for the mesh border.
        EXPECT_GE(std::abs(p.z), 3.95f) << "off the road: " << p.x << " " << p.z;
    }
    // The nearest corner of the mesh, (30, 30), is some 380 m away, so no walkable point is in
    // reach. The origin returned then lies on the road, not on a sidewalk.
    person->transform().setPosition({300, 0, 300});
    EXPECT_EQ(mgr->RandomNavmeshLocation(15.0f), glm::vec3(0.0f));
}

TEST(NaviMeshManagerTest, AVehicleHeadsForOneOfItsFourteenReferencePointsEveryTenSeconds) {
    NavWorld w;
    GameObject* refs = referencePoints(14);
    GameObject* car = wanderer(false, {0, 0, 0});
    auto* mgr = car->getComponent<NaviMeshManager>();
    mgr->RefPontObj = refs;
    auto* agent = car->getComponent<NavMeshAgent>();
    w.e.runFor(0.9f, kDt);
    EXPECT_FALSE(mgr->goal.alive()) << "the first choice comes after 1 s";
    w.e.runFor(0.2f, kDt);
    ASSERT_TRUE(mgr->goal.alive());
    EXPECT_EQ(mgr->goal->transform().parent(), &refs->transform());
    EXPECT_LT(glm::distance(agent->destination(), mgr->goal->transform().position()), 0.5f);

    std::set<GameObject*> chosen;
    for (int i = 0; i < 40; ++i) {
        // One round of ten seconds for each pass, in coarser steps to run 100 frames instead of
        // 500.
        w.e.runFor(10.0f, 0.1f);
        chosen.insert(mgr->goal.get());
    }
    // An even draw would hit about 13 of the 14 points in 40 rounds, so 8 leaves ample room for
    // chance.
    EXPECT_GE(chosen.size(), 8u) << "draws spread over the points";
}

TEST(NaviMeshManagerTest, NothingChangesOnceTheAgentIsSwitchedOffAndMissingPointsAreSurvived) {
    NavWorld w;
    GameObject* car = wanderer(false, {0, 0, 0});
    auto* mgr = car->getComponent<NaviMeshManager>();
    mgr->RefPontObj = referencePoints(14);
    w.e.runFor(1.5f, kDt);
    auto* agent = car->getComponent<NavMeshAgent>();
    agent->setEnabled(false);
    GameObject* before = mgr->goal.get();
    // Long enough for three more choices, had the agent stayed on.
    w.e.runFor(30.0f, 0.1f);
    EXPECT_EQ(mgr->goal.get(), before);

    setLogLevel(LogLevel::Silent);
    GameObject* lost = wanderer(false, {5, 0, 0});
    // RefPontObj is left unset on this car. No frame runs after it is created, so its own position
    // is a fixed value to compare with.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lost->getComponent<NaviMeshManager>()->RandomNavmeshLocation(15), lost->transform().position())
            << "without reference points a vehicle stays where it is";
    setLogLevel(LogLevel::Error);
}

TEST(CarSpeedControolerTest, ChangeSpeedPicksAnAnimatorSpeedBetweenHalfAndOneAndAHalf) {
    Engine e;
    GameObject* car = GameObject::create("Car");
    auto* animator = car->addComponent<Animator>();
    car->addComponent<CarSpeedControoler>();
    std::set<float> seen;
    for (int i = 0; i < 30; ++i) {
        // No frame is run: the message alone must set the speed.
        EXPECT_TRUE(car->sendMessage("ChangeSpeed"));
        EXPECT_GE(animator->speed(), 0.5f);
        EXPECT_LE(animator->speed(), 1.5f);
        seen.insert(animator->speed());
    }
    // Rules out a constant or a choice among a few fixed steps.
    EXPECT_GT(seen.size(), 20u);
}

TEST(PropMoversTest, PingPongFollowsTheSineOfGameTimeBetweenItsTwoEnds) {
    Engine e;
    GameObject* buoy = GameObject::create("Buoy");
    buoy->transform().setLocalPosition({4, 1, 0});
    auto* swing = buoy->addComponent<pingPongMove>();
    swing->startPos = {0, -1, 0};
    swing->endPos = {0, 1, 0};
    e.frame(kDt);
    // The ends are offsets from the local position at start: (4, 1, 0) plus (0, -1, 0) and (0, 1,
    // 0).
    EXPECT_EQ(swing->qStart, glm::vec3(4, 0, 0));
    EXPECT_EQ(swing->qEnd, glm::vec3(4, 2, 0));
    // 200 frames are 4 s, nearly one full swing of 2 * pi / 1.5 = 4.2 s, so both ends are
    // approached. At sine 0 the blend is 0.5 and y is 1.
    for (int i = 0; i < 200; ++i) {
        e.frame(kDt);
        const float t = Time::time();
        const float blend = (std::sin(t * 1.5f) + 1.0f) * 0.5f;
        ASSERT_NEAR(buoy->transform().localPosition().y, 2.0f * blend, 1e-4f);
    }
}

TEST(PropMoversTest, ASpinnerFixesItsTurnPerFrameFromTheFirstFrame) {
    Engine e;
    GameObject* rotor = GameObject::create("Rotor");
    auto* spin = rotor->addComponent<rotateComponent>();
    spin->yy = 90.0f;
    spin->speed = 2.0f;
    e.frame(0.02f);
    // The first frame overwrites yy with the turn per frame: 90 * 2 * 0.02 = 3.6 degrees.
    EXPECT_NEAR(spin->yy, 3.6f, 1e-5f);
    const float before = rotor->transform().eulerAngles().y;
    for (int i = 0; i < 10; ++i) e.frame(0.04f);  // a slower frame rate turns no faster per frame
    // Ten frames at the fixed 3.6 degrees give 36; scaling by the new 0.04 s step would give 72.
    EXPECT_NEAR(rotor->transform().eulerAngles().y - before, 36.0f, 1e-3f);
}
