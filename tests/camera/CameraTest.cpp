// The play scene's camera behaviours: the follow camera with touch swing, the view switcher, the
// map's swipe and zoom, and the overhead follower. Input is injected; frames are one physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/CamScript.h"
#include "camera/CameraMath.h"
#include "camera/CameraSmoothFollowWithRotation.h"
#include "camera/SmooothCamera.h"
#include "camera/SwipeHandler.h"
#include "dino/DinoController.h"
#include "dino/Dino_Obj.h"
#include "level/GamePlayScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Joystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"

namespace {

// Builds small scenes in code, drives them with injected touches or mouse moves and fixed frames,
// and checks where the cameras end up. Each scene struct holds an engine and plain pointers to
// objects in it, and creates them inside a BuildScope before the first frame. Tests then let time
// pass until the scripts have started and the damped motion has settled, inject input, and step
// again. At this frame length one frame is one physics step, so times turn directly into step
// counts; a few tests use other lengths on purpose.
constexpr float kDt = 0.02f;

// Rounds to the nearest frame count, since 0.26 / 0.02 can come out just under 13 in floating
// point and a plain cast would then drop a frame.
void run(engine::Engine& e, float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) e.frame(kDt);
}

// The signed shorter turn from a to b, in degrees. From 350 to 10: -340 + 540 = 200, less 180
// gives 20. From 10 to 350: 880 leaves 160 after fmod, less 180 gives -20. It holds while b - a is
// above -540, because fmod keeps the sign of a negative input.
float yawDiff(float a, float b) {
    return std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
}

// ---- the follow camera ------------------------------------------------------------------------

struct FollowScene {
    engine::Engine e;
    engine::GameObject* target = nullptr;
    engine::GameObject* camObj = nullptr;
    CameraSmoothFollowWithRotation* follow = nullptr;

    // Systems are added before anything is built. The UI system is left out unless a test needs a
    // control on the screen that can claim a finger.
    explicit FollowScene(bool withUi = false) {
        engine::setLogLevel(engine::LogLevel::Silent);
        e.addSystem<engine::PhysicsWorld>();
        if (withUi) e.addSystem<engine::UiSystem>();
        engine::Engine::BuildScope scope(e);
        target = engine::GameObject::create("FreeHandView");
        target->transform().setPosition({0, 2, 0});
        camObj = engine::GameObject::create("PlayCamera");
        camObj->addComponent<engine::Camera>();
        // Starts away from the place where the camera comes to rest, so a test can tell a camera
        // that holds still from one that has begun to follow.
        camObj->transform().setPosition({5, 8, -20});
        follow = camObj->addComponent<CameraSmoothFollowWithRotation>();
        // Set before the first frame, so the script has its target when it starts.
        follow->_tFreeHandView = target;
    }
    glm::vec3 camPos() const { return camObj->transform().position(); }
    // Measured on the ground plane, so a change in camera height does not alter it.
    float horizontalDistance() const {
        const glm::vec3 d = camPos() - target->transform().position();
        return std::sqrt(d.x * d.x + d.z * d.z);
    }
    // The camera's heading seen from the target (where "behind" is heading + 180).
    float bearingFromTarget() const {
        const glm::vec3 d = camPos() - target->transform().position();
        // 0 is +z and 90 is +x, in the range -180 to 180. Compare bearings with yawDiff, because
        // the value jumps at the ends of that range.
        return glm::degrees(std::atan2(d.x, d.z));
    }
    engine::Input& in() { return e.input(); }
};

TEST(FollowCamera, HoldsStillForTheFirstFractionOfASecond) {
    FollowScene s;
    // This is 13 steps. The position is compared exactly, since during the hold nothing may move
    // the camera even slightly.
    run(s.e, 0.26f);
    EXPECT_EQ(s.camPos(), glm::vec3(5, 8, -20));
    // Near the end of the hold one of the two flags may already have changed, so either is enough
    // here; 0.2 s later both must have.
    EXPECT_TRUE(s.follow->startView || !s.follow->ShownFull);
    run(s.e, 0.2f);
    EXPECT_FALSE(s.follow->startView);
    EXPECT_TRUE(s.follow->ShownFull);
    EXPECT_EQ(CameraSmoothFollowWithRotation::Instance, s.follow);
    EXPECT_NE(s.camPos(), glm::vec3(5, 8, -20));
}

