// The dinosaur controller and the jump button on a least play scene: a ground slab, the dinosaur
// root (controller, rigid body, capsule) with two models under it turned to face the root's +x,
// three start points and a camera. Input is injected through the axes, keys and touches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dino/DinoController.h"
#include "dino/Dino_Obj.h"
#include "dino/JumpButton.h"
#include "missions/GameTimerHandler.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/GuiTexture.h"
#include "platform/ui/SpriteFactory.h"
#include "state/MyGameprefs.h"

namespace {

// The controller's results are measured in whole frames of this length, so 0.5 s is 25 frames and
// the one-second jump lock spans 50.
constexpr float kDt = 0.02f;  // one physics step per frame

// Declares the engine and borrowed pointers into it. The scene owns the engine by value, so the
// raw pointers are good only while the scene lives.
struct DinoScene {
    engine::Engine e;
    engine::GameObject* root = nullptr;
    DinoController* dino = nullptr;
    engine::RigidBody* body = nullptr;
    engine::GameObject* models[2] = {};
    engine::GameObject* places = nullptr;
    engine::GameObject* camera = nullptr;

    // The store is replaced before the two numbers are written, and both are in place before the
    // first frame, by whose end the controller has picked a model and a start point.
    explicit DinoScene(int selected = 1, int level = 2) {
        engine::setLogLevel(engine::LogLevel::Silent);
        engine::Prefs::installInMemory();
        engine::Prefs::setInt(MyGameprefs::SelectedDino, selected);
        engine::Prefs::setInt(MyGameprefs::Current1Level, level);
        e.addSystem<engine::PhysicsWorld>();
        e.addSystem<engine::AnimationSystem>();
        engine::Engine::BuildScope scope(e);

        engine::GameObject* ground = engine::GameObject::create("Ground");
        // The slab is 1 thick and centred at -0.5, so its top lies at y = 0, where the root
        // stands. The capsule, centred 1 above the root and 2 high, rests its lower end there.
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<engine::BoxCollider>(glm::vec3(400, 1, 400));

        places = engine::GameObject::create("DinoPlaces");
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* p =
                engine::GameObject::create("Place" + std::to_string(i), &places->transform());
            // The start points lie at x = 0, 20 and 40. Level n takes child n - 1, so level 3
            // starts at x = 40 and level 1 at (0, 0, -10).
            p->transform().setPosition({20.0f * static_cast<float>(i), 0.0f, -10.0f});
            // Places start switched off, as the models do below, so one found active later was
            // switched on by the controller.
            p->setActive(false);
        }
        camera = engine::GameObject::create("PlayCamera");

        root = engine::GameObject::create("Dinosaur");
        root->transform().setPosition({0, 0.0f, 0});
        dino = root->addComponent<DinoController>();
        root->addComponent<engine::CapsuleCollider>(0.8f, 2.0f, glm::vec3(0, 1.0f, 0));
        body = root->addComponent<engine::RigidBody>(500.0f);
        // Contacts can't tip or spin the body, so the yaw the tests measure comes from the
        // controller's steering.
        body->setConstraints(engine::RigidBodyConstraints::FreezeRotation);
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* m =
                engine::GameObject::create("Model" + std::to_string(i), &root->transform());
            // A quarter turn about y takes the model's forward +z to the root's +x. That is why
            // the tests measure forward travel along the root's right().
            m->transform().setLocalEulerAngles({0, 90, 0});
            auto* obj = m->addComponent<Dino_Obj>();
            engine::GameObject* anchor = engine::GameObject::create("CamPos0", &m->transform());
            // In the model's space this is 5 up and 12 behind; after the quarter turn, behind
            // means the root's -x.
            anchor->transform().setLocalPosition({0, 5, -12});
            anchor->transform().setLocalEulerAngles({15, 0, 0});
            obj->CamPos.push_back(anchor);
            engine::GameObject::create("Body", &m->transform());
            auto* anim = m->addComponent<engine::Animation>();
            engine::addStandardClips(*anim, engine::Rig::Biped,
                                     {{"WalkNew", "walk"}, {"RunNew", "run"}, {"IdleNew", "idle"}});
            m->setActive(false);
            models[i] = m;
            // The position in this list is the dinosaur number, so the order of the pushes decides
            // which model a stored selection gets.
            dino->MyDino.push_back(m);
        }
        dino->MyDinoPlaces = places;
        dino->MyCameraa = camera;
    }

    engine::Input& in() { return e.input(); }
    void run(float seconds) {
        // Rounding, not truncating, keeps a quotient just under a whole number from losing a
        // frame. Half frames go up: 0.15 s is 7.5 steps and runs 8.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) e.frame(kDt);
    }
    // The stick as a finger holds it (a held finger keeps the idle clip away).
    void stick(float v, float h) {
        in().setAxis("Vertical", "test", v);
        in().setAxis("Horizontal", "test", h);
        // The finger goes down only once, so a test can move the stick repeatedly within one
        // touch. release() lifts the same finger id, and zeroes the axes under the same "test"
        // source name.
        if (in().touchCount() == 0) in().touchDown(1, {150, 150});
    }
    void release() {
        in().setAxis("Vertical", "test", 0);
        in().setAxis("Horizontal", "test", 0);
        in().touchUp(1, {150, 150});
    }
    float yaw() const { return root->transform().eulerAngles().y; }
    // Gives an empty string while the controller has no animation, so a clip comparison fails
    // instead of dereferencing null.
    std::string clip() const { return dino->animation() ? dino->animation()->current() : ""; }
    // Drops the height so that settling on the ground or falling doesn't count as travel.
    glm::vec3 flat(glm::vec3 p) const { return {p.x, 0.0f, p.z}; }
};

