/*
 * Checks the engine's transform maths: Euler conversions, world and local poses, aiming,
 * reparenting and direction conversion. The Euler test works on plain quaternions, while the
 * others share a fixture whose parent is moved, turned and scaled, so a conversion that skips one
 * of those steps gives a wrong number. Most checks go round trip: a value is set in one space,
 * read in the other and mapped back through the parent. Positions and angles are compared per
 * component, rotations by quaternion dot product.
 */
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>

using namespace engine;

namespace {

// Compares plain numbers with no wrap-around, so an angle read back as 359.999 does not match an
// expected 0.
void near3(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// The same rotation (q and -q are one rotation).
void sameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-4f) {
    // The dot product is the cosine of half the angle between the two rotations, and abs folds q
    // and -q together. With eps 1e-4 that allows a difference of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f, eps);
}

class TransformTest : public ::testing::Test {
protected:
    // The scale is uniform, so a child's world scale stays exact under the rotation; uneven scale
    // combined with rotation would shear.
    void SetUp() override {
        parent = GameObject::create("Parent");
        parent->transform().setPosition({10, -2, 5});
        parent->transform().setEulerAngles({20, 135, -30});
        parent->transform().setLocalScale({2, 2, 2});
        child = GameObject::create("Child", &parent->transform());
    }
    Engine e;
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
};

TEST(EulerTest, ConventionAndRoundTrips) {
    // Yaw turns forward (+z) toward +x; a positive pitch lowers the nose.
    near3(quatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    near3(quatFromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    // z applies first, then x, then y.
    const glm::quat zxy = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)) *
                          glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 0, 1));
    sameRotation(quatFromEuler({20, 30, 10}), zxy);

    struct Case {
        glm::vec3 in, expect;  // expect: the angles read back, each in [0, 360)
    };
    // Inputs outside [0, 360) must come back wrapped: -30 reads as 330, -89 as 271 and 720 as 0.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{30, 45, 60}, {30, 45, 60}},
        {{-30, 200, 10}, {330, 200, 10}}, {{0, -90, 0}, {0, 270, 0}},
        {{89, 10, 0}, {89, 10, 0}},       {{-89, 350, 359}, {271, 350, 359}},
        {{0, 720, 0}, {0, 0, 0}},         {{45, 0, 180}, {45, 0, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        const glm::quat q = quatFromEuler(c.in);
        near3(eulerFromQuat(q), c.expect, 2e-3f);
        sameRotation(quatFromEuler(eulerFromQuat(q)), q);
    }
    // Straight up or down (gimbal lock): the angles may be re-split, the rotation may not change.
    for (const glm::vec3 a : {glm::vec3(90, 30, 40), glm::vec3(-90, 10, 70), glm::vec3(270, 0, 15)}) {
        // At pitch 90 yaw and roll turn about the same axis, so only their difference counts: yaw
        // 30 with roll 40 equals yaw -10 with roll 0. At -90 (or 270) it is their sum, 10 + 70 =
        // 80.
        const glm::quat q = quatFromEuler(a);
        sameRotation(quatFromEuler(eulerFromQuat(q)), q);
    }
}

TEST_F(TransformTest, WorldAndLocalRoundTripsUnderARotatedScaledParent) {
    // The last point is the parent's own position, so the child's local position there must be
    // zero.
    const glm::vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-40, 0.5f, 12}, {10, -2, 5}};
    for (const glm::vec3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        child->transform().setPosition(p);
        near3(child->transform().position(), p);
        near3(parent->transform().transformPoint(child->transform().localPosition()), p);
        near3(parent->transform().inverseTransformPoint(p), child->transform().localPosition());

        child->transform().setLocalPosition(p);
        near3(parent->transform().inverseTransformPoint(child->transform().position()), p);
    }
    // Rotations compose, and a world rotation set on the child reads back.
    child->transform().setLocalEulerAngles({0, 45, 0});
    // The parent's rotation stands on the left because the child's local rotation applies first.
    sameRotation(child->transform().rotation(), parent->transform().rotation() * quatFromEuler({0, 45, 0}));
    child->transform().setEulerAngles({10, 20, 30});
    near3(child->transform().eulerAngles(), {10, 20, 30}, 2e-3f);
    near3(child->transform().lossyScale(), {2, 2, 2});
    // Moving the parent moves the child's world pose, not its local one.
    const glm::vec3 local = child->transform().localPosition();
    // World space keeps the offset along world y; the parent's own tilted axes play no part.
    parent->transform().translate({0, 5, 0}, Space::World);
    near3(child->transform().localPosition(), local);
    near3(child->transform().position(), parent->transform().transformPoint(local));
}

