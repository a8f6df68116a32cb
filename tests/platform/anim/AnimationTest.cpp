#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 16.0f;  // exact in binary

// A clip that swings "Leg" about x: keyed 0 -> `angle` over `length`.
ClipPtr ramp(const char* name, float length, WrapMode wrap, float angle, float rootSpeed = 0.0f) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.wrapMode = wrap;
    c.rootSpeed = rootSpeed;
    c.track("Leg", Channel::RotX, Curve::keyed({{0.0f, 0.0f}, {length, angle}}));
    return std::make_shared<const AnimationClip>(std::move(c));
}

// A clip that holds "Leg" at a fixed angle.
ClipPtr hold(const char* name, float angle, WrapMode wrap = WrapMode::Loop, float length = 1.0f) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.wrapMode = wrap;
    c.track("Leg", Channel::RotX, Curve::constant(angle));
    return std::make_shared<const AnimationClip>(std::move(c));
}

float legAngle(GameObject* leg) {
    // Rotation about x only in these tests: recover the signed angle.
    const glm::quat q = leg->transform().localRotation();
    return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

class AnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e.addSystem<AnimationSystem>();
        model = GameObject::create("Model");
        body = GameObject::create("Body", &model->transform());
        leg = GameObject::create("Leg", &body->transform());  // found below the first level
        leg->transform().setLocalPosition({0.3f, 0.0f, 0.0f});
        anim = model->addComponent<Animation>();
    }
    Engine e;
    GameObject* model = nullptr;
    GameObject* body = nullptr;
    GameObject* leg = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, CrossFadeReportsTargetAndBlendsTheBonesOverTheFadeTime) {
    anim->addClip("A", hold("A", 0.0f));
    anim->addClip("B", hold("B", 40.0f));
    anim->play("A");
    e.frame(kDt);
    ASSERT_TRUE(anim->crossFade("B", 0.5f));
    EXPECT_EQ(anim->current(), "B");
    EXPECT_TRUE(anim->isPlaying("B"));
    EXPECT_FALSE(anim->isPlaying("A"));        // fading out does not count
    for (int i = 0; i < 4; ++i) e.frame(kDt);  // 0.25 s: half way
    EXPECT_NEAR(legAngle(leg), 20.0f, 0.5f);
    // Asking again every frame neither restarts nor stalls the fade.
    for (int i = 0; i < 4; ++i) {
        anim->crossFade("B", 0.5f);
        e.frame(kDt);
    }
    EXPECT_NEAR(legAngle(leg), 40.0f, 0.01f);
    // The rest position is kept: only the rotation channel is animated.
    EXPECT_FLOAT_EQ(leg->transform().localPosition().x, 0.3f);
}

TEST_F(AnimationTest, WrapModesAtTheEndOfTheClip) {
    struct Case {
        WrapMode wrap;
        bool playingAfter;
        float angleAfter;  // the leg after 1.5 clip lengths
    };
    const Case cases[] = {
        {WrapMode::Once, false, 0.0f},   // stopped, back at rest
        {WrapMode::Clamp, true, 30.0f},  // holds the last pose
        {WrapMode::Loop, true, 15.0f},   // half way through the second pass
    };
    for (const Case& c : cases) {
        anim->stop();
        anim->addClip("R", ramp("R", 1.0f, c.wrap, 30.0f));
        anim->play("R");
        for (int i = 0; i < 8; ++i) e.frame(kDt);
        EXPECT_TRUE(anim->isPlaying("R")) << static_cast<int>(c.wrap);
        for (int i = 0; i < 16; ++i) e.frame(kDt);
        EXPECT_EQ(anim->isPlaying("R"), c.playingAfter) << static_cast<int>(c.wrap);
        EXPECT_EQ(anim->isPlaying(), c.playingAfter) << static_cast<int>(c.wrap);
        EXPECT_NEAR(legAngle(leg), c.angleAfter, 0.5f) << static_cast<int>(c.wrap);
    }
}