TEST(FollowCamera, SettlesBehindAndAboveTheTargetLookingAtIt) {
    FollowScene s;
    s.target->transform().setEulerAngles({0, 90, 0});  // facing +x
    // Long enough for the damped turn, height and distance to settle.
    run(s.e, 6.0f);
    const glm::vec3 t = s.target->transform().position();
    // 15 m behind (shifted a little toward the point above the target), 5.5 m up, 10 degrees
    // off the heading.
    EXPECT_NEAR(s.horizontalDistance(), 15.0f * (1.0f - 0.01f), 0.2f);
    EXPECT_NEAR(s.camPos().y, t.y + 5.5f, 0.1f);
    // Heading 90 less the 10 degree offset plus 180 is 260, while atan2 reports the same direction
    // as -100. yawDiff makes the two equal.
    EXPECT_NEAR(yawDiff(s.bearingFromTarget(), 90.0f - 10.0f + 180.0f), 0.0f, 1.0f);
    const glm::vec3 toTarget = glm::normalize(t - s.camPos());
    // The dot product of two unit vectors is 1 when they point the same way; a tolerance of 0.0001
    // allows an error of about 0.8 degrees.
    EXPECT_NEAR(glm::dot(s.camObj->transform().forward(), toTarget), 1.0f, 1e-4f);
    auto* cam = s.camObj->getComponent<engine::Camera>();
    EXPECT_FLOAT_EQ(cam->layerCullDistances[8], 200.0f);
    EXPECT_FLOAT_EQ(cam->layerCullDistances[11], 200.0f);
    EXPECT_FLOAT_EQ(cam->layerCullDistances[0], 0.0f);
    EXPECT_FLOAT_EQ(cam->layerCullDistances[12], 0.0f);
}

TEST(FollowCamera, KeepsItsPlaceBehindATargetMovedEveryFrame) {
    FollowScene s;
    s.target->transform().setEulerAngles({0, 90, 0});
    // 60 frames a second, 50 physics steps: some frames have no step.
    auto frame = [&] {
        s.target->transform().translate({0.25f, 0, 0}, engine::Space::World);  // 15 m/s
        s.e.frame(1.0f / 60.0f);
    };
    // 240 frames are 4 seconds, enough to reach a steady lag before measuring.
    for (int i = 0; i < 240; ++i) frame();
    glm::vec3 last = s.camPos() - s.target->transform().position();
    // The largest change of the camera's offset between two neighbouring frames. If the camera
    // moved in physics steps alone, the target would gain 0.25 m on it in a frame without a step,
    // far over the 0.02 m allowed, and the picture would shake.
    float worst = 0.0f;
    for (int i = 0; i < 60; ++i) {
        frame();
        const glm::vec3 offset = s.camPos() - s.target->transform().position();
        worst = std::max(worst, glm::distance(offset, last));
        last = offset;
    }
    EXPECT_LT(worst, 0.02f);
}

TEST(FollowCamera, TurnsWithTheTargetDamped) {
    FollowScene s;
    run(s.e, 5.0f);
    const float before = s.bearingFromTarget();
    s.target->transform().setEulerAngles({0, 90, 0});
    // Five steps into a 90 degree turn the camera must have moved noticeably, but not snapped
    // round: between 5 and 60 degrees.
    run(s.e, 0.1f);
    const float partWay = yawDiff(before, s.bearingFromTarget());
    EXPECT_GT(partWay, 5.0f);
    EXPECT_LT(partWay, 60.0f);
    run(s.e, 5.0f);
    EXPECT_NEAR(yawDiff(before, s.bearingFromTarget()), 90.0f, 1.0f);
}