TEST_F(TransformTest, LookAtPointsForwardAndKeepsWorldUp) {
    // Seen from {1, 1, 1}, the last target is under 2 degrees off vertical, close to where yaw
    // becomes undefined.
    const glm::vec3 targets[] = {{0, 0, 10}, {-5, 3, -5}, {100, -20, 1}, {0.001f, 50, 0}};
    GameObject* eye = GameObject::create("Eye", &parent->transform());  // a rotated parent must not matter
    eye->transform().setPosition({1, 1, 1});
    for (const glm::vec3& t : targets) {
        SCOPED_TRACE(testing::Message() << t.x << "," << t.y << "," << t.z);
        eye->transform().lookAt(t);
        const Transform& tr = eye->transform();
        near3(tr.forward(), glm::normalize(t - tr.position()));
        EXPECT_NEAR(tr.right().y, 0.0f, 1e-4f) << "no roll";
        EXPECT_GE(tr.up().y, -1e-4f) << "up stays on the world-up side";
        // A mirrored set of axes would give -1 here.
        EXPECT_NEAR(glm::dot(tr.right(), glm::cross(tr.up(), tr.forward())), 1.0f, 1e-4f) << "x right, y up, z forward";
    }
    // Looking straight up is still a valid rotation; looking at itself changes nothing.
    eye->transform().lookAt(eye->transform().position() + glm::vec3(0, 1, 0));
    // Straight up leaves the yaw open, so only the forward axis is checked.
    near3(eye->transform().forward(), {0, 1, 0});
    const glm::quat before = eye->transform().rotation();
    // The direction to its own position has zero length and cannot be normalized, so the old
    // rotation must survive.
    eye->transform().lookAt(eye->transform().position());
    sameRotation(eye->transform().rotation(), before);
}

TEST_F(TransformTest, SetParentKeepsOrDropsTheWorldPose) {
    struct Case {
        bool worldPoseStays;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.worldPoseStays);
        GameObject* o = GameObject::create("Loose");
        o->transform().setPosition({3, 4, 5});
        o->transform().setEulerAngles({0, 30, 0});
        o->transform().setLocalScale({1, 3, 1});
        const glm::vec3 worldPos = o->transform().position();
        const glm::quat worldRot = o->transform().rotation();
        o->transform().setParent(&parent->transform(), c.worldPoseStays);
        EXPECT_EQ(o->transform().parent(), &parent->transform());
        // A new child goes to the end of the parent's list.
        EXPECT_EQ(parent->transform().child(parent->transform().childCount() - 1), &o->transform());
        if (c.worldPoseStays) {
            near3(o->transform().position(), worldPos);
            sameRotation(o->transform().rotation(), worldRot);
            // Under the parent's scale of 2 this needs a local scale of {0.5, 1.5, 0.5}.
            near3(o->transform().lossyScale(), {1, 3, 1});
        } else {
            // The old world numbers are now read as local ones, so the object jumps to wherever
            // the parent maps them.
            near3(o->transform().localPosition(), {3, 4, 5});
            sameRotation(o->transform().localRotation(), worldRot);
            near3(o->transform().localScale(), {1, 3, 1});
            near3(o->transform().position(), parent->transform().transformPoint({3, 4, 5}));
        }
        // Detaching with the world pose kept leaves the object where the first step put it: its
        // original place or the mapped point.
        o->transform().setParent(nullptr, true);
        EXPECT_EQ(o->transform().parent(), nullptr);
        near3(o->transform().position(), c.worldPoseStays ? worldPos : parent->transform().transformPoint({3, 4, 5}));
    }
    // A transform cannot be put under its own descendant.
    GameObject* grandChild = GameObject::create("GrandChild", &child->transform());
    setLogLevel(LogLevel::Silent);
    // The chain is parent, child, grandChild, so accepting this call would close a loop. The
    // refused call leaves parent a root, as it was.
    parent->transform().setParent(&grandChild->transform());
    setLogLevel(LogLevel::Info);
    EXPECT_EQ(parent->transform().parent(), nullptr);
}

TEST_F(TransformTest, DirectionConversionsIgnorePositionAndScale) {
    child->transform().setLocalEulerAngles({0, -45, 0});
    child->transform().setLocalScale({5, 5, 5});
    const Transform& t = child->transform();
    const glm::vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0.3f, -0.2f, 0.9f}};
    for (const glm::vec3& d : dirs) {
        const glm::vec3 w = t.transformDirection(d);
        // The combined scale is 2 * 5 = 10, so a direction that picked up scale would come out ten
        // times too long.
        EXPECT_NEAR(glm::length(w), glm::length(d), 1e-4f);
        near3(w, t.rotation() * d);
        near3(t.inverseTransformDirection(w), d);
    }
    near3(t.transformDirection({0, 0, 1}), t.forward());
    near3(t.transformDirection({1, 0, 0}), t.right());
    near3(t.transformDirection({0, 1, 0}), t.up());
    // Points do take position and scale: the child's own origin is its world position.
    near3(t.transformPoint({0, 0, 0}), t.position());
    // Here the scale of 10, the rotation and the offset must all be undone.
    near3(t.inverseTransformPoint(t.transformPoint({1, 2, 3})), {1, 2, 3});
}

}  // namespace
