// The paved ground takes the shadows of what stands on it: a street runs the whole city, far
// beyond the sun's shadow map, and must still darken under a dinosaur where the camera looks.
// Skipped where no OpenGL 3.3 context can be made without a display.
#include <gtest/gtest.h>

#include "content/Models.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "tests/support/OffscreenWindow.h"

using namespace engine;

namespace {

constexpr int kWidth = 320, kHeight = 200;

// Mean red of the 9 x 9 pixels around the middle of the picture.
double middleRed(const PixelImage& img) {
    double sum = 0.0;
    for (int y = img.height / 2 - 4; y <= img.height / 2 + 4; ++y)
        for (int x = img.width / 2 - 4; x <= img.width / 2 + 4; ++x)
            sum += img.rgba[static_cast<size_t>(y * img.width + x) * 4];
    return sum / 81.0;
}

}  // namespace

TEST(GroundShadowScreenshotTest, LongPavedStripsTakeShadowsFarFromTheirEnds) {
    [[maybe_unused]] test_support::DriverAllocations driver;
    std::string why;
    std::unique_ptr<Window> window = test_support::openOffscreenWindow(kWidth, kHeight, &why);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why;

    setLogLevel(LogLevel::Error);
    Engine e;
    RenderSystem* renderer = test_support::addGlRenderer(e, kWidth, kHeight, &why);
    ASSERT_TRUE(renderer) << why;
    RenderSystem& rs = *renderer;
    const glm::vec3 light = glm::normalize(rs.settings().lightDirection);

    struct Case {
        const char* what;
        glm::vec2 min, max;  // the strip, centred near the origin
    };
    const Case cases[] = {
        {"a short strip", {-10.0f, -6.0f}, {10.0f, 6.0f}},
        {"a street across the city, east-west", {-200.0f, -6.0f}, {200.0f, 6.0f}},
        {"a street across the city, north-south", {-6.0f, -200.0f}, {6.0f, 200.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* road = GameObject::create("Road");
        content::MeshBuilder asphalt;
        asphalt.groundQuad(c.min, c.max, 0.04f, content::rgb(62, 64, 68));
        content::addMesh(road, std::make_shared<const Mesh>(asphalt.build()));

        // A slab held up in the sun, its shadow falling on the origin; the camera looks at the
        // shadow along a line that stays clear of the slab.
        const glm::vec3 shadowAt(0.0f, 0.04f, 0.0f);
        const glm::vec3 slabAt = shadowAt - light * (8.0f / -light.y);
        GameObject* slab = GameObject::create("Slab");
        content::MeshBuilder box;
        box.box(glm::vec3(0.0f), {4.0f, 0.5f, 4.0f}, content::rgb(200, 60, 60));
        content::addMesh(slab, std::make_shared<const Mesh>(box.build()));
        slab->transform().setPosition(slabAt);

        GameObject* camObj = GameObject::create("MainCamera");
        camObj->setTag("MainCamera");
        auto* cam = camObj->addComponent<Camera>();
        cam->fieldOfView = 40.0f;
        const glm::vec3 away = glm::normalize(glm::vec3(light.x, 0.0f, light.z));
        camObj->transform().setPosition(shadowAt + away * 10.0f + glm::vec3(0.0f, 14.0f, 0.0f));
        camObj->transform().lookAt(shadowAt);

        PixelImage lit, shaded;
        slab->setActive(false);
        e.frame(1.0f / 30.0f);
        ASSERT_TRUE(rs.backend().readPixels(lit.width, lit.height, lit.rgba));
        slab->setActive(true);
        e.frame(1.0f / 30.0f);
        ASSERT_TRUE(rs.backend().readPixels(shaded.width, shaded.height, shaded.rgba));
        EXPECT_LT(middleRed(shaded), middleRed(lit) * 0.75)
            << "lit " << middleRed(lit) << ", in the slab's shadow " << middleRed(shaded);

        GameObject::destroy(road);
        GameObject::destroy(slab);
        GameObject::destroy(camObj);
        e.frame(1.0f / 30.0f);
    }
    rs.setBackend(nullptr);
}
