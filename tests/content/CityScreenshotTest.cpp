// Draws the city from the follow camera's height at a few start points and from above, writes the
// pictures next to the test binary (city_*.png) and checks they are real pictures. Skipped where
// no OpenGL 3.3 context can be made without a display.
#include <gtest/gtest.h>

#include <cstdio>

#include "content/CityScene.h"
#include "content/DinoModels.h"
#include "content/Models.h"
#include "dino/Dino_Obj.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/app/Window.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "tests/support/OffscreenWindow.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 800;

struct View {
    const char* name;
    int level;                // the start point the dinosaur stands on (0: no dinosaur)
    float yaw;                // the dinosaur's heading, degrees
    int dino;                 // model number
    glm::vec3 eye{0}, at{0};  // used when level is 0
};

}  // namespace

TEST(CityScreenshotTest, TheCityReadsAsACityFromTheFollowCamera) {
    [[maybe_unused]] test_support::DriverAllocations driver;
    std::string why;
    std::unique_ptr<Window> window = test_support::openOffscreenWindow(kWidth, kHeight, &why);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why;

    setLogLevel(LogLevel::Error);
    Engine e;
    e.addSystem<PhysicsWorld>();
    e.addSystem<NavMeshSystem>();
    e.addSystem<AnimationSystem>();
    RenderSystem* renderer = test_support::addGlRenderer(e, kWidth, kHeight, &why);
    ASSERT_TRUE(renderer) << why;
    RenderSystem& rs = *renderer;

    content::CityBuildOptions options;
    options.useNavCache = false;
    content::CityScene city = content::buildCity(options);
    ASSERT_TRUE(city.layoutOk);

    GameObject* camObj = GameObject::create("MainCamera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    cam->backgroundColor = city.skyColor;
    cam->farClip = 900.0f;
    cam->fieldOfView = 55.0f;
    cam->cullingMask = ~(1u << content::kLayerMapIcons);
    for (int layer = 8; layer <= 11; ++layer) cam->layerCullDistances[layer] = 200.0f;

    // The dinosaur starts as the controller leaves it: facing +x (its model turned by 90°).
    const View views[] = {
        {"street", 3, 90.0f, 0},
        {"harbour", 1, 90.0f, 5},
        {"depot", 4, 90.0f, 2},
        {"school", 16, 90.0f, 7},
        {"country", 6, 90.0f, 11},
        {"farm", 18, 90.0f, 3},
        {"overview", 0, 0.0f, 0, {-120, 150, -260}, {0, 0, -20}},
    };
    GameObject* dino = nullptr;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        if (dino) GameObject::destroy(dino);
        dino = nullptr;
        if (v.level > 0) {
            const glm::vec3 start = city.startPlaces->transform().child(v.level - 1)->position();
            dino = content::buildDinoModel(v.dino, nullptr);
            dino->transform().setPosition(start);
            dino->transform().setLocalEulerAngles({0, v.yaw, 0});
            city.setDinosaur(dino);
        }
        e.runFor(0.5f, 1.0f / 30.0f);
        if (dino) {
            // The play camera's start pose: the first anchor of the model.
            GameObject* anchor = dino->getComponent<Dino_Obj>()->CamPos[0].get();
            camObj->transform().setPosition(anchor->transform().position());
            camObj->transform().setRotation(anchor->transform().rotation());
        } else {
            camObj->transform().setPosition(v.eye);
            camObj->transform().lookAt(v.at);
        }
        e.frame(1.0f / 30.0f);
        PixelImage img;
        ASSERT_TRUE(rs.backend().readPixels(img.width, img.height, img.rgba));
        const std::string path = std::string(DS_BINARY_DIR) + "/city_" + v.name + ".png";
        ASSERT_TRUE(writePng(path, img, &why)) << why;
        const ImageStats stats = imageStats(img);
        EXPECT_TRUE(looksNonBlank(stats));
        EXPECT_GT(stats.distinctColors, 60) << "a city has many colours";
        const auto& f = rs.lastFrameStats();
        std::printf("[ city     ] %s: %d draw calls, %d instances, %lld triangles -> %s\n", v.name,
                    f.drawCalls, f.instances, f.triangles, path.c_str());
    }
    rs.setBackend(nullptr);
}