// One-finger drags: where the finger starts and how it moves.
struct DragCase {
    const char* name;
    glm::vec2 start;
    glm::vec2 move;         // per frame, for 10 frames
    // Just the sign is compared, here and for the height, so the cases do not depend on the
    // swing's sensitivity.
    float yawOffsetChange;  // sign: < 0 less, > 0 more, 0 unchanged
    float heightChange;
};

class FollowDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(FollowDrag, SwingsAndLiftsOnlyForDragsThatBeginInTheMiddle) {
    const DragCase& c = GetParam();
    FollowScene s;
    // Gets past the hold at the start, during which the camera does not move.
    run(s.e, 1.0f);
    const float yaw0 = s.follow->rotationOffSet.y, h0 = s.follow->height;
    s.in().touchDown(0, c.start);
    // The touch gets a frame of its own before it moves, so its starting point is seen first.
    s.e.frame(kDt);
    glm::vec2 p = c.start;
    for (int i = 0; i < 10; ++i) {
        p += c.move;
        s.in().touchMove(0, p);
        s.e.frame(kDt);
    }
    const float dy = s.follow->rotationOffSet.y - yaw0, dh = s.follow->height - h0;
    // Changes of up to 0.001 count as none, so that rounding noise does not pass for a swing.
    auto sign = [](float v) { return v > 1e-3f ? 1.0f : (v < -1e-3f ? -1.0f : 0.0f); };
    EXPECT_EQ(sign(dy), sign(c.yawOffsetChange)) << c.name << " yaw change " << dy;
    EXPECT_EQ(sign(dh), sign(c.heightChange)) << c.name << " height change " << dh;
    EXPECT_GE(s.follow->height, 0.0f);
    EXPECT_LE(s.follow->height, 10.0f);
}

