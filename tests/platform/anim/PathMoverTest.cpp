/*
 * Drives a car with a PathMover through short paths and checks visit order, waits, messages,
 * stopping and facing. The fixture owns the engine and sets 4 m/s; tests add waypoints, advance
 * frames and compare positions or reached indices. The mover sets off by itself on its first
 * frame, so start() is needed only after a stop or to begin again.
 */
#include "platform/anim/PathMover.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Exact in binary, so 16 frames add up to exactly 1 s and arrivals fall on predictable frames.
constexpr float kDt = 1.0f / 16.0f;

// Counts the messages the mover sends.
class Receiver : public Cloneable<Receiver, Behaviour> {
public:
    Receiver() {
        method("Honk", [](Behaviour& b) { static_cast<Receiver&>(b).honks.push_back(Time::time()); });
        // Stops the mover from inside the message it is sending, so the stop must survive the rest
        // of that arrival.
        method("Halt", [](Behaviour& b) { b.gameObject()->getComponent<PathMover>()->stop(); });
    }
    std::vector<float> honks;
};

class PathMoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        car = GameObject::create("Car");
        mover = car->addComponent<PathMover>();
        mover->setSpeed(4.0f);
    }
    glm::vec3 pos() const { return car->transform().position(); }
    // The waypoint indices reached, in order, over `seconds`.
    std::vector<int> visits(float seconds) {
        // An arrival is seen as a change of target index, and the index just left is recorded. At
        // most one arrival per frame can be noticed.
        std::vector<int> out;
        int last = mover->targetIndex();
        for (float t = 0; t < seconds; t += kDt) {
            e.frame(kDt);
            if (mover->targetIndex() != last) {
                out.push_back(last);
                last = mover->targetIndex();
            }
        }
        return out;
    }
    Engine e;
    GameObject* car = nullptr;
    PathMover* mover = nullptr;
};