TEST_F(AnimationTest, PlayKeepsTimeOfThePlayingClipAndRestartsAFinishedOne) {
    anim->addClip("R", ramp("R", 1.0f, WrapMode::Once, 30.0f));
    anim->play("R");
    for (int i = 0; i < 8; ++i) e.frame(kDt);
    anim->play("R");
    EXPECT_FLOAT_EQ(anim->time(), 0.5f);
    for (int i = 0; i < 9; ++i) e.frame(kDt);
    ASSERT_FALSE(anim->isPlaying());
    anim->play("R");
    EXPECT_FLOAT_EQ(anim->time(), 0.0f);
}

TEST_F(AnimationTest, TimeScaleZeroFreezesAndSpeedScales) {
    anim->addClip("R", ramp("R", 4.0f, WrapMode::Clamp, 40.0f));
    anim->play("R");
    e.frame(kDt);
    e.setTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) e.frame(kDt);
    EXPECT_FLOAT_EQ(anim->time(), kDt);
    e.setTimeScale(1.0f);
    anim->setSpeed(2.0f);
    for (int i = 0; i < 8; ++i) e.frame(kDt);
    EXPECT_FLOAT_EQ(anim->time(), kDt + 1.0f);
}

TEST_F(AnimationTest, UnknownClipIsRefusedAndChangesNothing) {
    anim->addClip("A", hold("A", 10.0f));
    anim->play("A");
    EXPECT_FALSE(anim->play("Nope"));
    EXPECT_FALSE(anim->crossFade("Nope"));
    EXPECT_EQ(anim->current(), "A");
}

TEST_F(AnimationTest, ACopyPosesItsOwnBonesFromTheOriginalsRest) {
    anim->addClip("A", hold("A", 30.0f));
    anim->play("A");
    e.frame(kDt);
    ASSERT_NEAR(legAngle(leg), 30.0f, 0.01f);
    GameObject* copy = GameObject::instantiate(*model);
    GameObject* copyLeg = copy->transform().find("Body/Leg")->gameObject();
    e.frame(kDt);
    // The copy's leg was copied at 30 degrees; posed from the shared rest it stays at 30, not 60.
    EXPECT_NEAR(legAngle(copyLeg), 30.0f, 0.01f);
    copy->getComponent<Animation>()->stop();
    e.frame(kDt);
    EXPECT_NEAR(legAngle(copyLeg), 0.0f, 0.01f);
    EXPECT_NEAR(legAngle(leg), 30.0f, 0.01f);
}