// The margin cases drag well into the middle: from x = 100 by 300 to 400, from x = 1200 to 900,
// and from y = 80 to 180. They must still do nothing, which shows that the starting point decides,
// not where the finger is now.
INSTANTIATE_TEST_SUITE_P(Cases, FollowDrag,
                         ::testing::Values(DragCase{"right", {640, 400}, {10, 0}, -1, 0},
                                           DragCase{"left", {640, 400}, {-10, 0}, +1, 0},
                                           DragCase{"up lowers", {640, 400}, {0, 2}, 0, -1},
                                           DragCase{"down raises", {640, 400}, {0, -2}, 0, +1},
                                           DragCase{"from the left margin", {100, 400}, {30, 0}, 0, 0},
                                           DragCase{"from the bottom margin", {640, 80}, {10, 10}, 0, 0},
                                           DragCase{"from the right margin", {1200, 400}, {-30, 0}, 0, 0}),
                         [](const auto& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so spaces are replaced. Names must still differ after that. The
                             // cast is needed because isalnum is undefined for negative char
                             // values.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(FollowCamera, HeightStaysWithinZeroToTen) {
    for (float step : {40.0f, -40.0f}) {
        FollowScene s;
        run(s.e, 1.0f);
        // An upward drag starts at y = 100.5 and a downward one at 700.5; 15 moves of 40 cover the
        // 600 between them. The lower start has to count as the middle of the screen, while y = 80
        // in the cases above does not.
        s.in().touchDown(0, {640, 100.5f + (step > 0 ? 0.0f : 600.0f)});
        s.e.frame(kDt);
        glm::vec2 p{640, 100.5f + (step > 0 ? 0.0f : 600.0f)};
        for (int i = 0; i < 15; ++i) {
            p.y += step;
            s.in().touchMove(0, p);
            s.e.frame(kDt);
        }
        // Gives the swing left over after the last move time to run out, which must not carry the
        // height past its limit either.
        run(s.e, 1.0f);
        EXPECT_FLOAT_EQ(s.follow->height, step > 0 ? 0.0f : 10.0f);
    }
}

TEST(FollowCamera, ASecondFingerStopsTheDragAndTheSwingCoastsToRest) {
    FollowScene s;
    run(s.e, 1.0f);
    s.in().touchDown(0, {640, 400});
    s.e.frame(kDt);
    // One move of 60 pixels gives the swing some speed, which is then left to coast.
    s.in().touchMove(0, {700, 400});
    s.e.frame(kDt);
    EXPECT_TRUE(s.follow->isSingleTouch);
    s.in().touchDown(1, {300, 300});
    s.e.frame(kDt);
    EXPECT_FALSE(s.follow->isSingleTouch);
    // The second finger ends the drag but does not zero the speed; otherwise the camera would stop
    // with a jerk.
    const float coasting = std::abs(s.follow->xOffset);
    EXPECT_GT(coasting, 0.0f);
    s.in().touchMove(0, {900, 400});  // ignored: two fingers
    const float yaw = s.follow->rotationOffSet.y;
    s.in().touchUp(1, {300, 300});
    s.in().touchUp(0, {900, 400});
    // A hundred steps with no finger down, enough for the left-over speed to fade below 0.001.
    run(s.e, 2.0f);
    EXPECT_LT(std::abs(s.follow->xOffset), 1e-3f);
    // It only coasted: less than the sum of the remaining geometric decay.
    EXPECT_LT(std::abs(s.follow->rotationOffSet.y - yaw), coasting * 10.0f + 1e-3f);
}

// The stick lies in the middle of the screen, where a drag would otherwise swing the camera. A
// finger that a control has taken must not be used by the camera as well.
TEST(FollowCamera, AFingerOnTheJoystickNeverSwingsTheCamera) {
    FollowScene s(/*withUi*/ true);
    {
        engine::Engine::BuildScope scope(s.e);
        engine::GameObject* canvas = engine::makeCanvas("Controls", 50);
        engine::GameObject* stick =
            engine::makeUiObject(canvas, "Joystick", {0.5f, 0.5f}, {0, 0}, {260, 260});
        stick->addComponent<engine::Joystick>();
    }
    // Runs after the build scope has closed, so the canvas and stick are in place before the
    // finger lands on them.
    run(s.e, 1.0f);
    const float yaw0 = s.follow->rotationOffSet.y;
    s.in().touchDown(0, {640, 400});  // the middle of the screen, on the stick
    s.e.frame(kDt);
    for (int i = 0; i < 10; ++i) {
        s.in().touchMove(0, {640.0f + 8.0f * static_cast<float>(i + 1), 400});
        s.e.frame(kDt);
    }
    // Equal and not merely close: the 80 pixel drag has to leave no trace in the offset.
    EXPECT_FLOAT_EQ(s.follow->rotationOffSet.y, yaw0);
    EXPECT_FALSE(s.follow->isSingleTouch);
}

// Touches can begin and end a phase between two physics steps. The camera has to keep the start of
// a touch it has not handled yet, or quick frames would lose whole drags.
TEST(FollowCamera, ATouchThatBeganInAFrameWithoutAPhysicsStepStillDrags) {
    FollowScene s;
    run(s.e, 1.0f);
    const float yaw0 = s.follow->rotationOffSet.y;
    s.in().touchDown(0, {640, 400});
    s.e.frame(0.001f);  // too short for a physics step: the Began phase passes unseen
    for (int i = 0; i < 5; ++i) {
        s.in().touchMove(0, {640.0f + 10.0f * static_cast<float>(i + 1), 400});
        s.e.frame(kDt);
    }
    // A drag to the right lowers the yaw offset, as in the "right" case above.
    EXPECT_LT(s.follow->rotationOffSet.y, yaw0);
}

TEST(FollowCamera, StaysOnTheTargetsSideOfAWall) {
    FollowScene s;
    {
        engine::Engine::BuildScope scope(s.e);
        engine::GameObject* building = engine::GameObject::create("Building");
        building->transform().setPosition({0, 10, -8});  // between the target and its camera
        // The box is 2 m thick around z = -8, so its near face is at z = -7. It spans 40 m
        // sideways and from the ground to 20 m up, so the camera's usual place 15 m back and 5.5 m
        // up lies behind it with no free line over or around.
        building->addComponent<engine::BoxCollider>(glm::vec3(40, 20, 2));
    }
    run(s.e, 5.0f);
    const glm::vec3 c = s.camPos();
    EXPECT_GT(c.z, -7.0f + 1e-3f) << "camera at " << c.x << ", " << c.y << ", " << c.z;
    // The target stands at z = 0, so staying in front of the near face leaves less than 7 m of
    // distance.
    EXPECT_LT(s.horizontalDistance(), 7.0f);
    // Its height keeps close to where it wants to be rather than sinking behind the wall.
    EXPECT_GT(c.y, s.target->transform().position().y + 1.0f);
}

TEST(CameraMath, LerpAngleTakesTheShorterArc) {
    // The result is not wrapped back into 0 to 360: halfway from 350 to 10 is 350 + 10 = 360, not
    // 0.
    EXPECT_NEAR(camera_math::lerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(camera_math::lerpAngle(10.0f, 350.0f, 0.5f), 0.0f, 1e-4f);
    // A fraction above 1 is clamped, so the angle stops at the target and does not overshoot to
    // 180.
    EXPECT_NEAR(camera_math::lerpAngle(0.0f, 90.0f, 2.0f), 90.0f, 1e-4f);
    // -720 is two full turns, the same direction as 0, so the way to 45 is 45 degrees and ends at
    // -675, not after more turns.
    EXPECT_NEAR(camera_math::lerpAngle(-720.0f, 45.0f, 1.0f), -675.0f, 1e-4f);
}

// ---- the view switcher ------------------------------------------------------------------------

struct ViewScene {
    engine::Engine e;
    engine::GameObject* rig = nullptr;
    CamScript* views = nullptr;
    std::vector<engine::GameObject*> anchors;
    CameraSmoothFollowWithRotation* freeView = nullptr;

    // Builds a dinosaur whose model carries the camera anchors, and a rig with the free follow
    // script that CamScript moves. The anchor count can be lowered to test a model without the
    // full set.
    explicit ViewScene(int anchorCount = 4) {
        engine::setLogLevel(engine::LogLevel::Silent);
        // Preferences are kept in memory, so values stored by an earlier run cannot reach the
        // scene.
        engine::Prefs::installInMemory();
        engine::Engine::BuildScope scope(e);
        engine::GameObject* dinoRoot = engine::GameObject::create("Dinosaur");
        auto* dino = dinoRoot->addComponent<DinoController>();
        engine::GameObject* model = engine::GameObject::create("Model", &dinoRoot->transform());
        auto* body = model->addComponent<Dino_Obj>();
        for (int i = 0; i < anchorCount; ++i) {
            engine::GameObject* a =
                engine::GameObject::create("CamPos" + std::to_string(i), &model->transform());
            // Anchors are 10 m apart and turned by 30 degrees each, so a rig at the wrong one
            // fails on position or rotation. As children of the model they move with the dinosaur.
            a->transform().setLocalPosition({10.0f * static_cast<float>(i), 4, -10});
            a->transform().setLocalEulerAngles({10, 30.0f * static_cast<float>(i), 0});
            // The order matters: a view picks its anchor by its index in this list.
            body->CamPos.push_back(a);
            anchors.push_back(a);
        }
        model->setActive(false);
        dino->MyDino.push_back(model);
        rig = engine::GameObject::create("PlayCamera");
        rig->addComponent<engine::Camera>();
        freeView = rig->addComponent<CameraSmoothFollowWithRotation>();
        freeView->_tFreeHandView = dinoRoot;
        engine::GameObject* switcher = engine::GameObject::create("CamScript");
        views = switcher->addComponent<CamScript>();
        views->Target = rig;
    }
};

TEST(CamScript, PressesStepThroughTheViewsStartingWithAnchorOne) {
    ViewScene s;
    run(s.e, 0.5f);
    EXPECT_EQ(s.views->CamCount, 0);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        s.views->gameObject()->sendMessage("BtnClick");  // as the HUD's camera button does
        seen.push_back(s.views->CamCount);
    }
    // After view 4 the presses go back to 1 and not to 0, so the free follow is where the scene
    // starts but not part of the cycle.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 1, 2}));
    // View 0 has no anchor, which -1 stands for; view 4 wraps round to anchor 0.
    EXPECT_EQ(CamScript::anchorIndex(0), -1);
    EXPECT_EQ(CamScript::anchorIndex(4), 0);
    EXPECT_EQ(CamScript::anchorIndex(2), 2);
}

TEST(CamScript, TheRigEasesToTheChosenAnchorAndRidesWithIt) {
    ViewScene s;
    run(s.e, 0.5f);
    // Taken before the press, as the starting point for checking the size of the first step.
    const glm::vec3 before = s.rig->transform().position();
    s.views->BtnClick();
    EXPECT_FALSE(s.freeView->followsTarget) << "the view places the camera now";
    // With a 0.02 s frame the step is 2 x 0.02 = 0.04, so 4 percent of the way to the anchor.
    s.e.frame(kDt);
    const glm::vec3 a1 = s.anchors[1]->transform().position();
    // One frame moves 2 x dt of the way.
    EXPECT_NEAR(glm::distance(s.rig->transform().position(), glm::mix(before, a1, 2.0f * kDt)), 0.0f, 1e-3f);
    // 200 frames leave 0.96 to the power 200, about 0.0003 of the distance, which is within the
    // centimetre allowed.
    run(s.e, 4.0f);
    EXPECT_NEAR(glm::distance(s.rig->transform().position(), a1), 0.0f, 0.01f);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(s.rig->transform().rotation(), s.anchors[1]->transform().rotation())), 1.0f,
                1e-4f);
    // Moves the whole dinosaur and with it the anchors. The rig must keep aiming at where the
    // anchor is now, not at the place it had when the button was pressed.
    DinoController::myScript->transform().translate({30, 0, 0}, engine::Space::World);
    run(s.e, 4.0f);
    EXPECT_NEAR(glm::distance(s.rig->transform().position(), s.anchors[1]->transform().position()), 0.0f,
                0.01f);
    // Three more presses lead from view 1 to view 4.
    for (int i = 0; i < 3; ++i) s.views->BtnClick();  // view 4: anchor 0
    run(s.e, 4.0f);
    EXPECT_NEAR(glm::distance(s.rig->transform().position(), s.anchors[0]->transform().position()), 0.0f,
                0.01f);
}