// The sixteen dinosaurs side by side, three-quarter view: each must read as a dinosaur of its own.
TEST(CityScreenshotTest, SixteenDistinctDinosaurs) {
    [[maybe_unused]] test_support::DriverAllocations driver;
    std::string why;
    std::unique_ptr<Window> window = test_support::openOffscreenWindow(kWidth, kHeight, &why);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why;

    setLogLevel(LogLevel::Error);
    Engine e;
    e.addSystem<AnimationSystem>();
    RenderSystem* renderer = test_support::addGlRenderer(e, kWidth, kHeight, &why);
    ASSERT_TRUE(renderer) << why;
    RenderSystem& rs = *renderer;

    GameObject* ground = GameObject::create("Ground");
    content::addMesh(ground, std::make_shared<const Mesh>(makePlane(400, 400, content::rgb(110, 150, 80))));
    for (int i = 0; i < content::kDinoModelCount; ++i) {
        GameObject* d = content::buildDinoModel(i, nullptr);
        d->transform().setPosition(
            {static_cast<float>(i % 4) * 16.0f, 0, static_cast<float>(i / 4) * -16.0f});
        d->transform().setLocalEulerAngles({0, 60, 0});
    }
    GameObject* camObj = GameObject::create("Cam");
    auto* cam = camObj->addComponent<Camera>();
    cam->backgroundColor = content::rgb(168, 204, 232);
    camObj->transform().setPosition({24, 26, 30});
    camObj->transform().lookAt({24, 0, -26});
    e.runFor(0.4f, 1.0f / 30.0f);
    PixelImage img;
    ASSERT_TRUE(rs.backend().readPixels(img.width, img.height, img.rgba));
    const std::string path = std::string(DS_BINARY_DIR) + "/city_dinosaurs.png";
    ASSERT_TRUE(writePng(path, img, &why)) << why;
    EXPECT_TRUE(looksNonBlank(imageStats(img)));
    rs.setBackend(nullptr);
}

