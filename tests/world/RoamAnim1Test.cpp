#include "world/RoamAnim1.h"

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 50.0f;

// An animal whose model (Animal1) is its own object, as the city builds them, or a separate
// object when `separateModel` is set (to see which of the two turns).
struct AnimalRig {
    Engine e;
    GameObject* dino = nullptr;
    GameObject* holder = nullptr;  // carries RoamAnim1
    GameObject* model = nullptr;   // Animal1
    RoamAnim1* roam = nullptr;
    Animation* anim = nullptr;
    AudioSource* audio = nullptr;

    explicit AnimalRig(const glm::vec3& dinoAt, bool separateModel = false) {
        setLogLevel(LogLevel::Error);
        e.addSystem<AnimationSystem>();
        Engine::BuildScope scope(e);
        dino = GameObject::create("Dino");
        dino->setTag("Dinos");
        dino->transform().setPosition(dinoAt);
        holder = GameObject::create("Cow");
        holder->setTag("Cow");
        model = separateModel ? GameObject::create("CowModel") : holder;
        if (separateModel) {
            holder->transform().setPosition({0, 0, 5});
            model->transform().setPosition({10, 0, 0});
        } else {
            holder->transform().setPosition({10, 0, 0});
        }
        GameObject::create("Alive", &model->transform());
        GameObject::create("Dead", &model->transform())->setActive(false);
        anim = model->addComponent<Animation>();
        addStandardClips(*anim, Rig::Quadruped, {{"WalkNew", "walk"}, {"RunNew", "run"}, {"DieNew", "die"}});
        roam = holder->addComponent<RoamAnim1>();
        roam->Animal1 = model;
        roam->Dinos = dino;
        roam->Animal1Speed = 3.0f;
        roam->DistanceToFind = 5;  // replaced by 80 at start
        audio = holder->addComponent<AudioSource>();
    }
    void frame() { e.frame(kDt); }
    glm::vec3 modelAt() const { return model->transform().position(); }
    bool childActive(int i) const { return model->transform().child(i)->gameObject()->activeSelf(); }
};

bool sameDirection(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(glm::normalize(a), glm::normalize(b), 1e-3f));
}

}  // namespace

TEST(RoamAnim1Test, StartsAliveWithAReachOfEightyAndALoopingCall) {
    AnimalRig rig({500, 0, 0});
    rig.roam->Is_Died = true;
    rig.frame();
    EXPECT_FALSE(rig.roam->Is_Died);
    EXPECT_EQ(rig.roam->DistanceToFind, 80);
    EXPECT_TRUE(rig.audio->loop());
}

TEST(RoamAnim1Test, ActsAtExactlyEightyMetresAndNotBeyond) {
    {
        AnimalRig rig({90, 0, 0});  // the animal stands at x = 10
        rig.frame();
        EXPECT_FLOAT_EQ(rig.roam->DistanceBt, 80.0f);
        EXPECT_LT(rig.modelAt().x, 10.0f) << "backs away from the dinosaur";
        EXPECT_EQ(rig.anim->current(), "WalkNew");
        EXPECT_NEAR(rig.roam->SpeedToLook, 0.02f, 1e-6f);
    }
    {
        AnimalRig rig({90.01f, 0, 0});
        rig.frame();
        EXPECT_EQ(rig.modelAt(), glm::vec3(10, 0, 0));
        EXPECT_EQ(rig.anim->current(), "");
        EXPECT_EQ(rig.roam->SpeedToLook, 0.0f);
    }
}

// Which object turns, toward what, and which way the model moves, for the four orientation modes.
// The model stands at A = (10, 0, 0), the behaviour's own object at (0, 0, 5), the dinosaur at
// D = (30, 0, 0); on the first near frame the look ramp k is 0, so k A - D = -D and k A + D = D.
TEST(RoamAnim1Test, OrientationModesTable) {
    struct Case {
        bool towards, fix;
        bool modelTurns;        // else the behaviour's object turns
        glm::vec3 lookDirection;  // of the turning object
        glm::vec3 move;           // of the model, per second
    };
    const glm::vec3 holderAt(0, 0, 5);
    const Case cases[] = {
        {false, false, true, {1, 0, 0}, {-3, 0, 0}},                          // looks at D, backs off
        {false, true, false, glm::vec3(-30, 0, 0) - holderAt, {0, 0, 3}},     // holder at k A - D
        {true, false, false, glm::vec3(-30, 0, 0) - holderAt, {0, 0, -3}},    // holder at k A - D
        {true, true, false, glm::vec3(30, 0, 0) - holderAt, {0, 0, 3}},       // holder at k A + D
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "TowardsDino " << c.towards << ", Is_ToFixAngle " << c.fix);
        AnimalRig rig({30, 0, 0}, true);
        rig.roam->TowardsDino = c.towards;
        rig.roam->Is_ToFixAngle = c.fix;
        rig.frame();
        GameObject* turned = c.modelTurns ? rig.model : rig.holder;
        GameObject* still = c.modelTurns ? rig.holder : rig.model;
        EXPECT_TRUE(sameDirection(turned->transform().forward(), c.lookDirection));
        EXPECT_EQ(still->transform().rotation(), glm::quat(1, 0, 0, 0));
        const glm::vec3 moved = rig.modelAt() - glm::vec3(10, 0, 0);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(moved, c.move * kDt, 1e-4f))) << moved.x << " " << moved.z;
    }
}