// The touch swing works in every view that follows the dinosaur, not only the free follow: a
// drag turns the chosen view about the dinosaur, at the same distance, and it stays turned.
TEST(CamScript, EveryViewSwingsAroundTheDinosaurWithADrag) {
    ViewScene s;
    // Fixes the screen size, so that 640, 400 is its exact middle and the drag starts clear of the
    // margins.
    s.e.setScreenSize(1280, 800);
    run(s.e, 0.5f);
    // A point 1.5 m above the dinosaur's position. The two measures below ignore height, so they
    // describe the rig's place on a circle around it seen from above.
    const glm::vec3 focus = DinoController::myScript->transform().position() + glm::vec3(0, 1.5f, 0);
    auto heading = [&] {
        const glm::vec3 d = s.rig->transform().position() - focus;
        return glm::degrees(std::atan2(d.x, d.z));
    };
    auto reach = [&] {
        const glm::vec3 d = s.rig->transform().position() - focus;
        return glm::length(glm::vec2(d.x, d.z));
    };
    for (int view = 1; view <= 4; ++view) {
        SCOPED_TRACE(engine::strCat("view ", view));
        s.views->BtnClick();
        // The rig eases to its anchor first; measured sooner, that motion would be mixed with the
        // swing.
        run(s.e, 4.0f);
        const float before = heading(), distance = reach();
        glm::vec2 p{640, 400};
        s.e.input().touchDown(0, p);
        s.e.frame(kDt);
        for (int i = 0; i < 10; ++i) {
            p.x += 15.0f;
            s.e.input().touchMove(0, p);
            s.e.frame(kDt);
        }
        s.e.input().touchUp(0, p);
        // Lets the swing coast out and the rig catch up. The turn is measured after this, so it
        // also shows that the view does not spring back when the finger lifts.
        run(s.e, 4.0f);
        float turned = heading() - before;
        // Both headings lie within -180 to 180, so their difference is off by one full turn at
        // most and a single correction is enough.
        if (turned > 180.0f) turned -= 360.0f;
        if (turned < -180.0f) turned += 360.0f;
        EXPECT_GT(std::abs(turned), 10.0f) << "the drag swings the view";
        // An unchanged distance shows that the rig went round the dinosaur and did not slide
        // sideways or turn on the spot.
        EXPECT_NEAR(reach(), distance, 0.05f) << "around the dinosaur";
    }
}

