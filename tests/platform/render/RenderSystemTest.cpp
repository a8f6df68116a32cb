// Culling and batching, read through the null backend's counts.
#include "platform/render/RenderSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Fixture: an engine with one render system, a 640 by 480 screen and a camera that starts at the
// origin looking along +z. Members are destroyed in reverse order, so the engine goes last. The
// two raw pointers own nothing and must not be deleted here.
class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        rs = &e.addSystem<RenderSystem>();
        e.setScreenSize(640, 480);
        cam = GameObject::create("Cam")->addComponent<Camera>();
        cam->farClip = 1000.0f;
    }
    // Unchecked cast: it holds only while the render system runs on the null backend, and with any
    // other backend it would be undefined behaviour.
    NullRenderBackend& counts() { return static_cast<NullRenderBackend&>(rs->backend()); }
    // Without a mesh argument the prop takes the fixture's box, so such props share one Mesh
    // object and can be batched. An empty Mesh passed in is not null, so it is used as it is.
    GameObject* prop(const glm::vec3& at, int layer = 0, std::shared_ptr<const Mesh> m = nullptr) {
        GameObject* o = GameObject::create("Prop");
        o->transform().setPosition(at);
        o->setLayer(layer);
        o->addComponent<MeshRenderer>(m ? m : box);
        return o;
    }
    // Draws a frame before reading the count, so each call also brings props that stand still one
    // frame nearer to being merged into static cells.
    long long drawnInstances() {
        e.frame(1.0f / 60.0f);
        return counts().lastFrame().instances;
    }

    Engine e;
    RenderSystem* rs = nullptr;
    Camera* cam = nullptr;
    std::shared_ptr<const Mesh> box = std::make_shared<const Mesh>(makeBox());
};

