/*
 * Casts rays at a row of three colliders along +x and checks which object is hit, how far away,
 * and with what point and normal. The row is built anew before each test. A table of cases varies
 * origin, direction, range and layer mask against the unchanged row, while the single tests move,
 * resize, hide or add colliders and cast again with no step between. The last test drops a crate
 * through a trigger instead of casting a ray.
 */
#include "tests/platform/physics/PhysicsFixture.h"

using namespace engine;

namespace {

class PhysicsRaycastTest : public physics_test::PhysicsFixture {
protected:
    // The row covers x 4.5 to 5.5, 9.5 to 10.5 and 14.5 to 15.5; the distances in the case table
    // are measured to these faces.
    void SetUp() override {
        // Along +x: a layer-0 box at 5, a layer-3 sphere at 10, a layer-0 box at 15.
        near_ = box("Near", {5, 0, 0});
        mid_ = GameObject::create("Mid");
        mid_->transform().setPosition({10, 0, 0});
        mid_->addComponent<SphereCollider>(0.5f);
        mid_->setLayer(3);
        far_ = box("Far", {15, 0, 0});
    }
    GameObject *near_ = nullptr, *mid_ = nullptr, *far_ = nullptr;
};

struct RayCase {
    const char* name;
    glm::vec3 origin, direction;
    float maxDistance;
    std::uint32_t mask;
    const char* expected;  // null: no hit
    // Not read when `expected` is null.
    float distance;
};

class PhysicsRayCaseTest : public PhysicsRaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRayCaseTest, HitsTheNearestColliderInTheMask) {
    const RayCase c = GetParam();
    auto hit = world.raycast(c.origin, c.direction, c.maxDistance, c.mask);
    // No-hit rows must leave here: the zero direction among them cannot be normalised by the
    // checks below.
    if (!c.expected) {
        EXPECT_FALSE(hit.has_value()) << c.name << " hit " << hit->object->name();
        return;
    }
    ASSERT_TRUE(hit.has_value()) << c.name;
    EXPECT_EQ(hit->object->name(), c.expected) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.name;
    // The direction is normalised first, so the {7, 0, 0} row proves that the distance is in
    // metres and not in multiples of the direction given.
    EXPECT_NEAR(glm::distance(hit->point, c.origin + glm::normalize(c.direction) * c.distance), 0.0f, 1e-3f) << c.name;
    // Exact opposition holds because the rays meet box faces head-on and pass through the sphere's
    // centre.
    EXPECT_NEAR(glm::dot(hit->normal, -glm::normalize(c.direction)), 1.0f, 1e-3f) << c.name;
    EXPECT_EQ(hit->collider, hit->object->getComponent<Collider>()) << c.name;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::uint32_t kLayer0 = 1u << 0, kLayer3 = 1u << 3;

// A ray that starts inside a collider skips it: from x = 5 inside Near the next face is Mid's at
// 9.5, so 4.5. Backwards from x = 20, Far's face at 15.5 is also 4.5 away. A range of 4.4 ends
// just short of Near's face.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRayCaseTest,
    ::testing::Values(RayCase{"all layers", {0, 0, 0}, {1, 0, 0}, kInf, kAllLayers, "Near", 4.5f},
                      RayCase{"unnormalised direction", {0, 0, 0}, {7, 0, 0}, kInf, kAllLayers, "Near", 4.5f},
                      RayCase{"layer 3 only", {0, 0, 0}, {1, 0, 0}, kInf, kLayer3, "Mid", 9.5f},
                      RayCase{"from between", {7, 0, 0}, {1, 0, 0}, kInf, kAllLayers, "Mid", 2.5f},
                      RayCase{"starts inside", {5, 0, 0}, {1, 0, 0}, kInf, kAllLayers, "Mid", 4.5f},
                      RayCase{"backwards", {20, 0, 0}, {-1, 0, 0}, 100.0f, kLayer0, "Far", 4.5f},
                      RayCase{"too short", {0, 0, 0}, {1, 0, 0}, 4.4f, kAllLayers, nullptr, 0},
                      RayCase{"empty layer", {0, 0, 0}, {1, 0, 0}, kInf, 1u << 9, nullptr, 0},
                      RayCase{"zero direction", {0, 0, 0}, {0, 0, 0}, kInf, kAllLayers, nullptr, 0},
                      RayCase{"negative distance", {0, 0, 0}, {1, 0, 0}, -1.0f, kAllLayers, nullptr, 0},
                      RayCase{"misses", {0, 3, 0}, {1, 0, 0}, kInf, kAllLayers, nullptr, 0}));

TEST_F(PhysicsRaycastTest, SeesCollidersAddedMovedOrRemovedSinceTheLastStep) {
    run(0.1f);
    near_->transform().setPosition({3, 0, 0});  // game code moves a static prop
    // No step runs after the move, so the cast itself must see the new place: 3 - 0.5 = 2.5.
    auto hit = world.raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);

    near_->setActive(false);
    hit = world.raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, mid_);

    GameObject* added = box("Added", {1.5f, 0, 0});  // no step since
    hit = world.raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, added);

    // Half of 0.2 around x = 1.5 puts the face at 1.4.
    added->getComponent<BoxCollider>()->setSize({0.2f, 0.2f, 0.2f});
    hit = world.raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 1.4f, 1e-3f);
}

TEST_F(PhysicsRaycastTest, ScaledAndTriggerColliders) {
    far_->transform().setLocalScale({4, 4, 4});  // now spans x 13 to 17
    mid_->setActive(false);
    near_->getComponent<BoxCollider>()->setTrigger(true);
    auto hit = world.raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, near_) << "rays see triggers";
    // Starts beyond Near, and Mid is inactive, so Far's scaled face at 13 is next: 13 - 6 = 7.
    hit = world.raycast({6, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 7.0f, 1e-3f);
}

// A trigger reports the body that enters it but does not stop it.
TEST_F(PhysicsRaycastTest, TriggerReportsButDoesNotStop) {
    GameObject* zone = box("Zone", {0, -5, 0}, {4, 1, 4});
    zone->getComponent<BoxCollider>()->setTrigger(true);
    auto* log = zone->addComponent<physics_test::ContactLog>();
    GameObject* crate = dynamicBox("Crate", {0, 0, 0});
    run(2.0f);
    EXPECT_EQ(log->countWith("Crate"), 1);
    // Resting on the zone's top would hold the crate at y = -4, so a height below -10 shows that
    // it passed through.
    EXPECT_LT(crate->transform().position().y, -10.0f);
}

}  // namespace