// Takes the shorter way round, in [-180, 180). From 350 to 10: 10 - 350 + 540 = 200, less 180
// gives +20; from 10 to 350: 880 mod 360 = 160, less 180 gives -20. The 540 keeps the fmod
// argument positive for yaws between 0 and 360.
float signedYawChange(float from, float to) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
}

TEST(DinoController, SwitchesOnTheChosenModelAtTheLevelsStartPointAndPlacesTheCamera) {
    DinoScene s(/*selected*/ 1, /*level*/ 3);
    s.e.frame(kDt);
    EXPECT_EQ(DinoController::myScript, s.dino);
    EXPECT_EQ(s.dino->DinoCount, 1);
    EXPECT_TRUE(s.models[1]->activeSelf());
    EXPECT_FALSE(s.models[0]->activeSelf());
    ASSERT_TRUE(s.dino->MainDino_player);
    EXPECT_EQ(s.dino->MainDino_player->gameObject(), s.models[1]);
    EXPECT_TRUE(s.places->transform().child(2)->gameObject()->activeSelf());
    EXPECT_FALSE(s.places->transform().child(1)->gameObject()->activeSelf());
    EXPECT_NEAR(s.root->transform().position().x, 40.0f, 1e-3f);
    EXPECT_NEAR(s.root->transform().position().z, -10.0f, 1e-3f);
    const engine::Transform& anchor = s.dino->MainDino_player->CamPos[0]->transform();
    EXPECT_NEAR(glm::distance(s.camera->transform().position(), anchor.position()), 0.0f, 1e-3f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; the
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(s.camera->transform().rotation(), anchor.rotation())), 1.0f, 1e-4f);
    EXPECT_FALSE(s.dino->Is_Jump);
    EXPECT_FLOAT_EQ(s.dino->MoveSpeed, 10.0f);
}

// Only numbers 0 and 1 have models here, so 7 falls back to number 0.
TEST(DinoController, ADinosaurNumberWithoutAModelPlaysTheStartingOne) {
    DinoScene s(/*selected*/ 7, /*level*/ 1);
    s.e.frame(kDt);
    EXPECT_EQ(s.dino->DinoCount, 0);
    EXPECT_TRUE(s.models[0]->activeSelf());
    EXPECT_EQ(s.dino->MainDino_player->gameObject(), s.models[0]);
}

// Level 9 would need a ninth start point and there are three. The root keeps its x, and the model
// is still switched on.
TEST(DinoController, ALevelWithoutAStartPointLeavesTheDinosaurWhereItStands) {
    DinoScene s(0, /*level*/ 9);
    s.e.frame(kDt);
    EXPECT_NEAR(s.root->transform().position().x, 0.0f, 1e-3f);
    EXPECT_TRUE(s.models[0]->activeSelf());
}

// Speeds, turn rates and clips of the stick positions. Each case first walks forward for a
// moment (or not), then holds the stick for one second.
struct StickCase {
    const char* name;
    bool walkedForwardFirst;
    float v, h;
    float speed;     // m/s along the facing, negative backwards
    float turnRate;  // degrees per second, positive to the right
    const char* clip;
};

class DinoStick : public ::testing::TestWithParam<StickCase> {};

