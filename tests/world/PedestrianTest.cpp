/*
 * Runs the pedestrian components inside a real Engine and checks where the people stand and which
 * animator state they reach. Each test creates its Engine first, then the objects and their
 * components, and moves game time on with frame or runFor in steps of 0.02 s, so a timer can be
 * checked just before and just after it is due. Tests that read an animator state also add an
 * AnimationSystem and take their controller from one helper.
 */
#include "world/PeopleRunning.h"
#include "world/Testanim.h"
#include "world/generatepeople.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 50.0f;

// The states carry no clips, as the tests compare state names only. Two different triggers lead to
// Walk, so a check for Walk does not tell which of them was set.
std::shared_ptr<const AnimatorController> walkerController() {
    auto c = std::make_shared<AnimatorController>();
    c->addState("Idle", nullptr)
        .addState("Walk", nullptr)
        .addState("Die", nullptr)
        .addTriggerTransition("", "Die", "DieAnim")
        .addTriggerTransition("", "Walk", "CurrentAnimationtrig")
        .addTriggerTransition("Idle", "Walk", "WalkNew");
    return c;
}

}  // namespace

// A walker set at yaw 90 paces the same stretch: 60 m out, a turn, 20 m more backwards, 60 m
// back; one set at yaw 0 keeps its heading at the turn and drifts.
TEST(PeopleRunningTest, ThirtySecondsForwardThenTheMirroredHeadingTenSecondsBackwards) {
    struct Case {
        float yaw;
        glm::vec3 after30, after40, after70;
        float yawAfterTurn;
    };
    // The pace is 2 m a second. At yaw 90, 30 s give x = 60; the heading mirrors to 270, so 10 s
    // backwards carry on to x = 80 and 30 s forwards return to x = 20. Yaw 0 mirrors to itself, so
    // the backward leg takes 20 m off (z = 40) and the next adds 60 (z = 100).
    const Case cases[] = {
        {90.0f, {60, 0, 0}, {80, 0, 0}, {20, 0, 0}, 270.0f},
        {0.0f, {0, 0, 60}, {0, 0, 40}, {0, 0, 100}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
        Engine e;
        GameObject* person = GameObject::create("Person");
        person->transform().setLocalEulerAngles({0, c.yaw, 0});
        auto* walker = person->addComponent<PeopleRunning>();
        e.runFor(30.0f + kDt, kDt);
        EXPECT_TRUE(walker->Is_MoveFront);
        // One frame of walking is 0.04 m, so this tolerance allows for about two frames.
        EXPECT_NEAR(glm::distance(person->transform().position(), c.after30), 0.0f, 0.1f);
        e.runFor(10.0f, kDt);
        EXPECT_NEAR(person->transform().localEulerAngles().y, c.yawAfterTurn, 0.01f);
        EXPECT_NEAR(glm::distance(person->transform().position(), c.after40), 0.0f, 0.1f);
        e.runFor(30.0f, kDt);
        EXPECT_NEAR(glm::distance(person->transform().position(), c.after70), 0.0f, 0.25f);
    }
}

TEST(PeopleRunningTest, ADisabledWalkerStandsStill) {
    Engine e;
    GameObject* person = GameObject::create("Person");
    auto* walker = person->addComponent<PeopleRunning>();
    e.runFor(1.0f, kDt);
    // Disabled in mid-walk, after a second of movement; the position must then match exactly.
    walker->setEnabled(false);
    const glm::vec3 at = person->transform().position();
    e.runFor(5.0f, kDt);
    EXPECT_EQ(person->transform().position(), at);
}

TEST(GeneratePeopleTest, ARemovedPedestrianComesBackAtTheGroupOriginWithinOneCycle) {
    Engine e;
    e.addSystem<AnimationSystem>();
    GameObject* group = GameObject::create("Group");
    // Away from the world origin, so that a reset to world zero would not pass as a reset to local
    // zero.
    group->transform().setPosition({100, 0, 50});
    std::vector<GameObject*> people;
    for (int i = 0; i < 11; ++i) {
        GameObject* p = GameObject::create("Person", &group->transform());
        p->transform().setLocalPosition({static_cast<float>(i) * 3.0f, 0, 4});
        p->addComponent<Animator>()->setController(walkerController());
        people.push_back(p);
    }
    auto* spawner = group->addComponent<generatepeople>();
    e.frame(kDt);
    EXPECT_EQ(spawner->_count, 1) << "the first visit runs at start";

    // Removed just after its visit: it waits for the next round, the twelfth visit at 51 s.
    people[0]->setActive(false);
    people[5]->setActive(false);
    // After the visit at start, the next comes at 1 s and the others 5 s apart: the sixth, for
    // people[5], at 21 s and the twelfth, for people[0] again, at 1 + 10 * 5 = 51 s. This run ends
    // just before that mark and the next 0.4 s cross it.
    e.runFor(50.8f, kDt);
    EXPECT_FALSE(people[0]->activeSelf());
    EXPECT_TRUE(people[5]->activeSelf()) << "visited at 21 s";
    EXPECT_EQ(people[5]->transform().localPosition(), glm::vec3(0.0f));
    e.runFor(0.4f, kDt);
    ASSERT_TRUE(people[0]->activeSelf());
    EXPECT_EQ(people[0]->transform().localPosition(), glm::vec3(0.0f));
    e.frame(kDt);
    EXPECT_EQ(people[0]->getComponent<Animator>()->currentState(), "Walk") << "the walk trigger was set";
    EXPECT_EQ(people[1]->transform().localPosition(), glm::vec3(3, 0, 4)) << "people still about stay put";
    EXPECT_EQ(spawner->_count, 1) << "wrapped after the eleventh";
}

TEST(GeneratePeopleTest, AShortGroupIsLoggedAndSurvived) {
    setLogLevel(LogLevel::Silent);
    Engine e;
    GameObject* group = GameObject::create("Group");
    GameObject::create("Person", &group->transform());
    auto* spawner = group->addComponent<generatepeople>();
    e.runFor(30.0f, kDt);
    // The count advances even where no child exists: visits at 0, 1, 6, 11, 16, 21 and 26 s make
    // 7, and the next is due at 31 s.
    EXPECT_EQ(spawner->_count, 7);
    setLogLevel(LogLevel::Error);
}

TEST(TestanimTest, SetsTheWalkTriggerTwoSecondsAfterItStarts) {
    Engine e;
    e.addSystem<AnimationSystem>();
    GameObject* person = GameObject::create("Person");
    auto* animator = person->addComponent<Animator>();
    animator->setController(walkerController());
    person->addComponent<Testanim>();
    // Stops just short of the 2 s delay; the 0.3 s that follow pass it and leave frames for the
    // transition.
    e.runFor(1.9f, kDt);
    EXPECT_EQ(animator->currentState(), "Idle");
    e.runFor(0.3f, kDt);
    EXPECT_EQ(animator->currentState(), "Walk");
}