TEST_F(AnimationTest, BonesDestroyedAloneOrAfterLeavingTheModelAreLeftAloneAndTheOthersMoveOn) {
    // (A sanitizer build sees any write to a freed bone.)
    GameObject* arm = GameObject::create("Arm", &body->transform());
    GameObject* tail = GameObject::create("Tail", &model->transform());
    AnimationClip c;
    c.name = "Swing";
    c.length = 1.0f;
    c.track("Leg", Channel::RotX, Curve::keyed({{0.0f, 0.0f}, {1.0f, 90.0f}}));
    c.track("Arm", Channel::PosY, Curve::keyed({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    c.track("Tail", Channel::PosX, Curve::keyed({{0.0f, 0.0f}, {1.0f, 1.0f}}));
    anim->addClip("Swing", std::make_shared<const AnimationClip>(std::move(c)));
    anim->play("Swing");
    e.frame(kDt);
    GameObject::destroy(leg);
    e.frame(kDt);  // the leg is freed at the end of this frame
    // The tail is taken out of the model: still posed while it lives, left alone once dead.
    tail->transform().setParent(nullptr, false);
    e.frame(kDt);
    const float tailX = tail->transform().localPosition().x;
    e.frame(kDt);
    EXPECT_GT(tail->transform().localPosition().x, tailX);
    GameObject::destroy(tail);
    e.frame(kDt);
    for (int i = 0; i < 3; ++i) {
        const float before = arm->transform().localPosition().y;
        e.frame(kDt);
        EXPECT_GT(arm->transform().localPosition().y, before);
    }
}

TEST(StandardClips, EveryRigHasEveryClipAndTheyMoveBones) {
    for (Rig rig : {Rig::Quadruped, Rig::Biped, Rig::Person}) {
        for (const std::string& name : standardClipNames()) {
            ClipPtr c = standardClip(rig, name);
            ASSERT_TRUE(c) << name;
            EXPECT_GT(c->length, 0.0f);
            EXPECT_FALSE(c->tracks.empty()) << name;
            EXPECT_EQ(standardClip(rig, name), c);  // shared
        }
        EXPECT_EQ(standardClip(rig, "die")->wrapMode, WrapMode::Clamp);
        EXPECT_GT(standardClip(rig, "run")->rootSpeed, standardClip(rig, "walk")->rootSpeed);
    }
    EXPECT_FALSE(standardClip(Rig::Vehicle, "walk"));
    EXPECT_FALSE(standardClip(Rig::Quadruped, "dance"));
}

TEST(StandardClips, LoopsAreSeamless) {
    for (Rig rig : {Rig::Quadruped, Rig::Biped, Rig::Person})
        for (const char* name : {"idle", "walk", "run"}) {
            ClipPtr c = standardClip(rig, name);
            for (const BoneTrack& t : c->tracks)
                EXPECT_NEAR(t.curve.evaluate(0.0f), t.curve.evaluate(c->length), 1e-3f)
                    << name << " " << t.bone;
        }
}

TEST_F(AnimationTest, QuadrupedWalkSwingsLegsInDiagonalPairs) {
    GameObject* q = GameObject::create("Cow");
    GameObject* qb = GameObject::create("Body", &q->transform());
    GameObject* legs[4];
    const char* names[4] = {"LegFL", "LegFR", "LegBL", "LegBR"};
    for (int i = 0; i < 4; ++i) legs[i] = GameObject::create(names[i], &qb->transform());
    auto* a = q->addComponent<Animation>();
    ASSERT_EQ(addStandardClips(*a, Rig::Quadruped, {{"WalkNew", "walk"}, {"DieNew", "die"}, {"Bad", "nope"}}),
              2);
    a->play("WalkNew");
    for (int i = 0; i < 4; ++i) e.frame(kDt);  // a quarter cycle: legs at full swing
    const float fl = legAngle(legs[0]), fr = legAngle(legs[1]), bl = legAngle(legs[2]),
                br = legAngle(legs[3]);
    EXPECT_GT(std::abs(fl), 15.0f);
    EXPECT_NEAR(fl, br, 0.01f);
    EXPECT_NEAR(fr, bl, 0.01f);
    EXPECT_NEAR(fl, -fr, 0.01f);
    // Dying lowers the body.
    a->play("DieNew");
    for (int i = 0; i < 32; ++i) e.frame(kDt);
    EXPECT_LT(qb->transform().localPosition().y, -0.5f);
    EXPECT_TRUE(a->isPlaying("DieNew"));
}

// ---- Animator -----------------------------------------------------------------------------------

class AnimatorTest : public AnimationTest {
  protected:
    void SetUp() override {
        AnimationTest::SetUp();
        auto c = std::make_shared<AnimatorController>();
        c->addState("Walk", hold("walk", 10.0f, WrapMode::Loop), 1.0f)
            .addState("Run", hold("run", 20.0f, WrapMode::Loop), 1.0f)
            .addState("Die", ramp("die", 0.5f, WrapMode::Clamp, 90.0f, 2.0f))
            .addTriggerTransition("", "Die", "DieAnim", 0.0f)
            .addTriggerTransition("Die", "Walk", "CurrentAnimationtrig", 0.0f);
        AnimatorTransition toRun;
        toRun.from = "Walk";
        toRun.to = "Run";
        toRun.conditions = {AnimatorCondition::greater("Speed", 0.5f)};
        toRun.duration = 0.0f;
        c->addTransition(toRun);
        ctl = c;
        animator = model->addComponent<Animator>();
        animator->setController(ctl);
    }
    std::shared_ptr<const AnimatorController> ctl;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerMovesTheStateMachineAndIsConsumed) {
    e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Walk"));
    EXPECT_NEAR(legAngle(leg), 10.0f, 0.01f);
    animator->setTrigger("DieAnim");
    e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Die"));
    EXPECT_FALSE(animator->isTriggerSet("DieAnim"));
    // Any-state transitions do not re-enter the state they lead to.
    animator->setTrigger("DieAnim");
    for (int i = 0; i < 8; ++i) e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Die"));
    EXPECT_NEAR(legAngle(leg), 90.0f, 0.5f);
    animator->resetTrigger("DieAnim");
    animator->setTrigger("CurrentAnimationtrig");
    e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Walk"));
}

TEST_F(AnimatorTest, FloatConditionsAndUnknownParameters) {
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 0.0f);
    animator->setFloat("Speed", 0.5f);  // strictly greater is needed
    e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Walk"));
    animator->setFloat("Speed", 0.9f);
    e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Run"));
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 0.9f);
    animator->setTrigger("WalkNew");  // names no transition: harmless
    e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Run"));
}

TEST_F(AnimatorTest, RootMotionMovesAlongForwardOnlyWhenOn) {
    model->transform().setEulerAngles({0.0f, 90.0f, 0.0f});  // forward is +x
    animator->setTrigger("DieAnim");
    for (int i = 0; i < 16; ++i) e.frame(kDt);
    EXPECT_NEAR(model->transform().position().x, 0.0f, 1e-5f);
    animator->setTrigger("CurrentAnimationtrig");
    e.frame(kDt);
    animator->setApplyRootMotion(true);
    animator->setRigScale(0.5f);
    animator->setTrigger("DieAnim");
    for (int i = 0; i < 16; ++i) e.frame(kDt);
    // 2 rig units/s for the clip's 0.5 s, at 0.5 m per rig unit, then the clamp carries nothing.
    EXPECT_NEAR(model->transform().position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(model->transform().position().z, 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, ReactivationReturnsToTheDefaultStateWithTriggersCleared) {
    animator->setTrigger("DieAnim");
    e.frame(kDt);
    ASSERT_TRUE(animator->isInState("Die"));
    model->setActive(false);
    animator->setTrigger("DieAnim");  // set while inactive: dropped on activation
    model->setActive(true);
    EXPECT_TRUE(animator->isInState("Walk"));
    e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Walk"));
    // A disabled animator freezes its pose and state.
    animator->setFloat("Speed", 1.0f);
    animator->setEnabled(false);
    e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Walk"));
}

TEST_F(AnimatorTest, ExitTimeTransitionFiresWhileNothingElseChanges) {
    auto c = std::make_shared<AnimatorController>(*ctl);
    AnimatorTransition back;
    back.from = "Die";
    back.to = "Walk";
    back.exitTime = 1.0f;  // at the end of the 0.5 s clip
    back.duration = 0.0f;
    c->addTransition(back);
    animator->setController(c);
    animator->setTrigger("DieAnim");
    for (int i = 0; i < 4; ++i) e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Die"));
    for (int i = 0; i < 8; ++i) e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Walk"));
    // Back in a state with no timed way out, a parameter set after many quiet frames still counts.
    for (int i = 0; i < 8; ++i) e.frame(kDt);
    animator->setFloat("Speed", 1.0f);
    e.frame(kDt);
    EXPECT_TRUE(animator->isInState("Run"));
}

// The animation system, and a main camera at the origin looking along +z on a 1280 x 800 screen
// (what decides how often a character is posed).
void addSystemAndMainCamera(Engine& e) {
    e.setScreenSize(1280, 800);
    e.addSystem<AnimationSystem>();
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
}

// A character standing at `at`: a model with one bone, "Leg", and an Animation with no clips yet.
Animation* modelWithLeg(glm::vec3 at) {
    GameObject* m = GameObject::create("Model");
    GameObject::create("Leg", &m->transform());
    m->transform().setPosition(at);
    return m->addComponent<Animation>();
}

// Near and in view: posed every frame; far away or out of view: at a lower rate; a character
// that comes into view is posed on that frame.
TEST(AnimationLevelOfDetail, PosesByDistanceAndViewAndAtOnceOnComingIntoView) {
    Engine e;
    addSystemAndMainCamera(e);
    auto character = [](glm::vec3 at) {
        Animation* a = modelWithLeg(at);
        a->addClip("R", ramp("R", 100.0f, WrapMode::Loop, 90.0f));  // moves a little every frame
        a->play("R");
        return a->transform().child(0)->gameObject();
    };
    struct Case {
        glm::vec3 at;
        int posedOf32;
    };
    const Case cases[] = {
        {{0, 0, 10}, 32},   // near, in view
        {{0, 0, -20}, 8},   // near, behind the camera
        {{30, 0, 5}, 8},    // near, far off to the side
        {{0, 0, 100}, 8},   // far, in view
        {{0, 0, -100}, 2},  // far and behind
    };
    for (const Case& c : cases) {
        GameObject* leg = character(c.at);
        e.frame(kDt);
        int posed = 0;
        for (int i = 0; i < 32; ++i) {
            const float before = legAngle(leg);
            e.frame(kDt);
            posed += legAngle(leg) != before ? 1 : 0;
        }
        EXPECT_EQ(posed, c.posedOf32) << c.at.x << " " << c.at.z;
        GameObject::destroy(leg->transform().parent()->gameObject());
        e.frame(kDt);
    }
    // Far in view is posed every fourth frame, but at once on the frame it comes into view,
    // whichever frame that is.
    GameObject* leg = character({0, 0, -100});
    for (int k = 0; k < 4; ++k) {
        leg->transform().parent()->setPosition({0, 0, -100});
        for (int i = 0; i < 5 + k; ++i) e.frame(kDt);
        const float before = legAngle(leg);
        leg->transform().parent()->setPosition({0, 0, 100});
        e.frame(kDt);
        EXPECT_NE(legAngle(leg), before) << "came into view " << k;
    }
}

// A character posed at the lower rate answers game code as one posed every frame: its clip's
// time, its end, its fade, and a speed changed between poses.
TEST(AnimationLevelOfDetail, UnposedCharactersReportWhatTheyPlayAsPosedOnesDo) {
    Engine e;
    addSystemAndMainCamera(e);
    auto character = [](glm::vec3 at) {
        Animation* a = modelWithLeg(at);
        a->addClip("Hit", ramp("Hit", 0.5f, WrapMode::Once, 60.0f));
        a->addClip("Idle", hold("Idle", 10.0f));
        a->play("Idle");
        return a;
    };
    Animation* seen = character({0, 0, 10});
    Animation* hidden = character({0, 0, -100});  // far behind: posed every 16th frame
    auto same = [&](int frame) {
        EXPECT_EQ(hidden->current(), seen->current()) << frame;
        EXPECT_EQ(hidden->isPlaying("Hit"), seen->isPlaying("Hit")) << frame;
        EXPECT_NEAR(hidden->time(), seen->time(), 1e-4f) << frame;
    };
    for (int f = 0; f < 40; ++f) {
        if (f == 3)
            for (Animation* a : {seen, hidden}) a->crossFade("Hit", 0.2f);
        if (f == 6)
            for (Animation* a : {seen, hidden}) a->setSpeed(2.0f);
        if (f == 20)
            for (Animation* a : {seen, hidden}) a->crossFade("Idle", 0.3f);
        e.frame(kDt);
        same(f);
        EXPECT_EQ(hidden->isPlaying(), seen->isPlaying()) << f;
    }
}

TEST(AnimationWithoutSystem, RecordsWhatPlaysButMovesNothing) {
    Engine e;
    GameObject* m = GameObject::create("M");
    GameObject* leg = GameObject::create("Leg", &m->transform());
    auto* a = m->addComponent<Animation>();
    a->addClip("A", hold("A", 25.0f));
    EXPECT_TRUE(a->crossFade("A"));
    e.frame(kDt);
    EXPECT_EQ(a->current(), "A");
    EXPECT_NEAR(legAngle(leg), 0.0f, 1e-6f);
}

}  // namespace