TEST(RoamAnim1Test, AnimalsTurnOnlyAboutTheVerticalAndStayOnTheGround) {
    // The dinosaur's body stands higher than the animal: looking at it in 3D used to tilt the
    // animal, which then walked up into the air.
    for (bool towards : {false, true}) {
        for (bool fix : {false, true}) {
            SCOPED_TRACE(testing::Message() << "TowardsDino " << towards << ", Is_ToFixAngle " << fix);
            AnimalRig rig({30, 4, 0});
            rig.roam->TowardsDino = towards;
            rig.roam->Is_ToFixAngle = fix;
            for (int i = 0; i < 300; ++i) rig.frame();
            EXPECT_NEAR(rig.modelAt().y, 0.0f, 1e-3f);
            EXPECT_NEAR(rig.model->transform().forward().y, 0.0f, 1e-4f);
        }
    }
}

TEST(RoamAnim1Test, AHunterRunsAtEightFromItsFirstNearFrameOn) {
    AnimalRig rig({50, 0, 0});
    rig.roam->Is_Hunt = true;
    rig.frame();
    EXPECT_EQ(rig.anim->current(), "RunNew");
    EXPECT_FLOAT_EQ(rig.roam->Animal1Speed, 8.0f);
    EXPECT_NEAR(rig.modelAt().x, 10.0f - 3.0f * kDt, 1e-4f) << "the first near frame still moves at the scene speed";

    rig.dino->transform().setPosition({500, 0, 0});
    rig.frame();
    rig.roam->Animal1Speed = 8.0f;  // unchanged while far
    const float x = rig.modelAt().x;
    rig.dino->transform().setPosition({x + 40, 0, 0});
    rig.frame();
    EXPECT_NEAR(rig.modelAt().x, x - 8.0f * kDt, 1e-4f);
}

TEST(RoamAnim1Test, TheLookRampClimbsTwoHundredthsANearFrameStopsJustAboveTwoAndDecaysWhenFar) {
    AnimalRig rig({20, 0, 0});
    rig.roam->Animal1Speed = 0.0f;
    for (int i = 0; i < 50; ++i) rig.frame();
    EXPECT_NEAR(rig.roam->SpeedToLook, 1.0f, 1e-3f);
    for (int i = 0; i < 100; ++i) rig.frame();
    EXPECT_GT(rig.roam->SpeedToLook, 2.0f);
    EXPECT_LE(rig.roam->SpeedToLook, 2.02f);
    const float top = rig.roam->SpeedToLook;
    rig.dino->transform().setPosition({500, 0, 0});
    for (int i = 0; i < 10; ++i) rig.frame();
    EXPECT_NEAR(rig.roam->SpeedToLook, top - 0.1f, 1e-3f);
    EXPECT_EQ(rig.anim->current(), "WalkNew") << "far: the last clip keeps playing";
}

TEST(RoamAnim1Test, DeathByTheScorerShowsTheCarcassAndStopsEverything) {
    AnimalRig rig({40, 0, 0});
    rig.frame();
    rig.roam->CallDied();
    EXPECT_TRUE(rig.roam->Is_Died);
    EXPECT_EQ(rig.anim->current(), "DieNew");
    EXPECT_TRUE(rig.childActive(1));
    EXPECT_FALSE(rig.childActive(0));
    EXPECT_FALSE(rig.audio->loop());

    const glm::vec3 at = rig.modelAt();
    const glm::quat turn = rig.model->transform().rotation();
    rig.dino->transform().setPosition(at + glm::vec3(0, 0, 5));
    for (int i = 0; i < 20; ++i) rig.frame();
    EXPECT_EQ(rig.modelAt(), at);
    EXPECT_EQ(rig.model->transform().rotation(), turn);
}

TEST(RoamAnim1Test, ATouchOfTheDinosaurKillsButKeepsTheLiveModelOtherTouchesDoNothing) {
    AnimalRig rig({40, 0, 0});
    rig.frame();
    GameObject* car = GameObject::create("Car");
    car->setTag("Vehicle");
    rig.roam->onContact(Contact{car, &car->transform()});
    EXPECT_FALSE(rig.roam->Is_Died);

    rig.roam->onContact(Contact{rig.dino, &rig.dino->transform()});
    EXPECT_TRUE(rig.roam->Is_Died);
    EXPECT_EQ(rig.anim->current(), "DieNew");
    EXPECT_TRUE(rig.childActive(0));
    EXPECT_FALSE(rig.childActive(1));
    EXPECT_FALSE(rig.audio->loop());
}