// Each dinosaur as the player sees it in play: from the follow camera's rest pose (15 m behind
// its aim point, 5.5 m above it, swung 10 degrees), on open ground in the sun, at 16:10. The
// dinosaur reads from behind (it fills a real part of the frame) without walling the view off
// (about a quarter of the frame at most). Pictures: city_follow_<n>.png.
TEST(CityScreenshotTest, EveryDinosaurFromTheFollowCamera) {
    [[maybe_unused]] test_support::DriverAllocations driver;
    std::string why;
    std::unique_ptr<Window> window = test_support::openOffscreenWindow(kWidth, kHeight, &why);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why;

    setLogLevel(LogLevel::Error);
    Engine e;
    e.addSystem<AnimationSystem>();
    RenderSystem* renderer = test_support::addGlRenderer(e, kWidth, kHeight, &why);
    ASSERT_TRUE(renderer) << why;
    RenderSystem& rs = *renderer;
    rs.settings().fog = true;
    rs.settings().fogColor = content::rgb(168, 204, 232);
    rs.settings().fogStartDistance = 140.0f;
    rs.settings().fogEndDistance = 460.0f;

    GameObject* ground = GameObject::create("Ground");
    content::MeshBuilder field;
    field.groundQuad({-300, -300}, {300, 300}, 0.0f, content::rgb(118, 156, 84));
    content::addMesh(ground, std::make_shared<const Mesh>(field.build()));
    GameObject* camObj = GameObject::create("MainCamera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    cam->fieldOfView = 60.0f;
    cam->farClip = 700.0f;
    cam->drawSky = true;

    for (int i = 0; i < content::kDinoModelCount; ++i) {
        SCOPED_TRACE(content::dinoModelInfo(i).name);
        GameObject* d = content::buildDinoModel(i, nullptr);
        d->getComponent<Animation>()->play("WalkNew");
        e.runFor(0.3f, 1.0f / 30.0f);
        const glm::vec3 aim = d->transform().find("CamLookAt")->position();
        const glm::vec3 behind = quatFromEuler({0.0f, -10.0f, 0.0f}) * glm::vec3(0.0f, 0.0f, -15.0f);
        camObj->transform().setPosition({aim.x + behind.x, aim.y + 5.5f, aim.z + behind.z});
        camObj->transform().lookAt(aim);

        // The dinosaur's share of the picture: what changes when it is hidden.
        PixelImage with, without;
        e.frame(1.0f / 30.0f);
        ASSERT_TRUE(rs.backend().readPixels(with.width, with.height, with.rgba));
        d->setActive(false);
        e.frame(1.0f / 30.0f);
        ASSERT_TRUE(rs.backend().readPixels(without.width, without.height, without.rgba));
        long long changed = 0;
        for (size_t p = 0; p + 3 < with.rgba.size(); p += 4)
            if (std::abs(with.rgba[p] - without.rgba[p]) + std::abs(with.rgba[p + 1] - without.rgba[p + 1]) +
                    std::abs(with.rgba[p + 2] - without.rgba[p + 2]) >
                24)
                ++changed;
        const double share = static_cast<double>(changed) / (kWidth * kHeight);
        std::printf("[ dinosaur ] %2d %-18s covers %4.1f%% of the frame\n", i, content::dinoModelInfo(i).name,
                    share * 100.0);
        EXPECT_GT(share, 0.02) << "big enough to read from behind";
        EXPECT_LT(share, 0.28) << "no wall in the middle of the screen";
        ASSERT_TRUE(
            writePng(std::string(DS_BINARY_DIR) + "/city_follow_" + std::to_string(i) + ".png", with, &why))
            << why;
        GameObject::destroy(d);
    }
    rs.setBackend(nullptr);
}

// People, animals and vehicles as close as a player sees them beside the dinosaur, in the sun:
// city_people.png (eight people walking, the seven animal kinds) and city_vehicles.png (the six
// cars, the bus, the tanker and the four boats).
TEST(CityScreenshotTest, PeopleAnimalsAndVehiclesUpClose) {
    [[maybe_unused]] test_support::DriverAllocations driver;
    std::string why;
    std::unique_ptr<Window> window = test_support::openOffscreenWindow(kWidth, kHeight, &why);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why;

    setLogLevel(LogLevel::Error);
    Engine e;
    e.addSystem<AnimationSystem>();
    RenderSystem* renderer = test_support::addGlRenderer(e, kWidth, kHeight, &why);
    ASSERT_TRUE(renderer) << why;
    RenderSystem& rs = *renderer;
    GameObject* ground = GameObject::create("Ground");
    content::addMesh(ground, std::make_shared<const Mesh>(makePlane(400, 400, content::rgb(110, 150, 80))));
    GameObject* camObj = GameObject::create("Cam");
    auto* cam = camObj->addComponent<Camera>();
    cam->backgroundColor = content::rgb(168, 204, 232);

    struct Shot {
        const char* file;
        std::vector<std::pair<const char*, int>> models;  // name, variant
        glm::vec3 eye, at;
    };
    const Shot shots[] = {
        {"city_people.png",
         {{"person", 0},
          {"person", 1},
          {"person", 2},
          {"person", 3},
          {"person", 4},
          {"person", 5},
          {"person", 7},
          {"person", 18},
          {"stag", 0},
          {"zebra", 0},
          {"sheep", 0},
          {"bear", 0},
          {"cow", 0},
          {"apatosaurus", 0},
          {"parasaurolophus", 0}},
         {6.5f, 5.0f, 13.0f},
         {6.5f, 0.9f, -2.0f}},
        {"city_vehicles.png",
         {{"car", 0},
          {"car", 1},
          {"car", 2},
          {"car", 3},
          {"car", 4},
          {"car", 5},
          {"bus", 0},
          {"oiltanker", 0},
          {"boat", 0},
          {"boat", 1},
          {"boat", 2},
          {"boat", 3}},
         {14.0f, 14.0f, 24.0f},
         {14.0f, 0.5f, -6.0f}},
        {"city_props.png",
         {{"streetlight", 0},
          {"hydrant", 0},
          {"bench", 0},
          {"busstop", 0},
          {"ironfence", 0},
          {"garbagecan", 0},
          {"chair", 0},
          {"fan", 0},
          {"mailbox", 0},
          {"tree_big", 0},
          {"palm", 0},
          {"electricbox", 0}},
         {14.0f, 7.0f, 20.0f},
         {14.0f, 1.5f, -2.0f}},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        std::vector<GameObject*> made;
        const bool people = std::string(shot.file) == "city_people.png";
        for (size_t i = 0; i < shot.models.size(); ++i) {
            glm::vec3 at;
            if (people) {
                // People in a row in front, animals behind them.
                at = i < 8 ? glm::vec3(static_cast<float>(i) * 1.3f + 2.0f, 0, 4.0f)
                           : glm::vec3(static_cast<float>(i - 8) * 2.6f - 1.5f, 0, -3.0f);
            } else {
                at = glm::vec3(static_cast<float>(i % 6) * 5.5f, 0, i < 6 ? 4.0f : -8.0f);
            }
            GameObject* m =
                content::spawnModel(shot.models[i].first, {at, 35.0f, nullptr, shot.models[i].second});
            ASSERT_NE(m, nullptr);
            if (auto* anim = m->getComponent<Animation>()) anim->play("WalkNew");
            made.push_back(m);
        }
        camObj->transform().setPosition(shot.eye);
        camObj->transform().lookAt(shot.at);
        e.runFor(0.4f, 1.0f / 30.0f);
        // Then the same in the far versions drawn where they are a few dozen pixels tall, up
        // close here to look at (city_people_far.png...).
        for (bool far : {false, true}) {
            cam->farMeshes = far;
            e.frame(1.0f / 30.0f);
            PixelImage img;
            ASSERT_TRUE(rs.backend().readPixels(img.width, img.height, img.rgba));
            std::string file = shot.file;
            if (far) file.insert(file.size() - 4, "_far");
            ASSERT_TRUE(writePng(std::string(DS_BINARY_DIR) + "/" + file, img, &why)) << why;
            EXPECT_TRUE(looksNonBlank(imageStats(img)));
        }
        cam->farMeshes = false;
        for (GameObject* m : made) GameObject::destroy(m);
        e.frame(1.0f / 30.0f);
    }
    rs.setBackend(nullptr);
}