// Layer 8 has a prop at 50 m and one at 250 m, layers 0 and 9 have one each. A cut at 200 m takes
// only the farther prop of layer 8 (4 - 1 = 3), a cut at 20 m takes both (4 - 2 = 2). Masking out
// layer 8 also leaves 2, by the other route.
TEST_F(RenderSystemTest, CullingMaskAndPerLayerCullDistance) {
    prop({0, 0, 50}, 0);
    prop({0, 0, 50}, 8);
    prop({0, 0, 250}, 8);
    prop({0, 0, 250}, 9);
    struct Case {
        const char* name;
        std::uint32_t mask;
        float layer8Distance;
        long long expected;
    } cases[] = {
        {"everything", 0xFFFFFFFFu, 0.0f, 4},
        {"layer 8 cut at 200 m", 0xFFFFFFFFu, 200.0f, 3},
        {"layer 8 cut at 20 m", 0xFFFFFFFFu, 20.0f, 2},
        {"mask without layer 8", ~(1u << 8), 0.0f, 2},
        {"mask with layer 9 only", 1u << 9, 0.0f, 1},
        {"nothing", 0u, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cam->cullingMask = c.mask;
        // A distance of 0 sets no limit for the layer: the first row still draws its prop at 250
        // m. The entry is written in every case, so no limit carries over into the next one.
        cam->layerCullDistances[8] = c.layer8Distance;
        EXPECT_EQ(drawnInstances(), c.expected);
    }
}

TEST_F(RenderSystemTest, FrustumDropsWhatTheCameraCannotSee) {
    prop({0, 0, 20});     // in front
    prop({0, 0, -20});    // behind
    prop({500, 0, 20});   // far off to the side
    prop({0, 0, 2000});   // beyond the far plane
    prop({0, 0, 0.1f});   // around the camera itself: its box crosses the near plane
    // Kept are the props at z = 20 and z = 0.1. Drawn and culled add up to the five that were
    // made.
    EXPECT_EQ(drawnInstances(), 2);
    EXPECT_EQ(rs->lastFrameStats().culled, 3);

    cam->transform().setEulerAngles({0, 180, 0});  // turn round: the one behind comes into view
    // Still two, but a different pair: the prop at z = -20 replaces the one at z = 20, and the one
    // around the camera stays in view.
    EXPECT_EQ(drawnInstances(), 2);
    cam->transform().setEulerAngles({0, 0, 0});
    cam->transform().setPosition({0, 0, 30});  // walk past the first one
    // From z = 30 the far plane lies at 1030, so the prop at 2000 is still out of reach, and the
    // other four are now behind the camera.
    EXPECT_EQ(drawnInstances(), 0);
}

TEST_F(RenderSystemTest, RenderersSharingAMeshAreOneInstancedDraw) {
    auto cylinder = std::make_shared<const Mesh>(makeCylinder(0.5f, 1.0f, 8));
    // All within one of the system's near-to-far distance bands (15 m to 40 m).
    for (int i = 0; i < 30; ++i) prop({static_cast<float>(i % 6) - 3.0f, 0, 20.0f + static_cast<float>(i) * 0.5f}, 0);
    // These stand at z = 25 to 29, among the boxes at z = 20 to 34.5, so only the different mesh
    // can put them into a second draw.
    for (int i = 0; i < 5; ++i) prop({0, 2, 25.0f + static_cast<float>(i)}, 0, cylinder);
    // Hidden in three different ways: none of them counts.
    prop({0, 0, 20})->getComponent<MeshRenderer>()->visible = false;
    prop({0, 0, 20})->setActive(false);
    prop({0, 0, 20})->getComponent<MeshRenderer>()->setEnabled(false);

    // A single frame, so nothing has stood still long enough to go into a static cell, and the
    // counts show plain instancing.
    e.frame(1.0f / 60.0f);
    const auto& n = counts().lastFrame();
    EXPECT_EQ(n.drawCalls, 2);
    EXPECT_EQ(n.instances, 35);
    // A box is 6 faces of 2 triangles, so the 30 boxes give 360; the cylinder's count is asked of
    // the mesh. One hidden box too many would add 12.
    EXPECT_EQ(n.triangles, 30 * 12 + 5 * static_cast<long long>(cylinder->triangleCount()));
    EXPECT_EQ(rs->lastFrameStats().drawCalls, 2);
    EXPECT_EQ(rs->lastFrameStats().instances, 35);
}

TEST_F(RenderSystemTest, CamerasDrawInDepthOrderIntoTheirRectangles) {
    Camera* map = GameObject::create("Map")->addComponent<Camera>();
    // Fractions of the screen: 0.75 * 640 = 480 and 0.75 * 480 = 360 for the corner, 160 by 120
    // for the size, as in the second rectangle expected below.
    map->viewportRect = {0.75f, 0.75f, 0.25f, 0.25f};
    map->depth = -1.0f;  // before the main camera
    Camera* off = GameObject::create("Off")->addComponent<Camera>();
    off->setEnabled(false);
    prop({0, 0, 20});

    e.frame(1.0f / 60.0f);
    // The first camera does not cover the screen: a black clear of the whole screen comes first.
    const std::vector<glm::ivec4> want = {{0, 0, 640, 480}, {480, 360, 160, 120}, {0, 0, 640, 480}};
    EXPECT_EQ(counts().lastPassViewports(), want);
    // The clear has a rectangle in the pass list but is no camera, and the disabled camera appears
    // in neither: three passes, two cameras.
    EXPECT_EQ(rs->lastFrameStats().cameras, 2);
    EXPECT_EQ(counts().lastFrame().instances, 2);  // the prop, once per camera
}

TEST_F(RenderSystemTest, SpritesObeyMaskAndFrustum) {
    auto tex = std::make_shared<UiTexture>();
    for (int i = 0; i < 3; ++i) {
        GameObject* o = GameObject::create("Arrow");
        o->transform().setPosition({0, 0, i == 2 ? -10.0f : 10.0f});  // the third is behind
        o->addComponent<SpriteRenderer>()->texture = tex;
    }
    GameObject* icon = GameObject::create("Icon");
    icon->setLayer(9);
    icon->transform().setPosition({0, 0, 10});
    // No texture is set here, so this sprite cannot join the arrows' draw and makes the second
    // one.
    icon->addComponent<SpriteRenderer>()->facing = SpriteFacing::Flat;

    e.frame(1.0f / 60.0f);
    EXPECT_EQ(counts().lastFrame().sprites, 3);
    EXPECT_EQ(counts().lastFrame().drawCalls, 2);  // two with the texture, then the flat colour
    // Clears only bit 9, so the icon goes and the two arrows in front of the camera remain.
    cam->cullingMask = ~(1u << 9);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(counts().lastFrame().sprites, 2);
}

TEST_F(RenderSystemTest, UiListIsDrawnOverTheCamerasAndCanBeUnset) {
    UiDrawList ui;
    UiTexture atlas;
    ui.quads.push_back({{0, 0}, {10, 10}});
    ui.quads.push_back({{10, 0}, {20, 10}});
    UiQuad textured{{20, 0}, {30, 10}};
    textured.texture = &atlas;
    ui.quads.push_back(textured);
    // The system is given a pointer to a local list whose last quad points at a local texture.
    // Both die at the end of the test, before the fixture's engine does, so the list must be unset
    // by then.
    rs->setUiDrawList(&ui);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(counts().lastFrame().uiQuads, 3);
    // There are no props in this scene, so both draws come from the list: two neighbouring quads
    // without a texture share one, and the textured quad needs its own.
    EXPECT_EQ(counts().lastFrame().drawCalls, 2);  // flat run, textured run
    rs->setUiDrawList(nullptr);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(counts().lastFrame().uiQuads, 0);
}

TEST_F(RenderSystemTest, BrokenOrEmptyMeshesAreSkipped) {
    // A box has 12 triangles, so 36 indices. One more makes 37, which does not divide by 3, and
    // 999 points past its vertices. The whole mesh is dropped, not just the bad tail, as the count
    // of 0 at the end shows.
    auto broken = std::make_shared<Mesh>(makeBox());
    broken->indices.push_back(999);  // out of range, and no longer whole triangles
    broken->markChanged();
    prop({0, 0, 20}, 0, broken);
    prop({0, 0, 20}, 0, std::make_shared<const Mesh>());
    // The third way to have nothing to draw: a renderer that was never given a mesh at all.
    GameObject::create("NoMesh")->addComponent<MeshRenderer>();
    EXPECT_EQ(drawnInstances(), 0);
}

TEST_F(RenderSystemTest, StillObjectsMergeIntoCellsAndLeaveThemWhenTheyChange) {
    // The boxes stand in rows one behind the other; with occlusion culling on, hidden ones could
    // drop out and upset the exact counts below.
    rs->setOcclusionCulling(false);
    std::vector<GameObject*> props;
    for (int i = 0; i < 20; ++i) props.push_back(prop({static_cast<float>(i % 5) * 3.0f - 6.0f, 0, 20.0f + i}, i < 10 ? 0 : 8));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) e.frame(1.0f / 60.0f);
        return rs->lastFrameStats();
    };
    const auto loose = frames(1);
    EXPECT_EQ(loose.staticCells, 0);
    EXPECT_EQ(loose.triangles, 20 * 12);
    // Together with the frame above, every prop has now been left alone for more than kStillFrames
    // frames, so all 20 are in cells.
    const auto merged = frames(RenderSystem::kStillFrames + 1);
    EXPECT_EQ(merged.staticObjects, 20);
    EXPECT_GT(merged.staticCells, 0);
    EXPECT_EQ(merged.drawCalls, merged.staticCells);  // nothing left on its own
    EXPECT_EQ(merged.triangles, loose.triangles);      // the same geometry
    // Instances count the objects inside the cells, not the cells, so the number stays at 20
    // although there are fewer draws.
    EXPECT_EQ(merged.instances, 20);

    // A moved object leaves its cell at once and is still drawn; a destroyed one is gone.
    props[3]->transform().setPosition({0, 1, 25});
    // The pointer kept in the vector dangles once the object is gone; element 4 must not be used
    // after this.
    GameObject::destroy(props[4]);
    props[5]->getComponent<MeshRenderer>()->visible = false;
    const auto changed = frames(1);
    // Three of the 20 left their cells: moved, destroyed and hidden. The moved one is drawn on its
    // own, so 17 + 1 = 18 are drawn, with 18 * 12 = 216 triangles.
    EXPECT_EQ(changed.staticObjects, 17);
    EXPECT_EQ(changed.triangles, 18 * 12);
    EXPECT_EQ(changed.instances, 18);

    // Cells keep their layer: the mask still decides.
    cam->cullingMask = ~(1u << 8);
    // Layer 0 began with props 0 to 9. Without the destroyed 4 and the hidden 5 that leaves 8, the
    // moved prop 3 among them.
    EXPECT_EQ(frames(1).instances, 8);
    // Off: everything is drawn on its own again.
    cam->cullingMask = 0xFFFFFFFFu;
    rs->setStaticBatching(false);
    // One frame is enough: switching batching off empties the cells at once, without any object
    // having to move.
    const auto off = frames(1);
    EXPECT_EQ(off.staticObjects, 0);
    EXPECT_EQ(off.triangles, 18 * 12);
}

