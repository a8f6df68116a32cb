// Real drawing through SDL's offscreen driver and Mesa. Skipped, with the reason, on machines where
// no OpenGL 3.3 context can be made without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/AppRunner.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "tests/support/DemoCity.h"
#include "tests/support/OffscreenWindow.h"

using namespace engine;
using test_support::buildDemoCity;
using test_support::DemoCityInfo;
using test_support::DemoCityOptions;

namespace {

// One offscreen window for the whole suite; SDL video is started once.
class OffscreenDrawTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The static pointer takes over ownership, and TearDownTestSuite deletes it. If no window
        // could be opened the pointer stays null and why_ keeps the reason, which SetUp prints as
        // it skips.
        window_ = test_support::openOffscreenWindow(320, 200, &why_).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why_;
        // GL calls go to the current context, and a test that opens a window of its own may have
        // left another one current.
        window_->makeCurrent();
    }

    // Draws one frame of `e` with the GL backend and reads it back.
    PixelImage drawAndRead(Engine& e) {
        std::string why;
        RenderSystem* rs = test_support::addGlRenderer(e, 320, 200, &why);
        EXPECT_TRUE(rs) << why;
        PixelImage img;
        // Hands back an image without pixels. Callers check that the width is 320 before they use
        // pixel(), which would otherwise index into nothing.
        if (!rs) return img;
        e.frame(1.0f / 60.0f);
        // Has to happen before the backend is taken away below, since the picture is read through
        // it.
        EXPECT_TRUE(rs->backend().readPixels(img.width, img.height, img.rgba));
        rs->setBackend(nullptr);
        return img;
    }
    // Colour of one pixel, alpha left out. Row 0 is the bottom of the picture, so y counts upwards
    // as in worldToScreenPoint. Nothing checks the range: x and y must lie inside the image.
    static glm::ivec3 pixel(const PixelImage& img, int x, int y) {
        const std::uint8_t* p = &img.rgba[static_cast<size_t>(y * img.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static Window* window_;
    static std::string why_;
};
Window* OffscreenDrawTest::window_ = nullptr;
std::string OffscreenDrawTest::why_;

TEST_F(OffscreenDrawTest, FrontFacesShowAndTheRightOfTheWorldIsTheRightOfThePicture) {
    Engine e;
    // The GL backend comes later, in drawAndRead, but the system must exist now to take the light
    // settings.
    RenderSettings& light = e.addSystem<RenderSystem>().settings();
    light.ambientColor = light.groundAmbientColor = glm::vec3(1.0f);  // unlit: colours exact
    light.lightColor = glm::vec3(0.0f);
    Camera* cam = GameObject::create("Cam")->addComponent<Camera>();
    cam->backgroundColor = {0, 0, 1, 1};
    GameObject* red = GameObject::create("Red");
    red->transform().setPosition({3, 0, 10});  // right of the camera's axis
    red->addComponent<MeshRenderer>(std::make_shared<const Mesh>(makeBox({2, 2, 2})), glm::vec4(1, 0, 0, 1));
    GameObject* green = GameObject::create("Green");
    green->transform().setPosition({0, 3, 10});  // above it
    green->addComponent<MeshRenderer>(std::make_shared<const Mesh>(makeSphere(1.0f)), glm::vec4(0, 1, 0, 1));

    const PixelImage img = drawAndRead(e);
    ASSERT_EQ(img.width, 320);
    const glm::vec3 r = cam->worldToScreenPoint({3, 0, 9});  // the red box's front face
    const glm::vec3 g = cam->worldToScreenPoint({0, 3, 9});
    // Checks the projection by itself first. If projection and drawing were both mirrored, the
    // pixel reads below would still agree with each other.
    EXPECT_GT(r.x, 160.0f);
    EXPECT_GT(g.y, 100.0f);
    EXPECT_EQ(pixel(img, static_cast<int>(r.x), static_cast<int>(r.y)), glm::ivec3(255, 0, 0));
    EXPECT_EQ(pixel(img, static_cast<int>(g.x), static_cast<int>(g.y)), glm::ivec3(0, 255, 0));
    // Opposite corners, away from both objects, must show the plain background.
    EXPECT_EQ(pixel(img, 5, 5), glm::ivec3(0, 0, 255));
    EXPECT_EQ(pixel(img, 315, 195), glm::ivec3(0, 0, 255));
}

TEST_F(OffscreenDrawTest, CameraRectanglesAndUiLandWhereTheySay) {
    Engine e;
    e.addSystem<RenderSystem>();
    Camera* main = GameObject::create("Main")->addComponent<Camera>();
    main->backgroundColor = {1, 1, 1, 1};
    Camera* corner = GameObject::create("Corner")->addComponent<Camera>();
    // The upper right quarter: x from 160 to 320 and y from 100 to 200 on this screen.
    corner->viewportRect = {0.5f, 0.5f, 0.5f, 0.5f};
    corner->backgroundColor = {0, 0, 0, 1};
    corner->depth = 1.0f;
    // Handed over by address, so the list has to stay alive until the frame has been drawn.
    UiDrawList ui;
    UiQuad q{{10, 10}, {50, 30}};
    q.color = {1, 0, 0, 0.5f};  // half over white
    ui.quads.push_back(q);
    e.system<RenderSystem>()->setUiDrawList(&ui);

    const PixelImage img = drawAndRead(e);
    ASSERT_EQ(img.width, 320);
    EXPECT_EQ(pixel(img, 100, 50), glm::ivec3(255, 255, 255));  // main camera
    EXPECT_EQ(pixel(img, 250, 150), glm::ivec3(0, 0, 0));       // corner camera, top right
    // Half red over white: red stays at 255, while green falls to 0.5 x 255, about 128. The
    // tolerance allows for rounding to 8 bits.
    const glm::ivec3 blended = pixel(img, 30, 20);
    EXPECT_EQ(blended.r, 255);
    EXPECT_NEAR(blended.g, 128, 2);
}

// Programs are linked when first drawn; every one of them must link on this driver.
TEST_F(OffscreenDrawTest, EveryShaderProgramLinks) {
    std::string why;
    // Loads the GL functions through the window's lookup, which relies on the context that SetUp
    // made current.
    auto backend = GlRenderBackend::create(&Window::glProc, &why);
    ASSERT_TRUE(backend) << why;
    EXPECT_TRUE(backend->linkAll(&why)) << why;
}

// A flat opaque quad over the whole screen hides the 3D picture and the quads under it: the
// screen is cleared to its colour instead. Whatever does not hide everything is drawn as usual.
TEST_F(OffscreenDrawTest, UiThatCoversTheScreenHidesWhatIsUnderIt) {
    struct Case {
        const char* what;
        UiQuad cover;
        glm::ivec3 plain;  // at (100, 150): the camera's red, then the cover
        glm::ivec3 green;  // at (20, 20): a white quad, the cover, then half green
    };
    const glm::vec2 screen{320, 200};
    // The clip is left, bottom, right, top in pixels. The all-zero default means no clipping, not
    // an empty area, as the first two cases show.
    const auto quad = [](glm::vec2 lo, glm::vec2 hi, glm::vec4 c, glm::vec4 clip = glm::vec4(0.0f)) {
        UiQuad q{lo, hi};
        q.color = c;
        q.clip = clip;
        return q;
    };
    // Worked for the half transparent cover at (20, 20): white under half blue gives (128, 128,
    // 255), then half green over that gives (64, 192, 128). With the cover clipped to the right
    // half, neither sample point is covered, so the camera's red and the white quad show through.
    const Case cases[] = {
        {"opaque, whole screen", quad({0, 0}, screen, {0, 0, 1, 1}), {0, 0, 255}, {0, 128, 128}},
        {"larger than the screen", quad({-10, -10}, screen + 10.0f, {0, 0, 1, 1}), {0, 0, 255}, {0, 128, 128}},
        {"half transparent", quad({0, 0}, screen, {0, 0, 1, 0.5f}), {128, 0, 128}, {64, 192, 128}},
        {"clipped to the left half", quad({0, 0}, screen, {0, 0, 1, 1}, {0, 0, 160, 200}), {0, 0, 255}, {0, 128, 128}},
        {"clipped to the right half", quad({0, 0}, screen, {0, 0, 1, 1}, {160, 0, 320, 200}), {255, 0, 0}, {128, 255, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case keeps the cameras of earlier cases out of the picture.
        Engine e;
        e.addSystem<RenderSystem>();
        GameObject::create("Main")->addComponent<Camera>()->backgroundColor = {1, 0, 0, 1};
        UiDrawList ui;
        // Ends at y = 100, so the sample at (100, 150) sees the camera's background and not this
        // quad.
        ui.quads.push_back(quad({0, 0}, {300, 100}, {1, 1, 1, 1}));  // under the cover
        ui.quads.push_back(c.cover);
        ui.quads.push_back(quad({10, 10}, {30, 30}, {0, 1, 0, 0.5f}));  // over it, blended
        e.system<RenderSystem>()->setUiDrawList(&ui);
        const PixelImage img = drawAndRead(e);
        ASSERT_EQ(img.width, 320);
        const auto near = [](glm::ivec3 got, glm::ivec3 want) {
            return std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2;
        };
        const glm::ivec3 a = pixel(img, 100, 150), b = pixel(img, 20, 20);
        EXPECT_TRUE(near(a, c.plain)) << a.r << "," << a.g << "," << a.b;
        EXPECT_TRUE(near(b, c.green)) << b.r << "," << b.g << "," << b.b;
    }
}

TEST_F(OffscreenDrawTest, TestCityScreenshotIsNotBlank) {
    Engine e;
    buildDemoCity(e, {.props = 300});
    const std::string path = (std::filesystem::path(DS_BINARY_DIR) / "render-test-city.png").string();
    std::string why;
    // captureScreenshot opens its own offscreen window next to the suite's one.
    WindowOptions o;
    o.width = 320;
    o.height = 200;
    ASSERT_TRUE(captureScreenshot(e, path, 0.5f, o, {}, &why)) << why;
    PixelImage img;
    // Reads the file back from disk, so writing and decoding the PNG are tested along with the
    // drawing.
    ASSERT_TRUE(readPng(path, img, &why)) << why;
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 200);
    const ImageStats s = imageStats(img);
    EXPECT_TRUE(looksNonBlank(s)) << s.distinctColors << " colours, spread " << s.lumaStdDev;
    // A single-colour picture is what "blank" means.
    PixelImage flat{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200)};
    // The check must also be able to say no; otherwise the expectation above would prove nothing.
    EXPECT_FALSE(looksNonBlank(imageStats(flat)));
}

TEST_F(OffscreenDrawTest, BatchingAndOcclusionCullingDoNotChangeThePicture) {
    Engine e;
    // The orbit camera is off because the two pictures come from different frames: a moving view
    // would make them differ for reasons unrelated to culling or batching.
    const DemoCityInfo city = buildDemoCity(e, {.props = 600,
                                                .sprites = false,
                                                .ui = false,
                                                .miniMap = false,
                                                .orbitCamera = false,
                                                .view = DemoCityOptions::View::Street});
    (void)city;
    std::string why;
    RenderSystem* rs = test_support::addGlRenderer(e, 320, 200, &why);
    ASSERT_TRUE(rs) << why;
    // Runs past the still-frame count, so that resting objects have been merged into static cells
    // by the time the picture is read.
    for (int i = 0; i < RenderSystem::kStillFrames + 2; ++i) e.frame(1.0f / 60.0f);
    // A copy, because the frame drawn below with both features off replaces the system's own
    // figures.
    const RenderSystem::FrameStats fast = rs->lastFrameStats();
    PixelImage a, b;
    ASSERT_TRUE(rs->backend().readPixels(a.width, a.height, a.rgba));
    rs->setStaticBatching(false);
    rs->setOcclusionCulling(false);
    e.frame(1.0f / 60.0f);
    ASSERT_TRUE(rs->backend().readPixels(b.width, b.height, b.rgba));
    rs->setBackend(nullptr);

    // Proves that merging and occlusion culling really took part in the first picture. Without
    // this, two plainly drawn frames could be compared and the test would pass for nothing.
    EXPECT_GT(fast.staticCells, 0);
    EXPECT_GT(fast.occluded, 0);
    EXPECT_EQ(rs->lastFrameStats().staticCells, 0);
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 6) {
                // Counts a pixel once, however many of its channels differ; alpha is not compared.
                ++differing;
                break;
            }
    // Merged cells rasterise the same triangles; allow a few edge pixels for rounding.
    EXPECT_LE(differing, 20) << differing << " pixels differ";
}

TEST_F(OffscreenDrawTest, KeptPicturesShowWhatDrawingAfreshShows) {
    Engine e;
    const DemoCityInfo city = buildDemoCity(e, {.props = 300,
                                                .sprites = false,
                                                .ui = false,
                                                .miniMap = true,
                                                .orbitCamera = false,
                                                .view = DemoCityOptions::View::Street});
    ASSERT_TRUE(city.mapCamera);
    // The map is drawn in one frame and its picture reused in the next two, which is why the loop
    // below runs exactly twice. A third pass would meet a redraw and find no reused pass.
    city.mapCamera->redrawInterval = 3;
    std::string why;
    RenderSystem* rs = test_support::addGlRenderer(e, 320, 200, &why);
    ASSERT_TRUE(rs) << why;
    // Lets the scene come to rest first, so that its shadow casters count as still and their
    // shadows can be kept.
    for (int i = 0; i < RenderSystem::kStillFrames + 2; ++i) e.frame(1.0f / 60.0f);
    auto read = [&] {
        PixelImage img;
        EXPECT_TRUE(rs->backend().readPixels(img.width, img.height, img.rgba));
        return img;
    };
    // Forces the map and the still shadows to be drawn anew in the next frame. That frame is the
    // reference picture and also restarts the map's interval, so the reuse below begins from a
    // known point.
    rs->redrawKeptPictures();
    e.frame(1.0f / 60.0f);
    const PixelImage fresh = read();
    ASSERT_EQ(rs->lastFrameStats().shadowStillRedrawn, 1);
    // The next frames reuse the map's picture and the still casters' shadows.
    for (int i = 0; i < 2; ++i) {
        e.frame(1.0f / 60.0f);
        // The counters matter as much as the pixels: if everything were redrawn, the pictures
        // would match without any reuse having been tested.
        EXPECT_EQ(rs->lastFrameStats().reusedPasses, 1);
        EXPECT_EQ(rs->lastFrameStats().shadowStillRedrawn, 0);
        const PixelImage kept = read();
        ASSERT_EQ(kept.rgba.size(), fresh.rgba.size());
        int differing = 0;
        for (size_t p = 0; p < kept.rgba.size(); p += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(kept.rgba[p + c]) - int(fresh.rgba[p + c])) > 2) {
                    ++differing;
                    break;
                }
        // No pixel may differ here, unlike in the batching test, because a reused picture is not
        // rasterised again.
        EXPECT_EQ(differing, 0) << "frame " << i + 1;
    }
    rs->setBackend(nullptr);
}

