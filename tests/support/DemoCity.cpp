/*
 * Builds a repeatable town for renderer tests out of a few shared meshes. buildDemoCity sizes a
 * square grid from the wanted prop count, makes the palette of meshes, sets fog and light, and
 * fills blocks from the centre outwards until the count is reached. It then adds the cameras,
 * sprites and UI panel that the options ask for. The two layer constants link placement to the
 * cameras: objects are put on a layer, and the camera masks decide which view shows them.
 * DemoOrbit and DemoUi keep the view and the panel moving once the engine runs.
 */
#include "tests/support/DemoCity.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace test_support {
using namespace engine;
namespace {

constexpr int kPropLayer = 8;  // street furniture: culled beyond 200 m by the main camera
constexpr int kMapLayer = 9;   // seen only by the map camera

std::uint64_t nextTextureId() {
    static std::uint64_t next = 1ull << 40;  // far from the ids the UI hands out
    return next++;
}

// A white arrow pointing up, on transparent black, with a soft dark rim.
std::shared_ptr<UiTexture> makeArrowTexture() {
    // Rows are filled from y = 0 at the foot of the arrow, so the tip lies in the high rows.
    auto t = std::make_shared<UiTexture>();
    t->width = t->height = 64;
    t->id = nextTextureId();
    t->rgba.assign(64 * 64 * 4, 0);
    auto inside = [](float x, float y) {
        // The half width shrinks from 0.4 at y = 0.55 to 0 at y = 0.95. Above that the limit is
        // negative and nothing is inside.
        if (y >= 0.55f) return std::abs(x - 0.5f) <= (0.95f - y) * 1.0f;  // head
        return y >= 0.05f && std::abs(x - 0.5f) <= 0.14f;                 // shaft
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Sampled at pixel centres, so column 0 is tested at 0.0078 and the shape stays
            // symmetric.
            const float fx = (static_cast<float>(x) + 0.5f) / 64.0f,
                        fy = (static_cast<float>(y) + 0.5f) / 64.0f;
            std::uint8_t* p = &t->rgba[static_cast<size_t>(y * 64 + x) * 4];
            if (inside(fx, fy)) {
                // A pixel belongs to the rim when a point 0.05 away, about three pixels, lies
                // outside the arrow on one of the four sides.
                const bool rim = !inside(fx - 0.05f, fy) || !inside(fx + 0.05f, fy) ||
                                 !inside(fx, fy - 0.05f) || !inside(fx, fy + 0.05f);
                const std::uint8_t v = rim ? 60 : 255;
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        }
    return t;
}

// Owns the demo's UI list and hands it to the render system while alive.
class DemoUi : public Cloneable<DemoUi, Behaviour> {
  public:
    std::shared_ptr<UiTexture> icon;
    UiDrawList list;

  protected:
    void onEnabled() override {
        // The render system is given the address of the member list, so this component must stay
        // alive while the list is set.
        if (auto* rs = Engine::current().system<RenderSystem>()) rs->setUiDrawList(&list);
    }
    // The list is withdrawn only if it is still the current one, so a list set by someone else in
    // the meantime is kept.
    void onDisabled() override {
        if (auto* rs = Engine::current().system<RenderSystem>())
            if (rs->uiDrawList() == &list) rs->setUiDrawList(nullptr);
    }
    void onUpdate() override {
        // Laid out every frame against the current screen size, top-left corner.
        const float h = static_cast<float>(Screen::height());
        // Emptied first, or three more quads would pile up each frame.
        list.clear();
        // Runs between 0 and 1, which makes the bar 30% to 100% of 232 pixels wide. At full width
        // it ends at x = 320, 16 pixels inside the panel.
        const float pulse = 0.5f + 0.5f * std::sin(Time::time() * 2.0f);
        list.quads.push_back({{16, h - 96}, {336, h - 16}, {0, 0}, {1, 1}, {0.05f, 0.07f, 0.1f, 0.6f}});
        list.quads.push_back({{88, h - 70},
                              {88 + 232 * (0.3f + 0.7f * pulse), h - 42},
                              {0, 0},
                              {1, 1},
                              {0.95f, 0.55f, 0.1f, 0.95f}});
        // y grows upwards here, so the panel hangs 16 pixels below the top edge. The 60 pixel icon
        // sits 10 pixels inside it.
        UiQuad iconQuad{{26, h - 86}, {86, h - 26}, {0, 0}, {1, 1}, {0.3f, 0.9f, 0.4f, 1.0f}};
        // The quad gets a plain pointer; the icon member keeps the texture alive.
        iconQuad.texture = icon.get();
        list.quads.push_back(iconQuad);
    }
};

// Circles `centre` at a fixed radius and height, looking at it.
class DemoOrbit : public Cloneable<DemoOrbit, Behaviour> {
  public:
    glm::vec3 centre{0.0f};
    float radius = 200.0f, height = 60.0f, degreesPerSecond = 6.0f, angle = 200.0f;

  protected:
    // Placed once at the start, so the camera is already on its circle before the first late
    // update.
    void onStarted() override { place(); }
    void onLateUpdate() override {
        // Scaled by the frame time, so the speed does not depend on the frame rate: 6 degrees a
        // second makes a full turn in 60 s.
        angle += degreesPerSecond * Time::deltaTime();
        place();
    }

  private:
    void place() {
        const float a = glm::radians(angle);
        // Angle 0 is on the +z side of the centre and 90 on the +x side. The default of 200 starts
        // on the -z side.
        transform().setPosition(centre + glm::vec3(std::sin(a) * radius, height, std::cos(a) * radius));
        transform().lookAt(centre + glm::vec3(0, 4, 0));
    }
};

// Objects of one kind share one of these meshes and differ by transform and tint. A mesh added
// here must also be counted in info.meshes.
struct Palette {
    std::shared_ptr<const Mesh> kerb, building, tower, treeCone, treeRound, light, hydrant, car, bench,
        ground;
};

std::shared_ptr<const Mesh> share(Mesh m) {
    return std::make_shared<const Mesh>(std::move(m));
}

// The parts given to mergeMeshes point at the local meshes, so those must stay alive until the
// merge returns. After that the merged mesh stands alone.
Palette makePalette(float groundSize) {
    Palette p;
    const glm::vec4 white(1.0f);
    const Mesh unit = makeBox(glm::vec3(1.0f), white);
    // Boxes with their pivot at the base so that scale.y is the height.
    p.kerb = share(mergeMeshes({{&unit, placement({0, 0.5f, 0})}}));
    // Building parts are in fractions of the final size, because place() scales the whole mesh. On
    // a house 9.5 m wide and 20 m high the roof slab is 1.2 m thick and overhangs 0.19 m on each
    // side.
    const Mesh roof = makeBox({1.04f, 0.06f, 1.04f}, glm::vec4(0.55f, 0.55f, 0.58f, 1.0f));
    const Mesh band = makeBox({1.01f, 0.02f, 1.01f}, glm::vec4(0.35f, 0.4f, 0.5f, 1.0f));
    std::vector<MeshPart> b = {{&unit, placement({0, 0.5f, 0})}, {&roof, placement({0, 1.0f, 0})}};
    // Bands at a quarter, half and three quarters of the height, at 5, 10 and 15 m on a 20 m
    // house. They are slightly wider than the walls, so their faces do not coincide and flicker.
    for (int i = 1; i < 4; ++i) b.push_back({&band, placement({0, 0.25f * static_cast<float>(i), 0})});
    p.building = share(mergeMeshes(b));
    const Mesh tank = makeCylinder(0.12f, 0.1f, 8, glm::vec4(0.45f, 0.35f, 0.3f, 1.0f));
    // The tank rests on the roof slab, whose top is at 1.03: it is 0.1 high and centred at 1.08.
    p.tower = share(mergeMeshes({{&unit, placement({0, 0.5f, 0})},
                                 {&roof, placement({0, 1.0f, 0})},
                                 {&unit, placement({0.15f, 1.05f, -0.1f}, {}, {0.4f, 0.1f, 0.3f}),
                                  glm::vec4(0.7f, 0.7f, 0.72f, 1.0f)},
                                 {&tank, placement({-0.25f, 1.08f, 0.2f})}}));
    const Mesh trunk = makeCylinder(0.18f, 2.0f, 6, glm::vec4(0.42f, 0.28f, 0.16f, 1.0f));
    const Mesh crown = makeCone(1.4f, 3.6f, 8, glm::vec4(0.2f, 0.55f, 0.22f, 1.0f));
    const Mesh ball = makeSphere(1.5f, 5, 8, glm::vec4(0.3f, 0.62f, 0.25f, 1.0f));
    p.treeCone = share(mergeMeshes({{&trunk, placement({0, 1.0f, 0})}, {&crown, placement({0, 3.6f, 0})}}));
    p.treeRound = share(mergeMeshes({{&trunk, placement({0, 1.0f, 0})}, {&ball, placement({0, 3.2f, 0})}}));
    const Mesh pole = makeCylinder(0.08f, 5.0f, 6, glm::vec4(0.3f, 0.3f, 0.32f, 1.0f));
    const Mesh arm = makeBox({0.08f, 0.08f, 1.2f}, glm::vec4(0.3f, 0.3f, 0.32f, 1.0f));
    const Mesh lamp = makeBox({0.3f, 0.15f, 0.5f}, glm::vec4(1.0f, 0.92f, 0.6f, 1.0f));
    // These are real metres, as street furniture is placed at scale 1. The arm and lamp reach out
    // along local +z.
    p.light = share(mergeMeshes({{&pole, placement({0, 2.5f, 0})},
                                 {&arm, placement({0, 4.95f, 0.55f})},
                                 {&lamp, placement({0, 4.85f, 1.05f})}}));
    const Mesh hydrantBody = makeCylinder(0.18f, 0.7f, 8, glm::vec4(0.85f, 0.12f, 0.1f, 1.0f));
    const Mesh hydrantCap = makeSphere(0.2f, 4, 8, glm::vec4(0.85f, 0.12f, 0.1f, 1.0f));
    p.hydrant = share(
        mergeMeshes({{&hydrantBody, placement({0, 0.35f, 0})}, {&hydrantCap, placement({0, 0.72f, 0})}}));
    // The body is white so that the tint given to place() supplies the paint, while the cabin and
    // wheels have colours of their own.
    const Mesh body = makeBox({1.8f, 0.7f, 4.2f}, white);
    const Mesh cabin = makeBox({1.6f, 0.6f, 2.2f}, glm::vec4(0.75f, 0.82f, 0.9f, 1.0f));
    const Mesh wheel = makeCylinder(0.35f, 0.3f, 8, glm::vec4(0.08f, 0.08f, 0.08f, 1.0f));
    // The body spans 0.35 to 1.05 m in height and the cabin starts right at its top.
    std::vector<MeshPart> car = {{&body, placement({0, 0.7f, 0})}, {&cabin, placement({0, 1.35f, -0.3f})}};
    // The wheels are turned 90 degrees about z to lay their axis across the car. Their centre
    // height equals their radius, so they just touch the ground.
    for (float x : {-0.9f, 0.9f})
        for (float z : {-1.3f, 1.3f}) car.push_back({&wheel, placement({x, 0.35f, z}, {0, 0, 90})});
    p.car = share(mergeMeshes(car));
    const Mesh seat = makeBox({1.6f, 0.1f, 0.5f}, glm::vec4(0.5f, 0.33f, 0.2f, 1.0f));
    const Mesh leg = makeBox({0.1f, 0.45f, 0.4f}, glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
    p.bench = share(mergeMeshes({{&seat, placement({0, 0.45f, 0})},
                                 {&leg, placement({-0.7f, 0.22f, 0})},
                                 {&leg, placement({0.7f, 0.22f, 0})}}));
    p.ground = share(makePlane(groundSize, groundSize, glm::vec4(0.28f, 0.29f, 0.31f, 1.0f), 32));
    return p;
}

GameObject* place(const char* name, const std::shared_ptr<const Mesh>& mesh, const glm::vec3& pos, float yaw,
                  const glm::vec3& scale, const glm::vec4& tint, int layer) {
    GameObject* o = GameObject::create(name);
    o->transform().setPosition(pos);
    o->transform().setEulerAngles({0.0f, yaw, 0.0f});
    o->transform().setLocalScale(scale);
    o->setLayer(layer);
    o->addComponent<MeshRenderer>(mesh, tint);
    return o;
}

}  // namespace

DemoCityInfo buildDemoCity(Engine& engine, const DemoCityOptions& options) {
    RenderSystem* rs = engine.system<RenderSystem>();
    if (!rs) rs = &engine.addSystem<RenderSystem>();
    // Kept open to the end of the function, so that values set after addComponent, such as the
    // orbit radius and the UI icon, are in place before the components start.
    Engine::BuildScope scope(engine);
    DemoCityInfo info;

    constexpr float kBlock = 36.0f, kRoad = 12.0f, kPitch = kBlock + kRoad;
    const int wanted = std::max(0, options.props);
    // About 24 props a block.
    const int grid = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(wanted) / 24.0))));
    // A grid of 5 spans 240 m, so the extent is 120. The ground below then reaches 200 m past the
    // city on every side.
    info.extent = static_cast<float>(grid) * kPitch * 0.5f;
    const Palette pal = makePalette(info.extent * 2.0f + 400.0f);
    // The number of meshes in Palette, kept in step by hand.
    info.meshes = 10;

    RenderSettings& s = rs->settings();
    s.fog = true;
    s.fogColor = {0.72f, 0.79f, 0.86f, 1.0f};
    s.fogStartDistance = 60.0f;
    s.fogEndDistance = 420.0f;
    s.lightDirection = {-0.45f, -1.0f, 0.35f};
    s.lightColor = {0.75f, 0.72f, 0.66f};
    s.ambientColor = {0.42f, 0.45f, 0.52f};

    // The layout depends on the order of the random draws, so an added or moved draw changes
    // everything after it. The standard leaves the distributions' method to the library, so one
    // seed may give different towns on different toolchains.
    std::mt19937 rng(options.seed);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    place("Ground", pal.ground, {0, 0, 0}, 0, glm::vec3(1.0f), glm::vec4(1.0f), 0);

    // Blocks nearest the centre first, so a small count still makes a compact town.
    std::vector<glm::ivec2> blocks;
    for (int bz = 0; bz < grid; ++bz)
        for (int bx = 0; bx < grid; ++bx) blocks.push_back({bx, bz});
    const float mid = static_cast<float>(grid - 1) * 0.5f;
    // Squared distance gives the same order as distance. The stable sort keeps blocks at equal
    // distance in row order, so the layout does not depend on how the library breaks ties.
    std::stable_sort(blocks.begin(), blocks.end(), [&](const glm::ivec2& a, const glm::ivec2& b) {
        const glm::vec2 da = glm::vec2(a) - mid, db = glm::vec2(b) - mid;
        return glm::dot(da, da) < glm::dot(db, db);
    });

    const glm::vec4 facades[] = {{0.86f, 0.8f, 0.7f, 1},  {0.75f, 0.62f, 0.52f, 1}, {0.62f, 0.66f, 0.72f, 1},
                                 {0.9f, 0.88f, 0.84f, 1}, {0.7f, 0.5f, 0.42f, 1},   {0.55f, 0.6f, 0.55f, 1}};
    const glm::vec4 carColours[] = {{0.8f, 0.1f, 0.1f, 1}, {0.1f, 0.3f, 0.8f, 1},    {0.95f, 0.8f, 0.1f, 1},
                                    {0.9f, 0.9f, 0.9f, 1}, {0.15f, 0.15f, 0.15f, 1}, {0.2f, 0.6f, 0.3f, 1}};
    int props = 0;
    auto room = [&] { return props < wanted; };
    for (const glm::ivec2& b : blocks) {
        if (!room()) break;
        // Centres the grid on the origin: with a grid of 5 the first column is at (0 - 2) * 48 =
        // -96 m, with a grid of 2 the columns are at -24 and 24.
        const glm::vec3 c((static_cast<float>(b.x) - mid) * kPitch, 0.0f,
                          (static_cast<float>(b.y) - mid) * kPitch);
        const bool park = pick(7) == 0;
        // The slab's top is at 0.2 m, which is why things standing on a block are lifted by 0.2.
        // Kerbs are not counted as props.
        place("Kerb", pal.kerb, c, 0, {kBlock, 0.2f, kBlock},
              park ? glm::vec4(0.35f, 0.55f, 0.3f, 1) : glm::vec4(0.62f, 0.62f, 0.6f, 1), 0);
        // Buildings: three a side, set back from the kerb; parks get trees instead.
        for (int side = 0; side < 4 && room(); ++side) {
            const float yaw = 90.0f * static_cast<float>(side);
            // The unit vector from the block centre to this side, with `along` at right angles to
            // it: side 0 gives +z and +x, side 1 gives +x and -z.
            const glm::vec3 out(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
            const glm::vec3 along(out.z, 0, -out.x);
            for (int k = -1; k <= 1 && room(); ++k) {
                // Centres lie 10 m out and 10.5 m apart. A building is 11 m deep, so its front is
                // at 15.5 m, 2.5 m inside the kerb edge at 18 m.
                const glm::vec3 at =
                    c + out * (kBlock * 0.5f - 8.0f) + along * (static_cast<float>(k) * 10.5f);
                if (park) {
                    // Trees go on the prop layer, so they are distance culled and left off the
                    // map; buildings stay on layer 0 and show on both.
                    place("Tree", pick(2) ? pal.treeCone : pal.treeRound,
                          at + glm::vec3(uni(-2, 2), 0.2f, uni(-2, 2)), uni(0, 360),
                          glm::vec3(uni(0.8f, 1.3f)), glm::vec4(1.0f), kPropLayer);
                } else {
                    const bool tall = pick(4) == 0;
                    const float height = tall ? uni(28, 60) : uni(8, 22);
                    place(tall ? "Tower" : "House", tall ? pal.tower : pal.building,
                          at + glm::vec3(0, 0.2f, 0), yaw, {9.5f, height, 11.0f}, facades[pick(6)], 0);
                }
                ++props;
            }
        }
        // Street furniture along the kerb edge, facing the road.
        for (int side = 0; side < 4 && room(); ++side) {
            const float yaw = 90.0f * static_cast<float>(side);
            const glm::vec3 out(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
            const glm::vec3 along(out.z, 0, -out.x);
            const glm::vec3 edge = c + out * (kBlock * 0.5f - 1.2f) + glm::vec3(0, 0.2f, 0);
            // Offsets are metres along the side from its middle. The mesh is held by address,
            // which also lets the loop recognise the street light.
            const struct {
                const std::shared_ptr<const Mesh>* mesh;
                float offset;
                const char* name;
            } furniture[] = {{&pal.light, -14.0f, "StreetLight"}, {&pal.treeCone, -7.0f, "Tree"},
                             {&pal.hydrant, -1.5f, "Hydrant"},    {&pal.bench, 3.0f, "Bench"},
                             {&pal.treeRound, 8.0f, "Tree"},      {&pal.light, 14.0f, "StreetLight"}};
            for (const auto& f : furniture) {
                if (!room()) break;
                place(f.name, *f.mesh, edge + along * f.offset, yaw + (f.mesh == &pal.light ? 180.0f : 0.0f),
                      glm::vec3(1.0f), glm::vec4(1.0f), kPropLayer);
                ++props;
            }
            // Room is tested first, so a full town draws no further random number here. About half
            // of the sides get a car.
            if (room() && pick(2) == 0) {
                // 3 m out from the kerb on a 12 m road, so cars of facing blocks keep to lanes 6 m
                // apart. There is no 0.2 lift, as the car stands on the ground.
                const glm::vec3 lane = c + out * (kBlock * 0.5f + 3.0f) + along * uni(-12, 12);
                place("Car", pal.car, lane, yaw + 90.0f, glm::vec3(1.0f), carColours[pick(6)], kPropLayer);
                ++props;
            }
        }
    }
    info.props = props;

    // ---- cameras --------------------------------------------------------------------------------
    GameObject* camObj = GameObject::create("Main Camera");
    camObj->setTag("MainCamera");
    Camera* cam = camObj->addComponent<Camera>();
    cam->fieldOfView = 55.0f;
    cam->nearClip = 0.5f;
    cam->farClip = 600.0f;
    // The same colour as the fog, so distant buildings fade into the background without an edge.
    cam->backgroundColor = s.fogColor;
    cam->cullingMask = ~(1u << kMapLayer);
    cam->layerCullDistances[kPropLayer] = 200.0f;
    const float orbit = std::clamp(info.extent * 1.1f, 60.0f, 260.0f);
    camObj->transform().setPosition({orbit * 0.3f, orbit * 0.28f, -orbit});
    camObj->transform().lookAt({0, 4, 0});
    if (options.view == DemoCityOptions::View::Street) {
        // The road nearest the centre: between two blocks when the grid is even, else beside the
        // middle block.
        const float roadX = grid % 2 == 0 ? 0.0f : kPitch * 0.5f;
        // This replaces the overview position set above, and the street view gets no orbit even
        // when orbitCamera is on. The camera ends up 7 m above the ground, looking along +z.
        const glm::vec3 target(roadX, 1.5f, -kPitch * 0.5f);
        camObj->transform().setPosition(target + glm::vec3(0.0f, 5.5f, -15.0f));
        camObj->transform().lookAt(target);
    } else if (options.orbitCamera) {
        auto* o = camObj->addComponent<DemoOrbit>();
        o->radius = orbit;
        o->height = orbit * 0.28f;
    }
    info.mainCamera = cam;

    if (options.miniMap) {
        GameObject* mapObj = GameObject::create("Map Camera");
        Camera* map = mapObj->addComponent<Camera>();
        map->orthographic = true;
        map->orthographicSize = std::max(40.0f, info.extent * 0.9f);
        map->nearClip = 1.0f;
        map->farClip = 1000.0f;
        // A fraction of the screen: it ends at 0.98 across and 0.97 up, leaving a thin margin in
        // the corner.
        map->viewportRect = {0.74f, 0.64f, 0.24f, 0.33f};
        map->backgroundColor = {0.1f, 0.12f, 0.15f, 1.0f};
        map->cullingMask = ~(1u << kPropLayer);  // buildings, kerbs and map icons only
        map->depth = 1.0f;
        // From 800 m up everything lies beyond the 420 m fog end and would be plain fog colour.
        map->useFog = false;
        mapObj->transform().setPosition({0, 800, 0});
        mapObj->transform().setEulerAngles({90, 0, 0});
        info.mapCamera = map;
    }

    // ---- sprites --------------------------------------------------------------------------------
    if (options.sprites) {
        std::shared_ptr<const UiTexture> arrow = makeArrowTexture();
        const glm::vec4 colours[] = {{1.0f, 0.85f, 0.1f, 1.0f}, {0.2f, 0.9f, 1.0f, 1.0f}};
        for (int i = 0; i < 2; ++i) {
            GameObject* a = GameObject::create("TargetArrow");
            // 66 m is above the highest roof slab: a tower just under 60 m tops out at about 62 m
            // with its kerb and roof.
            a->transform().setPosition({i == 0 ? -30.0f : 40.0f, 66.0f, i == 0 ? -20.0f : 16.0f});
            auto* sr = a->addComponent<SpriteRenderer>();
            sr->texture = arrow;
            sr->color = colours[i];
            sr->size = {8.0f, 8.0f};
            // The pivot is at the bottom centre. With the picture flipped, the tip is at the
            // bottom too, so it points at the object's position.
            sr->pivot = {0.5f, 0.0f};
            sr->uvMin = {0.0f, 1.0f};  // pointing down at the target
            sr->uvMax = {1.0f, 0.0f};
        }
        GameObject* marker = GameObject::create("MapMarker");
        // The main camera masks this layer out, so the marker shows on the map alone.
        marker->setLayer(kMapLayer);
        marker->transform().setPosition({0, 120, 0});
        marker->transform().setEulerAngles({0, 30, 0});
        auto* m = marker->addComponent<SpriteRenderer>();
        m->texture = arrow;
        m->facing = SpriteFacing::Flat;
        m->color = {1.0f, 0.3f, 0.2f, 1.0f};
        m->size = glm::vec2(std::max(12.0f, info.extent * 0.15f));
    }

    if (options.ui) {
        GameObject* ui = GameObject::create("DemoUi");
        auto* d = ui->addComponent<DemoUi>();
        // A texture of its own, so the panel has an icon even when sprites are off.
        d->icon = makeArrowTexture();
    }
    return info;
}

}  // namespace test_support
