/*
 * Steps rigid bodies through the physics world and compares velocities, resting places and object
 * counts with values worked out by hand. A test builds its objects with the fixture's helpers,
 * changes them through their components, advances time with run() or single frames, and then reads
 * transforms, velocities and the world's counters. Changes to colliders, bodies and scenes are
 * given at least one frame before the counters are read. The last test stands apart: it uses an
 * engine without a physics world.
 */
#include "tests/platform/physics/PhysicsFixture.h"

#include "platform/core/Engine.h"

using namespace engine;

namespace {

// A frame of exactly this length is meant to be one physics step. The expected numbers below rest
// on its being 0.02 s, or 50 steps a second.
constexpr float kDt = Engine::fixedDeltaTime();

class PhysicsBodyTest : public physics_test::PhysicsFixture {
protected:
    // A body that nothing but the test sets in motion: without gravity or angular drag, a change
    // of velocity can be put down to the force under test.
    RigidBody* floating(const std::string& name, float mass, const glm::vec3& pos = glm::vec3(0.0f)) {
        GameObject* o = dynamicBox(name, pos, mass);
        auto* rb = o->getComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->setAngularDrag(0.0f);
        return rb;
    }
};

// One push and the velocity it must produce on a body that starts at rest.
struct ForceCase {
    const char* name;
    ForceMode mode;
    glm::vec3 amount;
    float mass;
    glm::vec3 deltaV;  // after one step
};

// Each row is paired with a flag telling whether the body has been through a frame before it is
// pushed.
class PhysicsForceTest : public PhysicsBodyTest, public ::testing::WithParamInterface<std::tuple<ForceCase, bool>> {};

// Δv = F·dt/m for a continuous force, J/m for an impulse; the same whether the body was already
// simulated or was added in this very frame (as the game's hits do).
TEST_P(PhysicsForceTest, ChangeOfVelocityIsWhatPhysicsSays) {
    const auto& [c, alreadyInWorld] = GetParam();
    RigidBody* rb = floating("Body", c.mass);
    // This frame brings the resting body into the simulation. When it is skipped, the force is
    // added to a body the world has not stepped yet and must not get lost.
    if (alreadyInWorld) run(kDt);
    rb->addForce(c.amount, c.mode);
    engine.frame(kDt);
    const glm::vec3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.deltaV.x, 1e-4f) << c.name;
    EXPECT_NEAR(v.y, c.deltaV.y, 1e-4f) << c.name;
    EXPECT_NEAR(v.z, c.deltaV.z, 1e-4f) << c.name;
    // Nothing carries over to the next step.
    engine.frame(kDt);
    EXPECT_NEAR(rb->velocity().x, c.deltaV.x, 1e-4f) << c.name;
    // The new velocity already moves the body in the step that produced it, so two steps cover two
    // full distances: for 30 m/s that is 30 * 2 * 0.02 = 1.2 m.
    EXPECT_NEAR(rb->gameObject()->transform().position().x, c.deltaV.x * 2.0f * kDt, 1e-4f) << c.name;
}

// Five pushes, each with both flags, make ten tests. For 2 kg, a force of 10 gives 10 * 0.02 / 2 =
// 0.1 and an impulse of 10 gives 10 / 2 = 5. The 7 kg rows show that mass plays no part in the
// other two modes: 3 stays 3, and an acceleration of 10 gives 10 * 0.02 = 0.2. The last row is
// 1500 * 0.02 / 1 = 30.
INSTANTIATE_TEST_SUITE_P(
    Modes, PhysicsForceTest,
    ::testing::Combine(
        ::testing::Values(ForceCase{"force", ForceMode::Force, {10, 0, 5}, 2.0f, {0.1f, 0, 0.05f}},
                          ForceCase{"impulse", ForceMode::Impulse, {10, 0, 5}, 2.0f, {5.0f, 0, 2.5f}},
                          ForceCase{"velocity change", ForceMode::VelocityChange, {3, 0, 0}, 7.0f, {3.0f, 0, 0}},
                          ForceCase{"acceleration", ForceMode::Acceleration, {10, 0, 0}, 7.0f, {0.2f, 0, 0}},
                          ForceCase{"hit of the game", ForceMode::Force, {1500, 0, 0}, 1.0f, {30.0f, 0, 0}}),
        ::testing::Bool()));