TEST(CamScript, AModelWithTooFewAnchorsLeavesTheRigAlone) {
    ViewScene s(/*anchorCount*/ 2);
    run(s.e, 0.5f);
    // View 1 would use anchor 1, which does exist among the two. The rig must stay put all the
    // same, so the list is judged as a whole.
    s.views->BtnClick();
    // With the follow script off, any movement could come only from the view switcher.
    s.freeView->setEnabled(false);
    const glm::vec3 before = s.rig->transform().position();
    run(s.e, 1.0f);
    EXPECT_EQ(s.rig->transform().position(), before);
}

// ---- the map's swipe and zoom ----------------------------------------------------------------------

struct MapScene {
    engine::Engine e;
    engine::Camera* big = nullptr;
    engine::Camera* big2 = nullptr;
    SwipeHandler* swipe = nullptr;
    engine::GameObject* zoomIn = nullptr;
    engine::GameObject* zoomOut = nullptr;

    // Both cameras start at the given size, since the zoom is expected to keep them equal.
    explicit MapScene(float size) {
        engine::setLogLevel(engine::LogLevel::Silent);
        e.addSystem<engine::UiSystem>();
        // dragBegin is static and outlives a scene, so a value left by another test would start a
        // drag here.
        GamePlayScript::dragBegin = false;
        engine::Engine::BuildScope scope(e);
        engine::GameObject* mapCam = engine::GameObject::create("MinimapCam");
        mapCam->transform().setPosition({0, 800, 0});
        big = mapCam->addComponent<engine::Camera>();
        big->orthographic = true;
        big->orthographicSize = size;
        // The second camera is a child of the first, so dragging the first carries both.
        engine::GameObject* second = engine::GameObject::create("MinimapCam2", &mapCam->transform());
        big2 = second->addComponent<engine::Camera>();
        big2->orthographic = true;
        big2->orthographicSize = size;
        swipe = engine::GameObject::create("Swipe")->addComponent<SwipeHandler>();
        swipe->bigMapView = big;
        swipe->bigMap2View = big2;
        // Bare objects are enough for the zoom buttons, because the tests hand them to ButtonClick
        // directly.
        zoomIn = engine::GameObject::create("ZoomIn");
        zoomOut = engine::GameObject::create("ZoomOut");
    }
    // Clears the shared flag even when a test leaves early on a failed assertion.
    ~MapScene() { GamePlayScript::dragBegin = false; }
};