TEST_F(RenderSystemTest, AKeptCameraIsDrawnEveryNthFrameAndWhenItsRectangleChanges) {
    prop({0, 0, 20});
    cam->redrawInterval = 4;
    std::vector<int> drawn;  // per frame: 1 when the pass drew its meshes
    auto frame = [&] {
        e.frame(1.0f / 60.0f);
        // The prop is the only thing to draw, so zero draw calls means that the kept picture was
        // shown, and the null backend must then report one reused pass.
        drawn.push_back(counts().lastFrame().drawCalls > 0 ? 1 : 0);
        EXPECT_EQ(counts().lastFrame().reusedPasses, 1 - drawn.back());  // shown every frame
    };
    // With an interval of 4 the passes at frames 0, 4 and 8 draw and the rest reuse. The loop ends
    // right after a drawn frame, so the next one would be a reuse if nothing changed.
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_EQ(drawn, (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // A new rectangle or render scale cannot use the old picture; the schedule starts again.
    drawn.clear();
    cam->viewportRect = {0.5f, 0.5f, 0.5f, 0.5f};
    frame();
    frame();
    rs->settings().renderScale = 0.8f;
    frame();
    rs->redrawKeptPictures();
    frame();
    frame();
    // Frame by frame: new rectangle 1, kept 0, new render scale 1, asked for 1, kept 0. Each
    // forced draw comes before the fourth frame was due.
    EXPECT_EQ(drawn, (std::vector<int>{1, 0, 1, 1, 0}));
}

TEST_F(RenderSystemTest, TheStillCastersShadowMapIsDrawnAgainOnlyWhenItMovesAStepOrTheyChange) {
    rs->setOcclusionCulling(false);
    cam->transform().setPosition({0, 2, 0});
    GameObject* still = prop({0, 0, 15});
    GameObject* moving = prop({3, 0, 12});
    // The moving box shifts 1 cm a frame, which is enough to keep it out of the cells, while the
    // other one settles into the kept shadow map.
    for (int i = 0; i < RenderSystem::kStillFrames + 2; ++i) {
        moving->transform().setPosition({3, 0, 12.0f + 0.01f * static_cast<float>(i)});
        e.frame(1.0f / 60.0f);
    }
    ASSERT_EQ(rs->lastFrameStats().staticObjects, 1);
    auto frame = [&](float nudge = 0.0f) {
        moving->transform().setPosition(moving->transform().position() + glm::vec3(0, 0, 0.01f));
        cam->transform().setPosition(cam->transform().position() + glm::vec3(nudge, 0, 0));
        e.frame(1.0f / 60.0f);
        // The moving box is drawn every frame; the still one only with the kept map.
        const auto& f = counts().lastFrame();
        // 12 triangles for the moving box alone, 24 when the kept map is drawn too. In the last
        // case the moved box is itself a moving caster and the kept map is redrawn without it: 24
        // + 0, which still fits.
        EXPECT_EQ(f.shadowTriangles, 12 * (1 + f.stillShadowRedraws));
        return static_cast<int>(f.stillShadowRedraws);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        float nudge;
        int redrawn;
    } cases[] = {
        {"nothing changed", [] {}, 0.0f, 0},
        {"the view moved a little", [] {}, 0.2f, 0},
        {"the view moved far", [] {}, 40.0f, 1},
        {"asked for", [&] { rs->redrawKeptPictures(); }, 0.0f, 1},
        {"the light turned", [&] { rs->settings().lightDirection = {0.3f, -0.9f, 0.2f}; }, 0.0f, 1},
        // Last: the box is a moving caster from now on.
        {"a still caster moved", [&] { still->transform().setPosition({0, 0, 16}); }, 0.0f, 1},
    };
    // The cases share one scene and run in order; the camera's nudges add up. The last one has to
    // stay last, because two moving boxes make 24 triangles in every later frame and the formula
    // in the helper would no longer hold.
    for (const Case& c : cases) {
        frame();  // settles whatever the last case left
        frame();
        c.change();
        EXPECT_EQ(frame(c.nudge), c.redrawn) << c.what;
    }
}

TEST_F(RenderSystemTest, WhatLiesOutsideTheShadowMapIsDrawnWithoutTheLookup) {
    rs->setOcclusionCulling(false);
    auto house = std::make_shared<const Mesh>(makeBox({8.0f, 8.0f, 8.0f}));  // not a few pixels at 400 m
    GameObject* near = prop({0, 0, 20}, 0, house);
    GameObject* far = prop({0, 0, 400}, 0, house);
    // Counts draws, not objects: a static cell or a batch of several boxes adds one. Calling it
    // also draws a frame, which is how the loop further down lets the third box settle.
    const auto unshadowed = [&] {
        near->transform().setPosition(near->transform().position());  // stays out of the cells
        far->transform().setPosition(far->transform().position());
        e.frame(1.0f / 60.0f);
        return counts().lastFrame().unshadowedDrawCalls;
    };
    EXPECT_EQ(unshadowed(), 1);
    far->transform().setPosition({0, 0, 30});  // into the map: one batch of two, shadowed
    EXPECT_EQ(unshadowed(), 0);
    EXPECT_EQ(counts().lastFrame().drawCalls, 1);
    // A static cell far away is unshadowed too; with shadows off nothing is marked.
    far->transform().setPosition({0, 0, 400});
    // Nothing touches this box again, so it becomes static, while the helper keeps the other two
    // loose by setting their positions each frame.
    GameObject* cell = prop({40, 0, 420}, 0, house);
    for (int i = 0; i < RenderSystem::kStillFrames + 2; ++i) unshadowed();
    ASSERT_EQ(rs->lastFrameStats().staticObjects, 1);
    // One for the loose house at 400 m and one for the cell. The near house is inside the map and
    // is not counted.
    EXPECT_EQ(unshadowed(), 2);
    rs->settings().shadows = false;
    EXPECT_EQ(unshadowed(), 0);
    GameObject::destroy(cell);
}

TEST_F(RenderSystemTest, TinyFarObjectsAreSkippedAndSmallCastersShadowOnlyNearby) {
    rs->setOcclusionCulling(false);
    auto pebble = std::make_shared<const Mesh>(makeBox({0.4f, 0.4f, 0.4f}));  // radius about 0.35 m
    struct Case {
        const char* what;
        std::shared_ptr<const Mesh> mesh;
        float distance;
        bool orthographic;
        long long drawn, shadowTriangles;
    } cases[] = {
        {"small, near: drawn and shadowed", pebble, 20.0f, false, 1, 12},
        {"small, beyond the small casters' range: drawn, no shadow", pebble, 40.0f, false, 1, 0},
        {"small, far: a few pixels, skipped", pebble, 200.0f, false, 0, 0},
        {"small, far, on a map camera: drawn", pebble, 200.0f, true, 1, 0},
        {"a house, far: drawn", box, 200.0f, false, 1, 0},
    };
    for (const Case& c : cases) {
        // One prop at a time, so the counts belong to this row alone.
        GameObject* o = prop({0, 0, c.distance}, 0, c.mesh);
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 300.0f;
        e.frame(1.0f / 60.0f);
        EXPECT_EQ(counts().lastFrame().instances, c.drawn) << c.what;
        // The map camera's row is checked for its instance only; the 0 shadow triangles in its row
        // are never compared.
        if (!c.orthographic) {
            EXPECT_EQ(counts().lastFrame().shadowTriangles, c.shadowTriangles) << c.what;
        }
        GameObject::destroy(o);
        // Draws once without the prop, so that nothing of it is left in the next row's counts.
        e.frame(1.0f / 60.0f);
    }
}

TEST_F(RenderSystemTest, FarMeshesAreDrawnBeyondTheirDistanceInViewsCellsAndTheShadowMap) {
    rs->setOcclusionCulling(false);
    auto detailed = std::make_shared<const Mesh>(makeSphere(1.0f));
    auto simple = std::make_shared<const Mesh>(makeBox({2.0f, 2.0f, 2.0f}));
    const long long full = static_cast<long long>(detailed->triangleCount()), low = 12;
    constexpr float kSwitch = 40.0f;
    struct Case {
        const char* what;
        float distance;
        bool still, mapView, emptyFar;
        long long drawn;
    } cases[] = {
        {"near", 20.0f, false, false, false, full},
        {"beyond the switch", 60.0f, false, false, false, low},
        {"near, in a map view", 20.0f, false, true, false, low},
        {"beyond, an empty far version: nothing", 60.0f, false, false, true, 0},
        {"in a cell, near", 20.0f, true, false, false, full},
        {"in a cell, beyond", 60.0f, true, false, false, low},
        {"in a cell, in a map view", 20.0f, true, true, false, low},
        {"in a cell, beyond, an empty far version: nothing", 60.0f, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = prop({0, 0, c.distance}, 0, detailed);
        auto* r = o->getComponent<MeshRenderer>();
        // The empty far mesh is a real mesh without triangles, not a null pointer: beyond the
        // switch it means drawing nothing, and the detailed mesh does not come back in its place.
        r->farMesh = c.emptyFar ? std::make_shared<const Mesh>() : simple;
        r->farDistance = kSwitch;
        cam->farMeshes = c.mapView;
        // A still case needs enough frames to get into a cell; the others are read after one
        // frame, while the object is still drawn on its own.
        for (int i = 0; i < (c.still ? RenderSystem::kStillFrames + 2 : 1); ++i) e.frame(1.0f / 60.0f);
        EXPECT_EQ(rs->lastFrameStats().staticObjects, c.still ? 1 : 0);
        EXPECT_EQ(rs->lastFrameStats().triangles, c.drawn);
        // The shadow map picks by the distance alone.
        if (!c.still) {
            // In the map view at 20 m the camera draws the 12 triangles of the simple mesh while
            // the shadow map gets the detailed one, since 20 is below 40. Still cases are left
            // out: their casters belong to the kept map, which is not drawn every frame.
            EXPECT_EQ(counts().lastFrame().shadowTriangles,
                      c.distance > kSwitch ? (c.emptyFar ? 0 : low) : full);
        }
        GameObject::destroy(o);
        e.frame(1.0f / 60.0f);
    }
}

// Drives the systems through drawFrame without adding them to the engine, so that one can be
// destroyed while the scene lives on. The prop sits in a cell of the first system when that goes;
// if it stayed marked as batched, the second would not draw it.
TEST(RenderSystemSwapTest, ANewRenderSystemDrawsWhatAnOldOneHadBatched) {
    Engine e;
    auto first = std::make_unique<RenderSystem>();
    GameObject::create("Cam")->addComponent<Camera>();
    GameObject* o = GameObject::create("Prop");
    o->transform().setPosition({0, 0, 20});
    o->addComponent<MeshRenderer>(std::make_shared<const Mesh>(makeBox()));
    for (int i = 0; i < RenderSystem::kStillFrames + 2; ++i) first->drawFrame();
    EXPECT_EQ(first->lastFrameStats().staticObjects, 1);
    first.reset();
    RenderSystem second;
    second.drawFrame();
    EXPECT_EQ(second.lastFrameStats().instances, 1);
}

TEST_F(RenderSystemTest, ObjectsBehindABuildingAreNotDrawn) {
    auto wallMesh = std::make_shared<const Mesh>(makeBox({30, 20, 2}));
    prop({0, 0, 30}, 0, wallMesh);      // the building, 30 m ahead
    prop({0, 0, 50});                   // hidden behind it
    prop({0, 8, 60});                   // hidden, higher up
    prop({0, 0, 10});                   // in front of it
    prop({40, 0, 80});                  // off to the side of the wall, in view
    // The building, the prop in front of it and the one to the side are drawn. For the prop at
    // height 8 the line of sight passes the wall's back, at z = 31, at 8 * 31 / 60, about 4.1,
    // well under the wall's top at 10.
    EXPECT_EQ(drawnInstances(), 3);
    EXPECT_EQ(rs->lastFrameStats().occluded, 2);
    // From above the wall, the ones behind it are in sight.
    cam->transform().setPosition({0, 40, 0});
    cam->transform().lookAt({0, 0, 55});
    e.frame(1.0f / 60.0f);
    // From a height of 40 the line to the prop at z = 50 is still at about 15 when it passes the
    // wall, above its top.
    EXPECT_EQ(rs->lastFrameStats().occluded, 0);
    cam->transform().setPosition({0, 0, 0});
    // The quaternion takes w first, so this is no rotation: the same view as at the start, which
    // gave 3. Only the switch can account for the 5.
    cam->transform().setRotation(glm::quat(1, 0, 0, 0));
    rs->setOcclusionCulling(false);
    EXPECT_EQ(drawnInstances(), 5);
}

TEST(RenderSettingsTest, CurrentIsTheRenderSystemsOwn) {
    Engine e;
    auto& rs = e.addSystem<RenderSystem>();
    // Written through the static accessor and read through the system: had current() handed out a
    // copy, both checks would fail.
    RenderSettings::current().fogColor = {1, 0, 0, 1};
    RenderSettings::current().fog = true;
    EXPECT_TRUE(rs.settings().fog);
    EXPECT_EQ(rs.settings().fogColor, glm::vec4(1, 0, 0, 1));
}

}  // namespace