TEST_P(DinoStick, MovesTurnsAndAnimatesAsTheStickSays) {
    const StickCase& c = GetParam();
    DinoScene s(1, 1);
    s.run(0.2f);  // settle on the ground
    // One frame of forward stick puts the controller in the state that walking leaves behind,
    // which the spot turn and the gentle left start from.
    if (c.walkedForwardFirst) {
        s.stick(0.5f, 0);
        s.e.frame(kDt);
    }
    s.stick(c.v, c.h);
    // One frame under the new stick passes before the start is sampled, so the change-over stays
    // out of the measured half second. At 4.5 m/s the expected travel is then 2.25 m, and at 60
    // degrees per second the turn is 30.
    s.e.frame(kDt);
    const glm::vec3 start = s.flat(s.root->transform().position());
    const glm::vec3 facing = s.flat(s.root->transform().right());
    const float yaw0 = s.yaw();
    s.run(0.5f);
    const glm::vec3 moved = s.flat(s.root->transform().position()) - start;
    const float turned = signedYawChange(yaw0, s.yaw());
    // A turning dinosaur walks an arc, so its travel no longer lines up with the first facing and
    // only the length is compared, without its sign. The straight distance is a little shorter
    // than the arc: 1.25 m walked through 30 degrees ends about 1.24 m away, inside the 0.05
    // tolerance.
    if (c.turnRate == 0.0f) {
        EXPECT_NEAR(glm::dot(moved, facing), c.speed * 0.5f, 0.05f) << c.name;
    } else {
        EXPECT_NEAR(glm::length(moved), std::abs(c.speed) * 0.5f, 0.05f) << c.name;
    }
    EXPECT_NEAR(turned, c.turnRate * 0.5f, 0.3f) << c.name;
    EXPECT_EQ(s.clip(), c.clip) << c.name;
}