TEST(SwipeHandler, ZoomsBothMapCamerasInStepsWithinFiftyToFiveHundred) {
    struct Case {
        float start;
        bool in;
        int presses;
        std::vector<float> sizes;
    };
    // A press changes the size by 50 and stops at the limits: 100 goes to 50 and stays there, 450
    // goes to 500 and stays there.
    const Case cases[] = {
        {100, true, 2, {50, 50}},
        {450, false, 2, {500, 500}},
        {300, true, 6, {250, 200, 150, 100, 50, 50}},
        {300, false, 5, {350, 400, 450, 500, 500}},
    };
    for (const Case& c : cases) {
        MapScene s(c.start);
        s.e.frame(kDt);
        // Before any press the speed is 0.02 of the size, so 6 for a size of 300. The frame before
        // this lets the handler set it.
        EXPECT_FLOAT_EQ(s.swipe->SwipeSpeed, c.start * 0.02f);
        std::vector<float> seen;
        for (int i = 0; i < c.presses; ++i) {
            s.swipe->ButtonClick(c.in ? s.zoomIn : s.zoomOut);
            seen.push_back(s.big->orthographicSize);
            EXPECT_FLOAT_EQ(s.big2->orthographicSize, s.big->orthographicSize);
        }
        EXPECT_EQ(seen, c.sizes) << "from " << c.start << (c.in ? " in" : " out");
        // After a zoom the factor is 0.03 and not the 0.02 from the start. The speed grows with
        // the size, so a wider view moves further for the same drag.
        EXPECT_FLOAT_EQ(s.swipe->SwipeSpeed, s.big->orthographicSize * 0.03f);
    }
}