TEST_F(OffscreenDrawTest, WindowEventsBecomeMouseTouchesAndKeys) {
    Engine e;
    // Must run before the events are pushed, since turning positions into pixels needs the screen
    // size.
    window_->pumpEvents(e);  // takes the window's size
    ASSERT_EQ(e.screenWidth(), 320);
    // SDL copies the event into its queue, so the local variables may be changed or go away
    // afterwards.
    auto push = [](SDL_Event ev) { SDL_PushEvent(&ev); };
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;  // from the top
    push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    push(key);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window, measured from the top left.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    push(finger);
    window_->pumpEvents(e);

    Input& in = e.input();
    EXPECT_TRUE(in.getMouseButtonDown(0));
    // SDL counts y from the top and the engine from the bottom: row 20 of 200 becomes 200 - 1 - 20
    // = 179.
    EXPECT_EQ(in.mousePosition(), glm::vec2(10, 200 - 1 - 20));
    EXPECT_TRUE(in.getKeyDown(Key::W));
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).fingerId, 0);  // the mouse
    EXPECT_EQ(in.touch(0).position, glm::vec2(10, 179));
    // SDL's id 77 is replaced by a small number of the engine's own; 0 belongs to the mouse.
    EXPECT_EQ(in.touch(1).fingerId, 1);  // the first real finger
    // 0.5 x 320 = 160 across, and (1 - 0.25) x 200 = 150 up from the bottom.
    EXPECT_EQ(in.touch(1).position, glm::vec2(160, 150));

    // The button gets a proper release, but the finger and the W key never do. Losing focus is the
    // one thing that can end those two.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    push(up);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(lost);
    window_->pumpEvents(e);
    EXPECT_EQ(in.touchCount(), 0);  // focus loss let go of everything
    EXPECT_FALSE(in.getKey(Key::W));
}

}  // namespace