TEST_F(PhysicsBodyTest, ForcesAddUpWithinAStepAndStopAfterIt) {
    RigidBody* rb = floating("Body", 1.0f);
    run(kDt);
    rb->addForce({50, 0, 0});
    rb->addForce({50, 0, 0});
    engine.frame(kDt);
    // The two forces sum to 100, and 100 * 0.02 / 1 = 2. A second frame without a force must leave
    // the speed there: had the sum been kept, it would be 4.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    engine.frame(kDt);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsBodyTest, GravityAndDragPerSecond) {
    // Starts high up with nothing below, so it is in free fall for the whole second.
    RigidBody* falling = dynamicBox("Falling", {0, 100, 0})->getComponent<RigidBody>();
    RigidBody* dragged = floating("Dragged", 3.0f, {10, 0, 0});
    dragged->setDrag(1.0f);
    dragged->setVelocity({10, 0, 0});
    run(1.0f);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
    // Each step divides the speed by 1 + drag * dt, so after 50 steps it is 10 / 1.02^50, about
    // 3.715. Multiplying by 0.98 each step would give about 3.642, outside the tolerance. The mass
    // of 3 does not enter.
    EXPECT_NEAR(dragged->velocity().x, 10.0f / std::pow(1.0f + 1.0f * kDt, 50.0f), 1e-3f);
}

TEST_F(PhysicsBodyTest, FrozenAxesStayPut) {
    ground();
    // Frozen height over the ground's edge: gravity and a set vertical speed change nothing.
    RigidBody* hover = dynamicBox("Hover", {30, 3, 0})->getComponent<RigidBody>();
    // The constraints are flags and combine: height and rotation are frozen, while x stays free so
    // that the body can still drift sideways.
    hover->setConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
    hover->setVelocity({1, 5, 0});
    hover->addForce({0, 100, 0}, ForceMode::Impulse);
    hover->addTorque({3, 3, 3}, ForceMode::Impulse);

    // Frozen x: a heavy body rammed into it along x does not move it along x.
    RigidBody* pinned = dynamicBox("Pinned", {0, 0.5f, 0})->getComponent<RigidBody>();
    pinned->setConstraints(RigidBodyConstraints::FreezePositionX);
    RigidBody* ram = dynamicBox("Ram", {-3, 0.5f, 0}, 20.0f)->getComponent<RigidBody>();
    ram->setVelocity({6, 0, 0});

    run(2.0f);
    // Compared far more tightly than the free axis, because a frozen one must not even creep.
    // Along x the body moves on at 1 m/s for 2 s, from 30 to 32.
    EXPECT_FLOAT_EQ(hover->gameObject()->transform().position().y, 3.0f);
    EXPECT_NEAR(hover->gameObject()->transform().position().x, 32.0f, 1e-3f);
    EXPECT_EQ(hover->velocity().y, 0.0f);
    EXPECT_EQ(glm::length(hover->angularVelocity()), 0.0f);
    EXPECT_FLOAT_EQ(pinned->gameObject()->transform().position().x, 0.0f);
    EXPECT_LT(ram->gameObject()->transform().position().x, -0.5f) << "the ram went through";
}

