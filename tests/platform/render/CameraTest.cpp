/*
 * Checks how a camera maps between world, viewport and screen space, and how it is picked, culled
 * and cloned. The fixture gives each test a fresh 800 x 600 engine and one untagged camera drawing
 * to part of the screen, so full-screen and camera-relative coordinates can't be confused.
 * Expected numbers are worked out by hand. Points in front of the camera are also sent back
 * through the inverse calls, so the two directions must agree.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void expectNear(const glm::vec3& got, const glm::vec3& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        e.setScreenSize(800, 600);
        cam = GameObject::create("Cam")->addComponent<Camera>();
        // Right half, middle band: 400 x 300 pixels from (400, 150), aspect 4:3.
        cam->viewportRect = {0.5f, 0.25f, 0.5f, 0.5f};
    }
    Engine e;
    Camera* cam = nullptr;
};

struct ConversionCase {
    const char* name;
    bool ortho;
    float yaw;          // camera heading, degrees
    glm::vec3 world;
    glm::vec3 viewport; // expected
};

TEST_F(CameraTest, WorldToViewportAndScreenOfKnownPoints) {
    // Perspective: fov 90, so at distance 10 the picture is 20 high and 26.67 wide.
    // Orthographic: size 5, so the picture is 10 high and 13.33 wide.
    const ConversionCase cases[] = {
        {"centre", false, 0, {0, 0, 10}, {0.5f, 0.5f, 10}},
        {"right is +x", false, 0, {10, 0, 10}, {0.875f, 0.5f, 10}},
        {"up is +y", false, 0, {0, 5, 10}, {0.5f, 0.75f, 10}},
        {"turned to +x, right is -z", false, 90, {10, 0, -5}, {0.6875f, 0.5f, 10}},
        {"ortho offset", true, 0, {2, 1, 7}, {0.65f, 0.6f, 7}},
        {"ortho ignores distance", true, 0, {2, 1, 70}, {0.65f, 0.6f, 70}},
        {"behind: negative distance", false, 0, {0, 0, -4}, {0.5f, 0.5f, -4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One camera serves all the cases, so whatever a case depends on is set again here;
        // otherwise the 90 degree yaw would leak into the cases after it.
        cam->orthographic = c.ortho;
        cam->fieldOfView = 90.0f;
        cam->orthographicSize = 5.0f;
        cam->transform().setEulerAngles({0, c.yaw, 0});
        expectNear(cam->worldToViewportPoint(c.world), c.viewport);
        const glm::vec3 screen = cam->worldToScreenPoint(c.world);
        expectNear(screen, {400 + c.viewport.x * 400, 150 + c.viewport.y * 300, c.viewport.z}, 0.05f);
        // With perspective, a point behind the camera lies on no ray going forward through its
        // pixel, so the return trip is made for positive distances.
        if (c.viewport.z > 0) {
            // Back again, and the pixel's ray passes through the point.
            expectNear(cam->viewportToWorldPoint(c.viewport), c.world);
            expectNear(cam->screenToWorldPoint(screen), c.world, 0.01f);
            const Ray r = cam->screenPointToRay({screen.x, screen.y});
            const glm::vec3 toPoint = c.world - r.origin;
            // Projects the point onto the ray, which works wherever along it the origin lies. The
            // result is a distance because the direction has length 1, as checked below.
            const float along = glm::dot(toPoint, r.direction);
            expectNear(r.origin + r.direction * along, c.world, 0.01f);
            EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-4f);
        }
    }
}

TEST_F(CameraTest, PixelRectIsClampedToTheScreen) {
    // The rectangle runs from 0.8 to 1.3 across and from -0.5 to 0.5 up. Cut to 0..1 that leaves
    // 0.2 x 800 = 160 wide and 0.5 x 600 = 300 high.
    cam->viewportRect = {0.8f, -0.5f, 0.5f, 1.0f};
    const glm::vec4 r = cam->pixelRect();
    EXPECT_FLOAT_EQ(r.x, 640.0f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_FLOAT_EQ(r.z, 160.0f);
    EXPECT_FLOAT_EQ(r.w, 300.0f);
}

TEST_F(CameraTest, LayerCullDistanceDefaultsToFarClip) {
    cam->farClip = 500.0f;
    cam->layerCullDistances[8] = 200.0f;
    // Longer than the far clip, so the far clip wins: a layer distance can shorten the view but
    // not extend it.
    cam->layerCullDistances[9] = 900.0f;
    EXPECT_FLOAT_EQ(cam->cullDistanceFor(0), 500.0f);
    EXPECT_FLOAT_EQ(cam->cullDistanceFor(8), 200.0f);
    EXPECT_FLOAT_EQ(cam->cullDistanceFor(9), 500.0f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    Camera* other = GameObject::create("Other")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);  // first enabled, nothing tagged
    other->gameObject()->setTag("MainCamera");
    EXPECT_EQ(Camera::main(), other);
    other->setEnabled(false);
    EXPECT_EQ(Camera::main(), cam);
    // The tagged camera is still disabled here, so nothing is left to choose.
    cam->gameObject()->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    other->setEnabled(true);
    EXPECT_EQ(Camera::main(), other);
}

TEST_F(CameraTest, ACloneIsANewCameraWithTheSameSettings) {
    cam->fieldOfView = 33.0f;
    cam->layerCullDistances[8] = 123.0f;
    cam->cullingMask = 0x0Fu;
    GameObject* copy = GameObject::instantiate(*cam->gameObject());
    Camera* c = copy->getComponent<Camera>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, cam);
    EXPECT_FLOAT_EQ(c->fieldOfView, 33.0f);
    EXPECT_FLOAT_EQ(c->layerCullDistances[8], 123.0f);
    EXPECT_EQ(c->cullingMask, 0x0Fu);
    // The original and its clone: copying must register the new camera as well.
    EXPECT_EQ(Camera::allCameras().size(), 2u);
}

}  // namespace