// The turn rates are 60 times H, with the sign flipped when backing: H -0.3 gives -18, and H 1
// with V -0.5 gives -60. The two run rows fit 15 times V squared: 0.64 * 15 = 9.6.
INSTANTIATE_TEST_SUITE_P(
    Cases, DinoStick,
    ::testing::Values(StickCase{"walk at V 0.5", false, 0.5f, 0.0f, 4.5f, 0.0f, "WalkNew"},
                      StickCase{"run at V 1", false, 1.0f, 0.0f, 15.0f, 0.0f, "RunNew"},
                      StickCase{"run at V 0.8", false, 0.8f, 0.0f, 9.6f, 0.0f, "RunNew"},
                      StickCase{"back at V -0.5", false, -0.5f, 0.0f, -2.5f, 0.0f, "WalkNew"},
                      StickCase{"turn right on the spot after walking", true, 0.0f, 1.0f, 0.0f, 60.0f,
                                "RunNew"},
                      StickCase{"back and steer mirrored", false, -0.5f, 1.0f, -2.5f, -60.0f, "WalkNew"},
                      StickCase{"gentle left while walking", true, 0.5f, -0.3f, 4.5f, -18.0f, "WalkNew"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "walk at V 0.5" becomes
        // "walk_at_V_0_5". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(DinoController, TheUpArrowWalksAndRunsInTheSameFrame) {
    DinoScene s(1, 1);
    s.run(0.2f);
    // The key and the axis are both injected. The axis alone at 1 gives the 15 m/s of the run row;
    // the held key adds the walking speed on top.
    s.in().keyDown(engine::Key::Up);
    s.in().setAxis("Vertical", "keys", 1.0f);
    s.e.frame(kDt);
    const glm::vec3 start = s.flat(s.root->transform().position());
    s.run(0.5f);
    // 9 m/s walking plus 15 m/s running.
    EXPECT_NEAR(glm::length(s.flat(s.root->transform().position()) - start), 12.0f, 0.1f);
    EXPECT_TRUE(s.dino->IsForward);
    EXPECT_EQ(s.clip(), "RunNew");
}

TEST(DinoController, DinosaurThreeNeverSwitchesToTheRunClip) {
    DinoScene s(1, 1);
    s.run(0.1f);
    // Only the number changes, after setup has chosen the model: model 1 goes on playing, and a
    // full stick would otherwise bring up its run clip.
    s.dino->DinoCount = 3;
    s.stick(1.0f, 0.0f);
    s.run(0.3f);
    EXPECT_NE(s.clip(), "RunNew");
}

TEST(DinoController, WithNothingHeldTheModelFallsBackToIdle) {
    DinoScene s(1, 1);
    s.stick(0.5f, 0);
    s.run(0.2f);
    ASSERT_EQ(s.clip(), "WalkNew");
    // Lifting the finger matters as much as centring the axes, since a held finger alone keeps the
    // idle clip away.
    s.release();
    s.run(0.1f);
    EXPECT_EQ(s.clip(), "IdleNew");
    EXPECT_EQ(s.dino->DinoMovement, glm::vec3(0.0f));
}

TEST(DinoController, PublishesTheFramesMovementVector) {
    DinoScene s(1, 1);
    s.stick(0.5f, 0);
    s.run(0.1f);
    // The published vector is facing times V times MoveSpeed, length 5 here. It isn't the measured
    // walking speed, which is 4.5 m/s at the same stick.
    const glm::vec3 expected = s.root->transform().right() * 0.5f * 10.0f;
    EXPECT_NEAR(glm::distance(s.dino->DinoMovement, expected), 0.0f, 1e-3f);
    EXPECT_EQ(s.dino->MoveDir, s.dino->DinoMovement);
}

TEST(DinoController, AJumpLiftsTheDinosaurAndLocksFurtherJumpsForOneSecond) {
    DinoScene s(1, 1);
    s.run(0.5f);
    const float groundY = s.root->transform().position().y;
    s.in().pressButton("Jump");
    s.e.frame(kDt);
    // Released after one frame, so that a held button can't be what starts a later jump.
    s.in().releaseButton("Jump");
    EXPECT_TRUE(s.dino->Is_Jump);
    s.run(0.2f);
    EXPECT_GT(s.root->transform().position().y, groundY + 0.5f);
    const float vyAfterFirst = s.body->velocity().y;
    // A second request during the lock changes nothing.
    s.dino->JumpFromButton();
    s.e.frame(kDt);
    // With the request ignored, gravity goes on slowing the rise; a second jump would have raised
    // the speed instead.
    EXPECT_LT(s.body->velocity().y, vyAfterFirst);
    // This ends 0.88 s after the jump frame (10 + 1 + 33 frames), still inside the lock. The next
    // 0.2 s reach 1.08 s, past its end.
    s.run(0.65f);
    EXPECT_TRUE(s.dino->Is_Jump);
    s.run(0.2f);
    EXPECT_FALSE(s.dino->Is_Jump);
    s.run(1.0f);  // landed
    EXPECT_NEAR(s.root->transform().position().y, groundY, 0.05f);
    s.in().keyDown(engine::Key::Space);
    s.e.frame(kDt);
    s.run(0.2f);
    EXPECT_GT(s.root->transform().position().y, groundY + 0.5f);
}

TEST(DinoController, AFailedLevelStopsTheControlsUntilTheFlagClears) {
    DinoScene s(1, 1);
    GameTimerHandler* timer = nullptr;
    {
        engine::Engine::BuildScope scope(s.e);
        timer = engine::GameObject::create("Timer")->addComponent<GameTimerHandler>();
    }
    s.run(0.1f);
    timer->Is_LevelFail = true;
    // The stick stays held from here to the end, so the movement after the flag clears needs no
    // new input.
    s.stick(1.0f, 1.0f);
    const glm::vec3 start = s.root->transform().position();
    const float yaw0 = s.yaw();
    s.run(0.5f);
    EXPECT_NEAR(glm::distance(s.flat(s.root->transform().position()), s.flat(start)), 0.0f, 1e-3f);
    EXPECT_NEAR(s.yaw(), yaw0, 1e-3f);
    s.in().pressButton("Jump");
    s.e.frame(kDt);
    EXPECT_FALSE(s.dino->Is_Jump);
    timer->Is_LevelFail = false;  // a rewarded continue
    s.run(0.5f);
    EXPECT_GT(glm::distance(s.flat(s.root->transform().position()), s.flat(start)), 3.0f);
}

TEST(DinoController, TouchingAWallLoosensItOnce) {
    DinoScene s(1, 1);
    engine::GameObject* wall = nullptr;
    {
        engine::Engine::BuildScope scope(s.e);
        wall = engine::GameObject::create("Wall");
        wall->setTag("Wall");
        // The near face is at x = 3.5, so the capsule of radius 0.8 touches it with the root at x
        // = 2.7. From x = 0 at 4.5 m/s that takes 0.6 s, which leaves about 0.4 s of the walk for
        // repeated contact to add a second body.
        wall->transform().setPosition({4.0f, 1.0f, -10.0f});  // ahead of level 1's start point
        wall->addComponent<engine::BoxCollider>(glm::vec3(1.0f, 2.0f, 4.0f));
    }
    s.run(0.2f);
    ASSERT_EQ(wall->getComponent<engine::RigidBody>(), nullptr);
    s.stick(0.5f, 0.0f);
    s.run(1.0f);
    EXPECT_NE(wall->getComponent<engine::RigidBody>(), nullptr);
    EXPECT_EQ(wall->getComponents<engine::RigidBody>().size(), 1u);
}

TEST(DinoController, FootstepsPlayWhileWalking) {
    DinoScene s(1, 1);
    engine::AudioSource* step = nullptr;
    // The null output lets the source report that it is playing without a sound device.
    s.e.addSystem<engine::AudioSystem>(engine::AudioOutput::Null);
    {
        engine::Engine::BuildScope scope(s.e);
        engine::GameObject* o = engine::GameObject::create("FootStep");
        step = o->addComponent<engine::AudioSource>();
        step->setClip(engine::SoundBank::shared().clip("footstep"));
        s.dino->Sound_FootStep = o;
    }
    s.stick(0.5f, 0.0f);
    s.e.frame(kDt);
    // The first walking frame only schedules the step; the sound starts when the delayed call
    // runs, within the next 8 frames.
    EXPECT_FALSE(step->isPlaying());
    EXPECT_TRUE(s.dino->isInvoking("FootStep"));
    s.run(0.15f);
    EXPECT_TRUE(step->isPlaying());
}

// ---- the jump button ------------------------------------------------------------------------

struct JumpButtonScene : DinoScene {
    JumpButton* button = nullptr;
    engine::GuiTexture* image = nullptr;
    JumpButtonScene() : DinoScene(1, 1) {
        // The base constructor's build scope closed when that constructor returned, so creating
        // the button needs a new one.
        engine::Engine::BuildScope scope(e);
        engine::GameObject* o = engine::GameObject::create("JumpButton");
        o->transform().setPosition({0.9f, 0.1f, 0.0f});  // viewport point
        image = o->addComponent<engine::GuiTexture>();
        image->texture = engine::SpriteFactory::icon(engine::Icon::Jump);
        // The inset is centred on the viewport point, giving a 120 by 120 pixel square around it.
        image->pixelInset = {-60, -60, 120, 120};
        button = o->addComponent<JumpButton>();
        button->_dino = dino;
    }
    // Taken from the image's computed rectangle, so the touch lands on the button whatever the
    // window size.
    glm::vec2 inside() const { return image->screenRect().center(); }
};

// The touch begins outside the button and only moves in, so a check for newly begun touches alone
// would miss it.
TEST(JumpButton, AFingerSlidingInJumpsInTheFirstFrameItIsInside) {
    JumpButtonScene s;
    s.run(0.3f);
    s.in().touchDown(3, {600, 400});
    s.e.frame(kDt);
    EXPECT_FALSE(s.dino->Is_Jump);
    s.in().touchMove(3, s.inside());
    s.e.frame(kDt);
    EXPECT_TRUE(s.dino->Is_Jump);
}

TEST(JumpButton, ARestingFingerJumpsAgainOnceTheLockHasRunOut) {
    JumpButtonScene s;
    s.run(0.3f);
    s.in().touchDown(3, s.inside());
    s.e.frame(kDt);
    ASSERT_TRUE(s.dino->Is_Jump);
    // 53 frames pass with the finger still and no new touch, three more than the lock lasts. A
    // pending JumpFalse then belongs to the second jump.
    s.run(1.06f);  // JumpFalse has run and a later frame jumped again
    EXPECT_TRUE(s.dino->Is_Jump);
    EXPECT_TRUE(s.dino->isInvoking("JumpFalse"));
}

TEST(JumpButton, AHiddenOrDisabledButtonIgnoresTouches) {
    // The two passes differ in what is off: the whole object, or just the image while the button
    // component stays enabled. Each pass builds its own scene, so no jump lock or touch carries
    // over.
    for (bool hideObject : {true, false}) {
        JumpButtonScene s;
        s.run(0.3f);
        if (hideObject)
            s.button->gameObject()->setActive(false);
        else
            s.image->setEnabled(false);
        s.in().touchDown(3, s.inside());
        s.run(0.1f);
        EXPECT_FALSE(s.dino->Is_Jump) << (hideObject ? "hidden" : "image disabled");
    }
}

}  // namespace