TEST(SwipeHandler, TheMapFollowsTheDragOnTheGroundPlaneWithTheSignReversed) {
    MapScene s(300);
    s.e.frame(kDt);
    s.e.input().setMousePosition({600, 400});
    s.e.input().mouseButtonDown(0);
    // The press is seen in its own frame, with dragBegin still off, so the drag has its starting
    // point at 600, 400 before the pointer moves.
    s.e.frame(kDt);
    GamePlayScript::dragBegin = true;
    s.e.input().setMousePosition({650, 380});  // 50 right, 20 down
    s.e.frame(kDt);
    const float speed = 300.0f * 0.02f;
    const glm::vec3 p = s.big->gameObject()->transform().position();
    // Each pixel counts as a tenth, times the speed of 6: 50 to the right gives x = -30, and 20
    // down gives z = +12. The ground moves with the finger because the camera goes the other way.
    EXPECT_NEAR(p.x, -5.0f * speed, 1e-3f);
    EXPECT_NEAR(p.z, 2.0f * speed, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 800.0f);
    // A new press starts the next drag from where the map is now, with or without dragBegin.
    GamePlayScript::dragBegin = false;
    s.e.input().mouseButtonUp(0);
    // The release needs its own frame, or the following press would not be seen as a new one.
    s.e.frame(kDt);
    s.e.input().mouseButtonDown(0);
    s.e.frame(kDt);
    EXPECT_EQ(s.swipe->curScreenPoint, glm::vec3(0.0f));
    // The new drag starts from the map's present position, so the map does not jump back to its
    // old place.
    EXPECT_EQ(s.swipe->offset, p);
}

// ---- the overhead follower ----------------------------------------------------------------------

TEST(SmooothCamera, FollowsCamLookAtOnceThereIsOneKeepingItsHeight) {
    engine::Engine e;
    engine::setLogLevel(engine::LogLevel::Silent);
    SmooothCamera* cam = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        engine::GameObject* o = engine::GameObject::create("Overhead");
        o->transform().setPosition({1, 50, 1});
        o->transform().setEulerAngles({90, 0, 0});
        cam = o->addComponent<SmooothCamera>();
        // Differs from the object's starting height of 50, so the test can tell which of the two
        // heights is used.
        cam->Myheight = 120.0f;
    }
    run(e, 0.1f);
    // With nothing to follow yet the camera stays exactly where it was, not even taking on
    // Myheight.
    EXPECT_EQ(cam->transform().position(), glm::vec3(1, 50, 1));
    engine::GameObject* look = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        // Nothing hands this object to the camera, and it appears after the camera has started, so
        // the camera has to keep looking for it by name.
        look = engine::GameObject::create("CamLookAt");
        look->transform().setPosition({30, 3, -40});
    }
    e.frame(kDt);
    // x and z come from the followed object and y from Myheight, so the object's own height of 3
    // is ignored. One frame is enough and the match is exact: this camera does not ease.
    EXPECT_EQ(cam->transform().position(), glm::vec3(30, 120, -40));
    // Only the position follows; the downward tilt set at the start is kept.
    EXPECT_NEAR(cam->transform().eulerAngles().x, 90.0f, 1e-3f);
    look->transform().setPosition({-5, 0, 5});
    e.frame(kDt);
    EXPECT_EQ(cam->transform().position(), glm::vec3(-5, 120, 5));
}

}  // namespace