TEST_F(PathMoverTest, VisitOrders) {
    struct Case {
        PathOrder order;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {PathOrder::Loop, {0, 1, 2, 0, 1, 2, 0}},
        {PathOrder::PingPong, {0, 1, 2, 1, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        car->transform().setPosition({0, 0, 0});
        mover->clearWaypoints();
        // 4 m apart at 4 m/s: one waypoint a second.
        mover->addWaypoint({0, 0, 0});
        mover->addWaypoint({4, 0, 0});
        mover->addWaypoint({4, 0, 4});
        mover->setOrder(c.order);
        mover->start();
        // 6.9 s rounds up to 111 frames, 6.9375 s. Ping-pong reaches its seventh point at 6 s and
        // would reach an eighth at 7 s. The loop's way back from point 2 is a 5.66 m diagonal, so
        // its seventh arrival comes at about 6.83 s.
        EXPECT_EQ(visits(6.9f), c.expected) << static_cast<int>(c.order);
    }
}

TEST_F(PathMoverTest, RandomNeverRepeatsAPointAndOnceStopsAtTheEnd) {
    for (int i = 0; i < 4; ++i) mover->addWaypoint({4.0f * static_cast<float>(i), 0, 0});
    mover->setSpeed(40.0f);
    mover->setOrder(PathOrder::Random);
    mover->start();
    // At 40 m/s even the longest hop, 12 m, takes 0.3 s, so 5 s leaves room for well over ten
    // arrivals.
    std::vector<int> v = visits(5.0f);
    ASSERT_GT(v.size(), 10u);
    for (size_t i = 1; i < v.size(); ++i) EXPECT_NE(v[i], v[i - 1]);

    mover->setOrder(PathOrder::Once);
    mover->setTargetIndex(0);
    e.runFor(3.0f, kDt);
    EXPECT_TRUE(mover->isStopped());
    EXPECT_FALSE(mover->isMoving());
    EXPECT_NEAR(pos().x, 12.0f, 1e-4f);
}

TEST_F(PathMoverTest, AStoppedMoverStaysStoppedUntilStarted) {
    mover->addWaypoint({0, 0, 8}, 1.0f);  // a wait at the first point must not restart it
    mover->addWaypoint({8, 0, 8});
    e.frame(kDt);
    ASSERT_TRUE(mover->isMoving());
    e.runFor(2.0f, kDt);  // arrived, waiting
    ASSERT_TRUE(mover->isWaiting());
    mover->stop();
    const glm::vec3 at = pos();
    car->setActive(false);
    car->setActive(true);
    mover->setSpeed(10.0f);
    // Longer than the 1 s wait, so a wait that ran out, the reactivation or the new speed would
    // show up here as movement.
    e.runFor(3.0f, kDt);
    EXPECT_FALSE(mover->isMoving());
    EXPECT_EQ(pos(), at);
    mover->start();
    // At 10 m/s this covers at most 5 of the 8 m to the second point, so the car must still be
    // under way.
    e.runFor(0.5f, kDt);
    EXPECT_TRUE(mover->isMoving());
    EXPECT_GT(pos().x, 0.0f);
}

TEST_F(PathMoverTest, StopBeforeItsFirstFrameWins) {
    mover->addWaypoint({0, 0, 8});
    mover->stop();
    e.runFor(1.0f, kDt);
    EXPECT_EQ(pos(), glm::vec3(0.0f));
}

TEST_F(PathMoverTest, MessageAtItsPointWaitAndSpeedAcrossSegments) {
    auto* r = car->addComponent<Receiver>();
    mover->addWaypoint({0, 0, 4});
    mover->addWaypoint({0, 0, 8}, 0.5f, "Honk");
    mover->addWaypoint({0, 0, 12}, 0.0f, "Halt");
    // 16 frames of 0.25 m end exactly on the first point. Passing it must cost no frame, or the
    // arrival at 8 would come later than 2 s.
    e.runFor(1.0f, kDt);
    EXPECT_TRUE(r->honks.empty());
    EXPECT_NEAR(pos().z, 4.0f, 1e-4f);
    e.runFor(1.0f, kDt);  // at 8 exactly on the second second
    ASSERT_EQ(r->honks.size(), 1u);
    EXPECT_NEAR(r->honks[0], 2.0f, 1e-4f);
    EXPECT_NEAR(pos().z, 8.0f, 1e-4f);
    e.runFor(0.5f, kDt);  // waiting
    EXPECT_NEAR(pos().z, 8.0f, 1e-4f);
    // The wait ends at 2.5 s and the last 4 m take until 3.5 s, which leaves 0.5 s to show that
    // the car stays put.
    e.runFor(1.5f, kDt);  // the handler at 12 stops it for good
    EXPECT_NEAR(pos().z, 12.0f, 1e-4f);
    EXPECT_TRUE(mover->isStopped());
    e.runFor(2.0f, kDt);
    EXPECT_NEAR(pos().z, 12.0f, 1e-4f);
    EXPECT_EQ(r->honks.size(), 1u);
}

TEST_F(PathMoverTest, FacesTravelFollowsObjectsAndFreezesAtTimeScaleZero) {
    GameObject* marker = GameObject::create("Marker");
    marker->transform().setPosition({10, 0, 0});
    mover->addWaypoint(marker);
    e.frame(kDt);
    EXPECT_NEAR(car->transform().forward().x, 1.0f, 1e-4f);
    // The waypoint is the object, not a copy of its position, so the car must turn towards the new
    // place while under way.
    marker->transform().setPosition({0, 0, -10});
    e.runFor(0.5f, kDt);
    EXPECT_LT(car->transform().forward().z, -0.9f);
    e.setTimeScale(0.0f);
    const glm::vec3 at = pos();
    e.runFor(1.0f, kDt);
    EXPECT_EQ(pos(), at);
    // Frozen time is not a stop: the mover still counts as moving.
    EXPECT_TRUE(mover->isMoving());
}

TEST_F(PathMoverTest, NegativeSpeedIsTakenAsZero) {
    mover->addWaypoint({0, 0, 8});
    mover->setSpeed(-3.0f);
    EXPECT_EQ(mover->speed(), 0.0f);
    e.runFor(1.0f, kDt);
    EXPECT_EQ(pos(), glm::vec3(0.0f));
}

}  // namespace