// The hits of the game: a static prop gets a rigid body, falls, and is made static again 3 s
// later. It must stay where it landed, and be solid and visible to rays there.
TEST_F(PhysicsBodyTest, PropGivenABodyRemovedLaterStaysWhereItLanded) {
    ground();
    GameObject* prop = box("Bench", {0, 3, 0}, {2, 1, 1});
    run(0.1f);
    // The ground and the bench. Fatal, because the counts that follow are changes from this state.
    ASSERT_EQ(world.staticColliderCount(), 2u);
    ASSERT_NEAR(prop->transform().position().y, 3.0f, 1e-6f) << "a static prop does not fall";

    auto* rb = prop->addComponent<RigidBody>();
    rb->setVelocity({2, 0, 0});
    // The time runs from here. The checks come after 1.5 s, after 2.9 s with the body still
    // present, and after 3.1 s with it gone.
    rb->removeAfter(3.0f);
    run(1.5f);
    // The bench's collider now belongs to the body, so only the ground still counts as static.
    EXPECT_EQ(world.staticColliderCount(), 1u);
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_EQ(prop->getComponent<BoxCollider>()->attachedRigidBody(), rb);
    run(1.4f);
    ASSERT_NE(prop->getComponent<RigidBody>(), nullptr) << "removed too early";
    // Copied, since later checks need the place as it was just before the body goes. The bench is
    // 1 high, so its centre rests at 0.5.
    const glm::vec3 landed = prop->transform().position();
    EXPECT_NEAR(landed.y, 0.5f, 0.03f);
    EXPECT_GT(landed.x, 0.5f) << "it slid along before stopping";

    run(0.2f);
    EXPECT_EQ(prop->getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(world.staticColliderCount(), 2u);
    // Two objects in Bullet for two static colliders: the removed body has left none behind.
    EXPECT_EQ(world.bulletObjectCount(), 2u);
    run(2.0f);
    EXPECT_NEAR(glm::distance(prop->transform().position(), landed), 0.0f, 1e-3f);

    auto hit = world.raycast({landed.x, 10, landed.z}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, prop);
    // The ray comes down on the bench's top, half its height above its centre. This shows that the
    // static collider was rebuilt where the bench landed, not at its old height of 3.
    EXPECT_NEAR(hit->point.y, landed.y + 0.5f, 0.02f);
    // A crate dropped on it rests on top.
    GameObject* crate = dynamicBox("Crate", {landed.x, 3, landed.z});
    run(2.0f);
    EXPECT_NEAR(crate->transform().position().y, landed.y + 1.0f, 0.05f);
}

TEST_F(PhysicsBodyTest, BodyUsesTheCollidersOfItsChildren) {
    ground();
    GameObject* cart = GameObject::create("Cart");
    cart->transform().setPosition({0, 3, 0});
    // Two spheres of radius 0.5, placed evenly about the cart's origin, so the cart should come
    // down level. The cart has no collider of its own.
    for (float x : {-2.0f, 2.0f}) {
        GameObject* wheel = GameObject::create("Wheel", &cart->transform());
        wheel->transform().setLocalPosition({x, 0, 0});
        wheel->addComponent<SphereCollider>(0.5f);
    }
    auto* rb = cart->addComponent<RigidBody>(4.0f);
    run(2.0f);
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_EQ(world.staticColliderCount(), 1u) << "only the ground is static";
    for (Transform* w : cart->transform().children()) {
        EXPECT_EQ(w->gameObject()->getComponent<SphereCollider>()->attachedRigidBody(), rb);
        EXPECT_NEAR(w->position().y, 0.5f, 0.03f) << "both wheels rest on the ground";
    }
    EXPECT_NEAR(cart->transform().position().x, 0.0f, 0.05f) << "centre of mass between the wheels";
    // The ray reports the child whose collider it met, not the cart that owns the body.
    auto hit = world.raycast({2, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), "Wheel");
    EXPECT_GT(hit->object->transform().position().x, 1.0f) << "the wheel under the ray";

    // A wheel taken off the cart is a static collider where it was left.
    Transform* left = cart->transform().child(0);
    const glm::vec3 leftAt = left->position();
    // Leaves the parent but keeps its place in the world, as the last check of this step confirms.
    // Its collider drops out of the cart's body and joins the ground as the second static one.
    left->setParent(nullptr);
    run(0.5f);
    EXPECT_EQ(left->gameObject()->getComponent<SphereCollider>()->attachedRigidBody(), nullptr);
    EXPECT_EQ(world.staticColliderCount(), 2u);
    EXPECT_NEAR(glm::distance(left->position(), leftAt), 0.0f, 1e-4f);

    // Without its body the wheels stay where they are as two static colliders.
    GameObject::destroy(rb);
    run(0.1f);
    EXPECT_EQ(world.staticColliderCount(), 3u);
    EXPECT_EQ(world.bulletObjectCount(), 3u);
}

TEST_F(PhysicsBodyTest, SleepsAtRestAndWakesWhenItsSupportGoes) {
    ground();
    // 0.2 thick and centred at 2, so its top is at 2.1. The crate at 2.6 starts in contact, its
    // lower face being half a unit below its centre.
    GameObject* shelf = box("Shelf", {0, 2, 0}, {2, 0.2f, 2});
    RigidBody* crate = dynamicBox("Crate", {0, 2.6f, 0})->getComponent<RigidBody>();
    run(4.0f);
    ASSERT_TRUE(crate->isSleeping());
    // A sleeping body is not simulated, so unless losing its support wakes it, the crate would
    // hang in the air at 2.6.
    shelf->setActive(false);
    run(1.0f);
    EXPECT_NEAR(crate->gameObject()->transform().position().y, 0.5f, 0.05f);

    crate->sleep();
    EXPECT_TRUE(crate->isSleeping());
    // Wakes the body inside the call, with no frame run before the check. If it went on sleeping,
    // the impulse would have no visible effect.
    crate->addForce({0, 50, 0}, ForceMode::Impulse);
    EXPECT_FALSE(crate->isSleeping());
}

TEST_F(PhysicsBodyTest, KinematicBodyFollowsItsTransformAndPushes) {
    ground();
    GameObject* plow = dynamicBox("Plow", {-3, 0.5f, 0}, 1.0f);
    plow->getComponent<RigidBody>()->setKinematic(true);
    RigidBody* crate = dynamicBox("Crate", {0, 0.5f, 0})->getComponent<RigidBody>();
    for (int i = 0; i < 100; ++i) {
        // Moved before each frame, so that the step sees a new pose. 100 moves of 0.05 carry the
        // plow 5 m, from -3 to 2, in 2 s.
        plow->transform().translate({0.05f, 0, 0}, Space::World);  // 2.5 m/s
        engine.frame(kDt);
    }
    EXPECT_NEAR(plow->transform().position().x, 2.0f, 1e-4f) << "gravity and contacts leave it alone";
    EXPECT_NEAR(plow->transform().position().y, 0.5f, 1e-4f);
    // With the plow at 2 and half a unit on either side of the contact, a crate touching it is
    // centred at 3. The bound leaves 0.1 of slack.
    EXPECT_GT(crate->gameObject()->transform().position().x, 2.9f) << "pushed ahead of the plow";
}

TEST_F(PhysicsBodyTest, SceneLoadAndDestructionLeaveNothingInBullet) {
    engine.registerScene("City", 0, [this] {
        ground();
        for (int i = 0; i < 5; ++i) box("Prop", {float(i) * 2, 0.5f, 3});
        for (int i = 0; i < 5; ++i) dynamicBox("Crate", {float(i) * 2, 2, -3});
        GameObject* keeper = dynamicBox("Keeper", {0, 5, 0});
        keeper->keepAcrossScenes();
    });
    engine.registerScene("Empty", 1, [] {});
    engine.loadSceneNow("City");
    run(1.0f);
    // The ground, five props, five crates and the keeper: 1 + 5 + 5 + 1 = 12.
    EXPECT_EQ(world.bulletObjectCount(), 12u);
    // Unlike loadSceneNow above, this is followed by frames before the counts are read, which
    // gives the change of scene time to happen. The same goes for destroying the keeper.
    engine.loadScene("Empty");
    run(0.1f);
    EXPECT_EQ(world.bulletObjectCount(), 1u) << "only the object kept across scenes";
    EXPECT_EQ(world.bodyCount(), 1u);
    GameObject::destroy(GameObject::find("Keeper"));
    run(0.1f);
    EXPECT_EQ(world.bulletObjectCount(), 0u);
}

// A plain test without the fixture, which would bring a physics world with it.
TEST(PhysicsNoWorldTest, ComponentsWithoutAWorldKeepTheirStateAndDoNothing) {
    Engine e;
    setLogLevel(LogLevel::Silent);
    GameObject* o = GameObject::create("Loose");
    o->transform().setPosition({0, 5, 0});
    o->addComponent<BoxCollider>();
    auto* rb = o->addComponent<RigidBody>(2.0f);
    rb->setVelocity({1, 0, 0});
    // With no step to wait for, the impulse goes straight into the stored velocity: 10 / 2 kg adds
    // 5 along y and gives (1, 5, 0).
    rb->addForce({0, 10, 0}, ForceMode::Impulse);
    rb->removeAfter(0.0f);
    rb->setMass(-1.0f);  // rejected
    e.runFor(0.5f, Engine::fixedDeltaTime());
    // Half a second of frames moves nothing: the velocity is kept but not applied, and gravity
    // does not act either. The body is still there to be read although removeAfter(0) was called.
    EXPECT_EQ(o->transform().position(), glm::vec3(0, 5, 0));
    EXPECT_EQ(rb->velocity(), glm::vec3(1, 5, 0));
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    // Using the components must not have created a world behind the scenes.
    EXPECT_EQ(PhysicsWorld::find(), nullptr);
}

}  // namespace
