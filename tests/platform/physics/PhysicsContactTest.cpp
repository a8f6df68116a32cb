#include "tests/platform/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::ContactLog;

namespace {

class PhysicsContactTest : public physics_test::PhysicsFixture {};

TEST_F(PhysicsContactTest, ReportedOnceOnBothSidesWhileTouchingAndAgainAfterSeparating) {
    GameObject* g = ground();
    GameObject* b = dynamicBox("Crate", {0.0f, 2.0f, 0.0f});
    auto* groundLog = g->addComponent<ContactLog>();
    auto* crateLog = b->addComponent<ContactLog>();

    run(3.0f);  // falls, lands, rests
    ASSERT_EQ(crateLog->countWith("Ground"), 1);
    ASSERT_EQ(groundLog->countWith("Crate"), 1);
    const auto& c = crateLog->seen[0];
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "normal points from the ground toward the crate";
    EXPECT_NEAR(groundLog->seen[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    EXPECT_LT(c.relativeVelocity.y, -4.0f) << "the crate was falling at about 6 m/s";
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);

    // Lifted clear by game code, it falls and touches anew.
    b->transform().setPosition({0.0f, 1.5f, 0.0f});
    run(2.0f);
    EXPECT_EQ(crateLog->countWith("Ground"), 2);
    EXPECT_EQ(groundLog->countWith("Crate"), 2);
}

// The walking dinosaur moves by its transform; the props it walks into must still stop it and
// report the contact.
TEST_F(PhysicsContactTest, BodyMovedByItsTransformStillCollides) {
    box("Wall", {5.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 4.0f});  // face at x = 4.5
    GameObject* dino = GameObject::create("Dino");
    dino->transform().setPosition({0.0f, 1.0f, 0.0f});
    dino->addComponent<CapsuleCollider>(0.5f, 2.0f);
    auto* rb = dino->addComponent<RigidBody>(10.0f);
    rb->setUseGravity(false);
    rb->setConstraints(RigidBodyConstraints::FreezeRotation);
    auto* log = dino->addComponent<ContactLog>();

    float xAfterOneSecond = 0.0f;
    for (int i = 0; i < 100; ++i) {
        dino->transform().translate({0.1f, 0.0f, 0.0f}, Space::World);  // 5 m/s into the wall
        engine.frame(Engine::fixedDeltaTime());
        if (i == 49) xAfterOneSecond = dino->transform().position().x;
    }
    EXPECT_EQ(log->countWith("Wall"), 1);
    const float x = dino->transform().position().x;
    EXPECT_NEAR(x, xAfterOneSecond, 0.02f) << "the wall did not stop it";
    EXPECT_GT(x, 3.9f);
    EXPECT_LT(x, 4.1f) << "rests hardly deeper than one frame's motion in the wall";
}

// The hit of the game: a static prop touched by the dinosaur gets a rigid body, a push along the
// dinosaur's motion and is made static again 3 s later, all from inside the contact callback.
TEST_F(PhysicsContactTest, PropTurnedIntoBodyInsideCallbackIsNotReportedAgain) {
    ground();
    GameObject* hydrant = box("Hydrant", {3.0f, 0.5f, 0.0f});
    GameObject* dino = dynamicBox("Dino", {0.0f, 0.5f, 0.0f}, 50.0f);
    dino->getComponent<RigidBody>()->setConstraints(RigidBodyConstraints::FreezeRotation);
    auto* dinoLog = dino->addComponent<ContactLog>();
    auto* hydrantLog = hydrant->addComponent<ContactLog>();
    dinoLog->onHit = [](const Contact& c) {
        if (c.other->name() != "Hydrant" || c.other->getComponent<RigidBody>()) return;
        auto* body = c.other->addComponent<RigidBody>();
        body->setConstraints(RigidBodyConstraints::FreezePositionY);
        body->addForce(glm::vec3(5.0f, 0.0f, 0.0f) * 100.0f, ForceMode::Force);
        body->removeAfter(3.0f);
    };

    for (int i = 0; i < 40; ++i) {
        dino->transform().translate({0.1f, 0.0f, 0.0f}, Space::World);
        engine.frame(Engine::fixedDeltaTime());
    }
    EXPECT_EQ(dinoLog->countWith("Hydrant"), 1);
    EXPECT_EQ(hydrantLog->countWith("Dino"), 1);
    ASSERT_NE(hydrant->getComponent<RigidBody>(), nullptr);
    EXPECT_GT(hydrant->transform().position().x, 4.0f) << "the push moved it along +x";
    EXPECT_NEAR(hydrant->transform().position().y, 0.5f, 1e-4f) << "its height is frozen";

    run(3.0f);
    EXPECT_EQ(hydrant->getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(hydrant->getComponent<BoxCollider>()->attachedRigidBody(), nullptr);
}

TEST_F(PhysicsContactTest, DestroyingOrDeactivatingInsideTheCallbackIsSafe) {
    GameObject* g = ground();
    dynamicBox("A", {-2.0f, 1.0f, 0.0f});
    GameObject* b = dynamicBox("B", {2.0f, 1.0f, 0.0f});
    GameObject* c = dynamicBox("C", {6.0f, 1.0f, 0.0f});
    auto* groundLog = g->addComponent<ContactLog>();
    // All three land in the same step. A's landing takes the ground and A with it; the others must
    // still get their contact with the (dying) ground, in whatever order the pairs come.
    int groundSawA = 0;  // the ground's log dies with it
    groundLog->onHit = [g, &groundSawA](const Contact& ct) {
        if (ct.other->name() != "A") return;
        ++groundSawA;
        GameObject::destroy(ct.other);
        GameObject::destroy(g);
    };
    auto* bLog = b->addComponent<ContactLog>();
    bLog->onHit = [b](const Contact&) { b->setActive(false); };
    auto* cLog = c->addComponent<ContactLog>();

    run(2.0f);
    EXPECT_EQ(groundSawA, 1);
    EXPECT_EQ(bLog->countWith("Ground"), 1);
    EXPECT_EQ(GameObject::find("Ground"), nullptr);
    EXPECT_EQ(GameObject::find("A"), nullptr);
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_EQ(cLog->countWith("Ground"), 1);
    // Only C is left in Bullet, falling through where the ground was.
    EXPECT_EQ(world.bulletObjectCount(), 1u);
    EXPECT_LT(c->transform().position().y, 0.0f);

    b->setActive(true);  // comes back as a body
    run(0.1f);
    EXPECT_EQ(world.bulletObjectCount(), 2u);
    EXPECT_EQ(world.bodyCount(), 2u);
}

struct LayerCase {
    int crateLayer, groundLayer;
    bool ignore;
    bool lands;
};

class PhysicsLayerTest : public physics_test::PhysicsFixture, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PhysicsLayerTest, IgnoredLayerPairsPassThroughEachOther) {
    const LayerCase p = GetParam();
    world.ignoreLayerCollision(3, 7, p.ignore);
    GameObject* g = ground();
    g->setLayer(p.groundLayer);
    GameObject* b = dynamicBox("Crate", {0.0f, 1.0f, 0.0f});
    b->setLayer(p.crateLayer);
    auto* log = b->addComponent<ContactLog>();
    run(1.5f);
    EXPECT_EQ(log->countWith("Ground"), p.lands ? 1 : 0);
    EXPECT_EQ(b->transform().position().y > 0.4f, p.lands);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsLayerTest,
                         ::testing::Values(LayerCase{3, 7, true, false}, LayerCase{7, 3, true, false},
                                           LayerCase{3, 7, false, true}, LayerCase{3, 3, true, true},
                                           LayerCase{0, 7, true, true}));

// Layers 3 and 7 ignore each other. Layer changes of a static and of a body take effect while
// running, and wake what was asleep on them.
TEST_F(PhysicsContactTest, LayerChangesApplyWhileRunning) {
    world.ignoreLayerCollision(3, 7);
    GameObject* g = ground();
    GameObject* first = dynamicBox("First", {0.0f, 1.0f, 0.0f});
    first->setLayer(3);
    run(3.0f);
    ASSERT_TRUE(first->getComponent<RigidBody>()->isSleeping());
    g->setLayer(7);
    run(0.5f);
    EXPECT_LT(first->transform().position().y, 0.0f) << "fell through the ground that moved to layer 7";

    GameObject* second = dynamicBox("Second", {3.0f, 1.0f, 0.0f});
    run(3.0f);
    ASSERT_NEAR(second->transform().position().y, 0.5f, 0.05f);
    second->setLayer(3);
    run(0.5f);
    EXPECT_LT(second->transform().position().y, 0.0f) << "fell through once on layer 3";
}

}  // namespace
