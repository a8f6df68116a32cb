/*
 * Turns a JSON layout into the scene objects of the city. buildCity loads and checks the layout,
 * falls back to a bare ground when it is unusable, and hands it to a Builder, which runs its
 * sections in a fixed order. Early sections read the streets and place objects; on the way they
 * collect flat surfaces, navigation input and a list of spawned models, and the movers, radar,
 * mesh and navigation sections use those collections, so they come later. Bad data costs one entry
 * or one section, not the city. Once the dinosaur and the task script exist, setDinosaur and
 * fillRadarGroups connect them to the finished scene.
 */
#include "content/CityScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>

#include "content/Models.h"
#include "content/PlaySceneUi.h"
#include "missions/CityTaskScript.h"
#include "missions/RadarHandler.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/SpriteFactory.h"
#include "state/LevelData.h"
#include "world/CarSpeedControoler.h"
#include "world/NaviMeshManager.h"
#include "world/PeopleRunning.h"
#include "world/RoamAnim1.h"
#include "world/Testanim.h"
#include "world/generatepeople.h"
#include "world/myrefMaps.h"
#include "world/pingPongMove.h"
#include "world/rotateComponent.h"

namespace content {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using json = nlohmann::json;

// buildCity uses this path when the options name no layout file.
std::string defaultCityLayoutPath() {
    // Appended in place: GCC 12's -Warray-bounds misreads the inlined operator+ here at -O2.
    std::string path = DS_SOURCE_DIR;
    path += "/content/city.json";
    return path;
}

namespace {

using Rng = std::mt19937;
// Metres across the pieces the city-wide ground, water, road and sidewalk meshes are split into,
// and between the lines their triangles are cut along: the renderer's flat cells are 48 m wide,
// four pieces to a side, so the layers over one spot of ground (paths, a block's ground, paving;
// markings on a road) share a cell.
constexpr float kGroundPiece = 48.0f;
constexpr float kGroundCut = kGroundPiece;
// Uniform in [lo, hi]; the bounds may come in either order from the layout file.
float frand(Rng& r, float lo, float hi) {
    // std::uniform_real_distribution is undefined for lo > hi, so a height range written as [30,
    // 20] is drawn as 20 to 30.
    if (hi < lo) std::swap(lo, hi);
    // Every draw advances the generator. Adding, removing or reordering calls therefore changes
    // all later placements made from the same seed.
    return std::uniform_real_distribution<float>(lo, hi)(r);
}

// ---- json helpers: a bad value throws json::exception, caught per entry --------------------------

glm::vec2 v2(const json& j) {
    // at() throws when an element is missing and get() when it is not a number; elements after the
    // second are ignored.
    return {j.at(0).get<float>(), j.at(1).get<float>()};
}
glm::vec3 v3(const json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}
// The fallback covers a value that is absent (callers pass a null json) or has fewer than three
// elements. An array holding something other than numbers still throws, which skips the entry.
glm::vec4 colour(const json& j, const glm::vec4& fallback) {
    if (!j.is_array() || j.size() < 3) return fallback;
    return rgb(j[0].get<int>(), j[1].get<int>(), j[2].get<int>());
}

// Most objects one entry of the layout may ask for. A count beyond it is a broken entry (it
// would overflow the placement loops or exhaust memory): the entry is skipped with a log line.
constexpr int64_t kMaxCount = 5000;

// Read as 64 bits and range-checked before narrowing, so a huge number cannot wrap into a
// plausible count. At the limit of 5000 the herd loop's count * 80 is 400,000, well inside an int.
int countOf(const json& entry) {
    const int64_t n = entry.at("count").get<int64_t>();
    if (n < 0 || n > kMaxCount)
        throw std::out_of_range(engine::strCat("count ", n, " is outside 0 to ", kMaxCount));
    return static_cast<int>(n);
}
// Plan coordinates are vec2 throughout this code: their y is the world's z, and height is given
// separately.
glm::vec3 ground(const glm::vec2& p, float y = 0.0f) {
    return {p.x, y, p.y};
}

// A rectangle in plan: x is world x, y is world z. contains() counts the border as inside, so
// points shared by two neighbouring rectangles belong to both.
struct Rect {
    glm::vec2 min, max;
    bool contains(const glm::vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// The grid of streets and blocks.
struct Grid {
    // Centre lines of the streets in ascending order: xs are the streets running along z, zs those
    // running along x.
    std::vector<float> xs, zs;
    float roadWidth = 12.0f;
    float sidewalk = 4.0f;
    float half() const { return roadWidth * 0.5f; }
    // Two streets each way are the least that enclose a block; n streets give n - 1 blocks. lot()
    // and extent() index the lists unchecked, so callers test this first.
    bool valid() const { return xs.size() >= 2 && zs.size() >= 2; }
    // The block (sidewalk included) of cell (i, j).
    Rect lot(int i, int j) const {
        // With streets at x = 0 and 60 and a road width of 12, the lot spans x 6 to 54. Both i + 1
        // and j + 1 must be valid street indices.
        return {{xs[static_cast<size_t>(i)] + half(), zs[static_cast<size_t>(j)] + half()},
                {xs[static_cast<size_t>(i) + 1] - half(), zs[static_cast<size_t>(j) + 1] - half()}};
    }
    // The lot without its sidewalk. The lot from 6 to 54 with a 4 m sidewalk leaves 10 to 50 for
    // the block's own ground and buildings.
    Rect interior(int i, int j) const {
        Rect r = lot(i, j);
        return {r.min + glm::vec2(sidewalk), r.max - glm::vec2(sidewalk)};
    }
    // The paved area of the grid.
    Rect extent() const {
        // Reaches half a road beyond the outermost centre lines, so the outer carriageways are
        // included whole.
        return {{xs.front() - half(), zs.front() - half()}, {xs.back() + half(), zs.back() + half()}};
    }
};

// North is +z and east is +x, as the sidewalk placement below uses them.
enum class Edge { North, South, East, West };

// Names are matched exactly, in lower case. Anything else throws, and the entry that used it is
// skipped and logged.
Edge edgeFromName(const std::string& s) {
    if (s == "north") return Edge::North;
    if (s == "south") return Edge::South;
    if (s == "east") return Edge::East;
    if (s == "west") return Edge::West;
    throw std::invalid_argument("unknown edge \"" + s + "\"");
}
// Yaw in degrees that turns a model's front outward over the given edge: 0 looks along +z, 90
// along +x. The path vehicles compute their yaw by the same convention.
float roadYaw(Edge e) {
    switch (e) {
        case Edge::North:
            return 0.0f;
        case Edge::South:
            return 180.0f;
        case Edge::East:
            return 90.0f;
        case Edge::West:
            return 270.0f;
    }
    // Not reached for the four enumerators; it gives the function a value on every path.
    return 0.0f;
}

// An unknown style throws instead of picking a default, so a misspelt building is missing from its
// block and named in the log.
BuildingStyle styleFromName(const std::string& s) {
    if (s == "tower") return BuildingStyle::Tower;
    if (s == "office") return BuildingStyle::Office;
    if (s == "apartment") return BuildingStyle::Apartment;
    if (s == "shop") return BuildingStyle::Shop;
    if (s == "house") return BuildingStyle::House;
    if (s == "warehouse") return BuildingStyle::Warehouse;
    if (s == "school") return BuildingStyle::School;
    if (s == "barn") return BuildingStyle::Barn;
    throw std::invalid_argument("unknown building style \"" + s + "\"");
}

// The builder's working state.
class Builder {
  public:
    // Keeps references, not copies: the layout, the options and the scene must outlive the
    // builder. buildCity holds all three for the whole build.
    Builder(const json& layout, const CityBuildOptions& options, CityScene& out)
        : L(layout), opt(options), out(out) {}

    void build();

  private:
    const json& L;
    const CityBuildOptions& opt;
    CityScene& out;

    // Created by build() before the first section; the sections use them unchecked. World takes
    // the ground, buildings and props, Actors the animals, people and traffic.
    GameObject* root = nullptr;
    GameObject* staticRoot = nullptr;
    GameObject* actorsRoot = nullptr;
    Grid grid;
    // Read with the basics, long before the start point objects are made, because scatter and
    // animals must keep clear of these places.
    std::vector<glm::vec2> startPoints;
    // Every spawned model root with the model name it came from (for the decoration movers and
    // the radar markers).
    std::vector<std::pair<std::string, GameObject*>> spawned;
    // Walkable quads from the grid section and boxes from blocks and props gather here until
    // buildNavMesh consumes them at the end.
    engine::NavBuildInput nav;
    // Set to the paved grid by buildGrid and widened by the quay. addSolid tests against it, so
    // the grid section must run before blocks and props.
    Rect navArea{{0, 0}, {0, 0}};
    // Filled by the sections and turned into objects only in finishMeshes, since a triangle can be
    // judged hidden only when all covers are known.
    MeshBuilder groundMesh, roadMesh, lotMesh, waterMesh;
    // Opaque flat surfaces (ground, water, the paved grid, lots, block grounds) at their heights:
    // what lies wholly under one of them is never seen and is left out of the meshes.
    struct Cover {
        Rect area;
        float y;
    };
    std::vector<Cover> covers;
    engine::Mesh withoutCovered(const engine::Mesh& m) const;
    static engine::Mesh cutAtPieceLines(const engine::Mesh& m);

    // Runs one entry, logging and skipping it when its data is bad.
    template <typename F>
    void entry(const char* what, const json& j, F&& f) {
        // What the callback did before it threw stays in place: a surface with broken stripes
        // keeps its base quad. The log shows at most 160 characters of the entry, enough to find
        // it without printing a whole block kind.
        try {
            f(j);
        } catch (const std::exception& e) {
            engine::logWarning(engine::strCat("city layout: skipped a bad ", what, " entry (", e.what(),
                                              "): ", j.dump().substr(0, 160)));
        }
    }
    template <typename F>
    void each(const char* key, const char* what, F&& f) {
        // A missing key, or one that is not an array, is no error: the layout simply has nothing
        // of that sort. Each element gets its own entry(), so a bad one does not stop the rest.
        auto it = L.find(key);
        if (it == L.end() || !it->is_array()) return;
        for (const json& j : *it) entry(what, j, f);
    }

    GameObject* spawn(const std::string& model, const glm::vec2& at, float yaw, int variant,
                      Transform* parent) {
        // Movers and radar markers find their objects through this list. Things made by calling
        // spawnModel or spawnBuilding directly, as pedestrians and buildings are, stay out of it.
        // A null result is handed back unrecorded, and the caller decides whether that is an
        // error.
        GameObject* o = spawnModel(model, {ground(at), yaw, parent, variant});
        if (o) spawned.emplace_back(model, o);
        return o;
    }
    GameObject* group(const std::string& name, GameObject* parent) {
        return makeObject(name, &parent->transform());
    }
    // Near a start point, or near where the play camera first stands behind it (the dinosaur
    // starts facing +x, its camera 15 m to the west).
    bool nearStart(const glm::vec2& p, float radius) const {
        // For a start at (0, 0) and radius 15, points within 15 m of (0, 0) or of (-15, 0) count
        // as near.
        for (const glm::vec2& s : startPoints)
            if (glm::distance(s, p) < radius || glm::distance(s - glm::vec2(15.0f, 0.0f), p) < radius)
                return true;
        return false;
    }
    // Adds an untagged static object's footprint to the nav input when it stands in the nav area.
    void addSolid(GameObject* o) {
        // Only a collider on the root object counts; a model without one is no obstacle to people
        // or traffic.
        auto* box = o->getComponent<engine::BoxCollider>();
        if (!box) return;
        engine::Bounds local;
        // Two opposite corners define the local box. The nav input takes world-aligned boxes, so a
        // turned object claims the upright rectangle around it: a 2 by 10 m box at 45 degrees
        // blocks about 8.5 by 8.5 m.
        local.encapsulate(box->center() - box->size() * 0.5f);
        local.encapsulate(box->center() + box->size() * 0.5f);
        const engine::Bounds world = local.transformed(o->transform().localToWorld());
        // The walkable quads lie within navArea, so a box wholly outside it could not obstruct
        // anything. Plan y is compared with world z.
        if (world.max.x < navArea.min.x || world.min.x > navArea.max.x || world.max.z < navArea.min.y ||
            world.min.z > navArea.max.y)
            return;
        nav.addBox(world.min, world.max);
    }

    void readBasics();
    void buildGround();
    void buildGrid();
    void buildBlocks();
    void buildSidewalkProps();
    void buildProps();
    void buildRows();
    void buildScatter();
    void buildMovers();
    void buildAnimals();
    void buildPedestrians();
    void buildTraffic();
    void buildStartPoints();
    void buildRadarMarkers();
    void buildNavMesh();
    void finishMeshes();
};

// Must run first: later sections read the bounds, streets and start points from here. The bounds
// are read outside entry(), so a failure there breaks the whole section; buildCity has already
// checked them.
void Builder::readBasics() {
    const json& b = L.at("bounds");
    out.boundsMin = v2(b.at("min"));
    out.boundsMax = v2(b.at("max"));
    if (auto it = L.find("grid"); it != L.end()) {
        // If a street list cannot be read, it stays empty, valid() is false, and the grid, block
        // and sidewalk sections do nothing.
        entry("grid", *it, [&](const json& g) {
            grid.xs = g.at("streetsX").get<std::vector<float>>();
            grid.zs = g.at("streetsZ").get<std::vector<float>>();
            grid.roadWidth = g.value("roadWidth", 12.0f);
            grid.sidewalk = g.value("sidewalk", 4.0f);
            // Neighbouring elements are taken as neighbouring streets, and front() and back() as
            // the outermost ones, so the order in the file must not matter.
            std::sort(grid.xs.begin(), grid.xs.end());
            std::sort(grid.zs.begin(), grid.zs.end());
        });
    }
    each("startPoints", "start point", [&](const json& j) { startPoints.push_back(v2(j)); });
    if (auto it = L.find("sky"); it != L.end()) {
        entry("sky", *it, [&](const json& s) {
            out.skyColor = colour(s.at("color"), out.skyColor);
            // These settings are shared by the whole renderer, not owned by the city. Fog takes
            // the sky's colour so that distant objects fade into the background; without a sky
            // entry the settings are left as they were.
            engine::RenderSettings& rs = engine::RenderSettings::current();
            rs.fog = true;
            rs.fogColor = out.skyColor;
            rs.fogStartDistance = s.value("fogStart", 140.0f);
            rs.fogEndDistance = s.value("fogEnd", 460.0f);
        });
    }
}

void Builder::buildGround() {
    // One big static box under everything: the ground the dinosaur walks on, top at y = 0. It is
    // deep: a body squeezed down into it (wedged between two walls, whose boxes stand on y = 0)
    // is always pushed back up, where a thin slab would let it out through its underside once it
    // sank past the middle, and the dinosaur would fall out of the world.
    constexpr float kDepth = 60.0f;
    const glm::vec2 c = (out.boundsMin + out.boundsMax) * 0.5f;
    // 200 m wider than the bounds on each side, so there is ground under the hills beyond the
    // walls too.
    const glm::vec2 size = out.boundsMax - out.boundsMin + glm::vec2(400.0f);
    // Centred at y = -30 with a depth of 60, which puts the top exactly at y = 0, the height the
    // walkable quads and placed objects use.
    GameObject* g = makeObject("Ground", &staticRoot->transform(), {c.x, -kDepth * 0.5f, c.y});
    g->addComponent<engine::BoxCollider>(glm::vec3(size.x, kDepth, size.y));

    each("surfaces", "surface", [&](const json& s) {
        const glm::vec2 mn = v2(s.at("min")), mx = v2(s.at("max"));
        const float y = s.value("y", 0.0f);
        const glm::vec4 col = colour(s.at("color"), rgb(100, 150, 70));
        groundMesh.groundQuad(mn, mx, y, col);
        // Only the base rectangle is recorded as a cover. The stripes drawn 3 cm above it leave
        // gaps, so they must not hide what lies below.
        covers.push_back({{mn, mx}, y});
        if (auto st = s.find("stripes"); st != s.end()) {
            const float w = st->value("width", 3.0f);
            const glm::vec4 sc = colour(st->at("color"), col);
            const bool alongZ = st->value("axis", "z") == "z";
            const float from = alongZ ? mn.x : mn.y, to = alongZ ? mx.x : mx.y;
            // Stripes and gaps are equally wide, starting half a width in, and a stripe that would
            // not fit whole is left out. From 0 to 20 with width 3 they lie at 1.5 to 4.5, 7.5 to
            // 10.5 and 13.5 to 16.5.
            for (float p = from + w * 0.5f; p + w <= to; p += 2.0f * w) {
                if (alongZ)
                    groundMesh.groundQuad({p, mn.y}, {p + w, mx.y}, y + 0.03f, sc);
                else
                    groundMesh.groundQuad({mn.x, p}, {mx.x, p + w}, y + 0.03f, sc);
            }
        }
    });
    each("water", "water", [&](const json& w) {
        waterMesh.groundQuad(v2(w.at("min")), v2(w.at("max")), w.value("level", 0.35f),
                             colour(w.at("color"), rgb(44, 112, 168)), 0.16f);
        // Water at its default level of 0.35 lies above a surface at 0, so ground triangles wholly
        // under it are dropped from the mesh later.
        covers.push_back({{v2(w.at("min")), v2(w.at("max"))}, w.value("level", 0.35f)});
    });
    // Decks are drawn only: they get no collider and no nav quad.
    each("decks", "deck", [&](const json& d) {
        const glm::vec2 mn = v2(d.at("min")), mx = v2(d.at("max"));
        const glm::vec2 c2 = (mn + mx) * 0.5f, sz = mx - mn;
        // The planks span y 0.2 to 0.5, so their top is 15 cm clear of water at the default level.
        lotMesh.box({c2.x, 0.35f, c2.y}, {sz.x, 0.3f, sz.y}, rgb(140, 105, 70));
        for (float z = mn.y + 2.0f; z < mx.y; z += 6.0f)
            for (float x : {mn.x + 0.3f, mx.x - 0.3f})
                lotMesh.cylinder({x, 0.4f, z}, 0.2f, 0.8f, rgb(90, 65, 45), 6);
    });

    // Invisible walls at the bounds and hills beyond them.
    const glm::vec2 mn = out.boundsMin, mx = out.boundsMax;
    // The walls' inner faces lie exactly on the bounds, and the two along x are longer by a
    // thickness at each end to close the corners. For bounds of -100 to 100 the southern wall
    // fills z -104 to -100 and x -104 to 104.
    const float h = 40.0f, t = 4.0f;
    const struct {
        glm::vec3 centre, size;
    } walls[] = {
        {{(mn.x + mx.x) / 2, h / 2, mn.y - t / 2}, {mx.x - mn.x + 2 * t, h, t}},
        {{(mn.x + mx.x) / 2, h / 2, mx.y + t / 2}, {mx.x - mn.x + 2 * t, h, t}},
        {{mn.x - t / 2, h / 2, (mn.y + mx.y) / 2}, {t, h, mx.y - mn.y}},
        {{mx.x + t / 2, h / 2, (mn.y + mx.y) / 2}, {t, h, mx.y - mn.y}},
    };
    for (const auto& w : walls) {
        GameObject* o = makeObject("Boundary", &staticRoot->transform(), w.centre);
        o->addComponent<engine::BoxCollider>(w.size);
    }
    if (auto it = L.find("boundaryHills"); it != L.end()) {
        entry("boundaryHills", *it, [&](const json& hj) {
            // The lower limit keeps the loops below finite: a spacing of zero or less would never
            // reach the far side.
            const float spacing = std::max(20.0f, hj.value("spacing", 65.0f));
            const float d = hj.value("distance", 50.0f);
            GameObject* hills = group("Hills", staticRoot);
            int k = 0;
            auto hill = [&](float x, float z) {
                // Hills stand on land only; the harbour opens to the sea.
                bool wet = false;
                for (const json& w : L.value("water", json::array()))
                    if (Rect{v2(w.at("min")), v2(w.at("max"))}.contains({x, z})) wet = true;
                // Steps of 47 degrees turn neighbouring hills differently without a random
                // generator: 0, 47, 94 and so on, with the ninth at 376 - 360 = 16.
                if (!wet) spawn("hill", {x, z}, static_cast<float>(k * 47 % 360), k, &hills->transform());
                // Counted for wet places too, so that moving the water does not change the turn
                // and variant of the hills that remain.
                ++k;
            };
            for (float x = mn.x - d; x <= mx.x + d; x += spacing) {
                hill(x, mn.y - d);
                hill(x, mx.y + d);
            }
            // The rows above already hold a hill at the western corners, so the side columns start
            // one spacing further in and stop before the far row.
            for (float z = mn.y - d + spacing; z < mx.y + d; z += spacing) {
                hill(mn.x - d, z);
                hill(mx.x + d, z);
            }
        });
    }
}

// Draws the streets, markings and sidewalks and feeds the same shapes to the nav input. The
// country roads and the quay are handled here as well, so without a valid grid they are not built
// either.
void Builder::buildGrid() {
    if (!grid.valid()) return;
    const Rect ext = grid.extent();
    navArea = ext;
    const float hw = grid.half();
    const glm::vec4 asphalt = rgb(62, 64, 68), line = rgb(235, 235, 225), kerb = rgb(205, 203, 196);
    const glm::vec4 paving = rgb(172, 170, 164);
    // Heights of the paved layers, far enough apart not to flicker in the distance.
    const float ry = 0.04f;
    // The carriageways and the lots between them pave the whole grid.
    covers.push_back({ext, ry});

    // Carriageways: one strip per street, Road area on the nav mesh.
    for (float z : grid.zs) {
        // Streets along x are drawn at full length and so own the junctions; the streets along z
        // fill in only the stretches between them.
        roadMesh.groundQuad({ext.min.x, z - hw}, {ext.max.x, z + hw}, ry, asphalt);
        // The nav quads lie at y = 0, the top of the ground's collider. The few centimetres of the
        // paved layers exist only in the picture.
        nav.addWalkableQuad({ext.min.x, z - hw}, {ext.max.x, z + hw}, 0.0f, engine::NavArea::Road);
    }
    for (float x : grid.xs) {
        // Drawn between the junctions only: overlapping quads would flicker.
        for (size_t j = 0; j + 1 < grid.zs.size(); ++j)
            roadMesh.groundQuad({x - hw, grid.zs[j] + hw}, {x + hw, grid.zs[j + 1] - hw}, ry, asphalt);
        // Unlike the drawn strips, these may cross the others at the junctions: both carry the
        // Road area at the same height, and nothing is drawn from them.
        nav.addWalkableQuad({x - hw, ext.min.y}, {x + hw, ext.max.y}, 0.0f, engine::NavArea::Road);
    }
    // Centre dashes between the crossings.
    auto dashes = [&](glm::vec2 a, glm::vec2 b) {
        // Draws dashes 3 m long and 24 cm wide from a to b, in any direction; the country roads
        // use it too.
        const glm::vec2 d = b - a;
        const float len = glm::length(d);
        // Guards the division by len when a and b coincide. No dash fits into less than 5 m
        // anyway.
        if (len < 1.0f) return;
        // u points along the road and n across it. Taking n as u turned by a quarter keeps the
        // corners below counter-clockwise seen from above, whichever way the road runs.
        const glm::vec2 u = d / len, n(-u.y, u.x);
        // The first dash starts 2 m in, and one that would pass the end is left out. A length of
        // 20 gives two dashes, 2 to 5 and 10 to 13.
        for (float s = 2.0f; s + 3.0f <= len; s += 8.0f) {
            const glm::vec2 p0 = a + u * s, p1 = a + u * (s + 3.0f);
            roadMesh.quad(ground(p0 - n * 0.12f, ry + 0.02f), ground(p0 + n * 0.12f, ry + 0.02f),
                          ground(p1 + n * 0.12f, ry + 0.02f), ground(p1 - n * 0.12f, ry + 0.02f), line);
        }
    };
    // The extra 4 m at each end is the depth of the zebra crossing (cw below), so no dash runs
    // into the stripes.
    for (float z : grid.zs)
        for (size_t i = 0; i + 1 < grid.xs.size(); ++i)
            dashes({grid.xs[i] + hw + 4.0f, z}, {grid.xs[i + 1] - hw - 4.0f, z});
    for (float x : grid.xs)
        for (size_t j = 0; j + 1 < grid.zs.size(); ++j)
            dashes({x, grid.zs[j] + hw + 4.0f}, {x, grid.zs[j + 1] - hw - 4.0f});

    // Zebra crossings on the four arms of every junction.
    const float cw = 4.0f;
    // Adds a nav quad with an area of its own over the road, so that a crossing can be told from
    // open carriageway, and then paints the stripes.
    auto crossing = [&](const Rect& r, bool stripesAlongX) {
        nav.addWalkableQuad(r.min, r.max, 0.0f, kNavCrossing);
        if (stripesAlongX) {
            // Stripes of 0.6 m with equal gaps. A 12 m road gets ten, the first from 0.5 to 1.1
            // and the last from 11.3 to 11.9.
            for (float x = r.min.x + 0.5f; x + 0.6f <= r.max.x; x += 1.2f)
                roadMesh.groundQuad({x, r.min.y + 0.3f}, {x + 0.6f, r.max.y - 0.3f}, ry + 0.02f, line);
        } else {
            for (float z = r.min.y + 0.5f; z + 0.6f <= r.max.y; z += 1.2f)
                roadMesh.groundQuad({r.min.x + 0.3f, z}, {r.max.x - 0.3f, z + 0.6f}, ry + 0.02f, line);
        }
    };
    // The four tests below drop the arms that would leave the grid: at an outermost street the
    // crossing would end 4 m past the extent.
    for (float x : grid.xs)
        for (float z : grid.zs) {
            // Across the north-south street, north and south of the junction.
            if (z + hw + cw <= ext.max.y) crossing({{x - hw, z + hw}, {x + hw, z + hw + cw}}, true);
            if (z - hw - cw >= ext.min.y) crossing({{x - hw, z - hw - cw}, {x + hw, z - hw}}, true);
            // Across the east-west street, east and west of it.
            if (x + hw + cw <= ext.max.x) crossing({{x + hw, z - hw}, {x + hw + cw, z + hw}}, false);
            if (x - hw - cw >= ext.min.x) crossing({{x - hw - cw, z - hw}, {x - hw, z + hw}}, false);
        }

    // Blocks: sidewalk with a kerb, walkable on the nav mesh.
    for (size_t i = 0; i + 1 < grid.xs.size(); ++i)
        for (size_t j = 0; j + 1 < grid.zs.size(); ++j) {
            const Rect r = grid.lot(static_cast<int>(i), static_cast<int>(j));
            // The flat layers rise in steps of 3 cm: road 0.04, sidewalk 0.07, block ground 0.10,
            // paths 0.13. withoutCovered compares these heights, so a new layer needs a step of
            // its own.
            lotMesh.groundQuad(r.min, r.max, 0.07f, paving);
            covers.push_back({r, 0.07f});
            const glm::vec2 c = (r.min + r.max) * 0.5f, s = r.max - r.min;
            // The kerb stands inside the lot's edge, 30 cm wide and 16 cm high. It has no collider
            // and the nav quad below stays flat, so nobody has to climb it.
            lotMesh.box({c.x, 0.08f, r.min.y + 0.15f}, {s.x, 0.16f, 0.3f}, kerb);
            lotMesh.box({c.x, 0.08f, r.max.y - 0.15f}, {s.x, 0.16f, 0.3f}, kerb);
            lotMesh.box({r.min.x + 0.15f, 0.08f, c.y}, {0.3f, 0.16f, s.y}, kerb);
            lotMesh.box({r.max.x - 0.15f, 0.08f, c.y}, {0.3f, 0.16f, s.y}, kerb);
            nav.addWalkableQuad(r.min, r.max, 0.0f, engine::NavArea::Walkable);
        }

    // Country roads (not on the nav mesh).
    each("roads", "road", [&](const json& r) {
        const glm::vec2 a = v2(r.at("from")), b = v2(r.at("to"));
        // Half the width from here on. Together with the axis chosen below, a road from (0, 5) to
        // (80, 5) of width 8 covers x 0 to 80 and z 1 to 9.
        const float w = r.value("width", 8.0f) * 0.5f;
        const glm::vec2 mn = glm::min(a, b), mx = glm::max(a, b);
        const bool alongX = std::abs(b.x - a.x) > std::abs(b.y - a.y);
        if (alongX)
            roadMesh.groundQuad({mn.x, a.y - w}, {mx.x, a.y + w}, ry, asphalt);
        else
            roadMesh.groundQuad({a.x - w, mn.y}, {a.x + w, mx.y}, ry, asphalt);
        dashes(a, b);
    });

    // The harbour promenade is walkable too.
    for (const json& s : L.value("surfaces", json::array())) {
        if (s.value("name", "") != "Quay") continue;
        // The name decides: only surfaces called Quay become walkable. Growing navArea to enclose
        // the rectangle lets addSolid accept props that stand on it.
        entry("quay", s, [&](const json& q) {
            nav.addWalkableQuad(v2(q.at("min")), v2(q.at("max")), 0.0f, engine::NavArea::Walkable);
            const Rect r{v2(q.at("min")), v2(q.at("max"))};
            navArea.min = glm::min(navArea.min, r.min);
            navArea.max = glm::max(navArea.max, r.max);
        });
    }
}

// Fills the lots with their contents. A block kind is a template whose coordinates are relative to
// the block's centre, so several cells can share one; the block's seed varies the heights and
// looks of its buildings.
void Builder::buildBlocks() {
    if (!grid.valid()) return;
    const json kinds = L.value("blockKinds", json::object());
    GameObject* blocks = group("Blocks", staticRoot);
    each("blocks", "block", [&](const json& b) {
        const glm::ivec2 cell{b.at("cell").at(0).get<int>(), b.at("cell").at(1).get<int>()};
        // Five streets make four cells, 0 to 3. lot() indexes without checks, so a cell outside
        // has to be refused here.
        if (cell.x < 0 || cell.y < 0 || cell.x + 1 >= static_cast<int>(grid.xs.size()) ||
            cell.y + 1 >= static_cast<int>(grid.zs.size()))
            throw std::out_of_range("cell outside the street grid");
        const std::string kindName = b.at("kind").get<std::string>();
        // An unknown kind throws and skips the whole block; the sidewalk paving from the grid
        // section is then all that lies there.
        const json& kind = kinds.at(kindName);
        const unsigned seed = b.value("seed", 1u);
        // A generator per block: editing one block does not change the buildings of another.
        Rng rng(seed);
        const Rect in = grid.interior(cell.x, cell.y);
        const glm::vec2 c = (in.min + in.max) * 0.5f;
        GameObject* block =
            makeObject(engine::strCat("Block_", cell.x, "_", cell.y, "_", kindName), &blocks->transform());

        // A kind without a ground colour passes a null json, and colour() answers with the grey
        // given here.
        lotMesh.groundQuad(in.min, in.max, 0.10f, colour(kind.value("ground", json()), rgb(150, 150, 145)));
        covers.push_back({in, 0.10f});
        for (const json& p : kind.value("paths", json::array()))
            entry("path", p, [&](const json& pj) {
                lotMesh.groundQuad(c + v2(pj.at("min")), c + v2(pj.at("max")), 0.13f,
                                   colour(pj.value("color", json()), rgb(200, 185, 150)));
            });
        for (const json& bj : kind.value("buildings", json::array()))
            entry("building", bj, [&](const json& bd) {
                const glm::vec2 at = v2(bd.at("at"));
                const glm::vec2 size = v2(bd.at("size"));
                const json& hj = bd.at("height");
                // A pair draws from the block's generator and a single number does not, so
                // switching a building between the two shifts the draws of those after it.
                const float h = hj.is_array() ? frand(rng, hj.at(0).get<float>(), hj.at(1).get<float>())
                                              : hj.get<float>();
                std::string face = bd.value("face", "");
                // By default a building faces the side of the block it stands nearest to, judged
                // from the centre. At (12, -5) that is east, at (3, -8) south; a tie is decided
                // along z, and the exact centre gives south.
                if (face.empty())
                    face = std::abs(at.x) > std::abs(at.y) ? (at.x > 0 ? "east" : "west")
                                                           : (at.y > 0 ? "north" : "south");
                const float yaw = roadYaw(edgeFromName(face));
                // The layout gives sizes along world x and z, while the building takes its width
                // across its own front. Size [20, 12] facing east thus becomes width 12 and depth
                // 20.
                const bool sideways = face == "east" || face == "west";
                GameObject* o = spawnBuilding(styleFromName(bd.at("style").get<std::string>()),
                                              ground(c + at), yaw, sideways ? size.y : size.x,
                                              sideways ? size.x : size.y, h, rng(), &block->transform());
                addSolid(o);
            });
        for (const json& pj : kind.value("props", json::array()))
            entry("block prop", pj, [&](const json& p) {
                GameObject* o = spawn(p.at("model").get<std::string>(), c + v2(p.at("at")),
                                      p.value("yaw", 0.0f), p.value("variant", 0), &block->transform());
                // Tagged models are not turned into nav obstacles. The null check comes first,
                // because spawn returns null for a model it could not make.
                if (o && o->tag() == "Untagged") addSolid(o);
            });
        for (const json& rj : kind.value("rows", json::array()))
            entry("block row", rj, [&](const json& r) {
                const glm::vec2 a = c + v2(r.at("from")), e = c + v2(r.at("to"));
                // A count of 0 still places one object, and a single one goes in the middle of the
                // row. Four from x = 0 to 30 stand at 0, 10, 20 and 30, both ends included.
                const int n = std::max(1, countOf(r));
                for (int k = 0; k < n; ++k) {
                    const float t = n == 1 ? 0.5f : static_cast<float>(k) / static_cast<float>(n - 1);
                    spawn(r.at("model").get<std::string>(), glm::mix(a, e, t), r.value("yaw", 0.0f),
                          r.value("variant", 0) + k * r.value("variantStep", 0), &block->transform());
                }
            });
    });
}

// Applies each rule to the edges of all the lots in the grid, rather than to listed positions.
void Builder::buildSidewalkProps() {
    if (!grid.valid()) return;
    GameObject* street = group("StreetFurniture", staticRoot);
    GameObject* parked = group("ParkedCars", staticRoot);
    each("sidewalkProps", "sidewalk rule", [&](const json& rule) {
        const std::string model = rule.at("model").get<std::string>();
        // Checked once before the loops, which ignore what spawn returns: a wrong name gives one
        // log line for the rule.
        if (!hasModel(model)) throw std::invalid_argument("unknown model \"" + model + "\"");
        const std::vector<float> along = rule.at("along").get<std::vector<float>>();
        const float setback = rule.value("setback", 1.0f);
        const std::string face = rule.value("face", "road");
        // At least 1, because it is the divisor of the remainder below.
        const int every = std::max(1, rule.value("every", 1));
        const int offset = rule.value("offset", 0);
        const int variantStep = rule.value("variantStep", 1);
        std::vector<Edge> edges;
        for (const json& e : rule.at("edges")) edges.push_back(edgeFromName(e.get<std::string>()));
        Transform* parent = modelTag(model) == "Vehicle" ? &parked->transform() : &street->transform();
        int edgeCount = 0, made = 0;
        for (size_t j = 0; j + 1 < grid.zs.size(); ++j)
            for (size_t i = 0; i + 1 < grid.xs.size(); ++i)
                for (Edge e : edges) {
                    // The counter also runs over edges that are passed over, through all lots in
                    // order. With every = 3 and offset = 1, the edges numbered 2, 5, 8 and so on
                    // get props.
                    if ((edgeCount++ + offset) % every != 0) continue;
                    const Rect r = grid.lot(static_cast<int>(i), static_cast<int>(j));
                    for (float t : along) {
                        glm::vec2 p{0.0f};
                        // Distances along an edge start at its western end for north and south,
                        // and at its southern end for east and west. The setback goes inward from
                        // the lot's outer border.
                        switch (e) {
                            case Edge::North:
                                p = {r.min.x + t, r.max.y - setback};
                                break;
                            case Edge::South:
                                p = {r.min.x + t, r.min.y + setback};
                                break;
                            case Edge::East:
                                p = {r.max.x - setback, r.min.y + t};
                                break;
                            case Edge::West:
                                p = {r.min.x + setback, r.min.y + t};
                                break;
                        }
                        // Models look out at the road unless the rule says otherwise: "along"
                        // turns them parallel to the kerb, "inward" adds half a turn. West then
                        // gives 450 degrees, the same direction as 90.
                        float yaw = roadYaw(e);
                        if (face == "along") yaw = (e == Edge::North || e == Edge::South) ? 90.0f : 0.0f;
                        if (face == "inward") yaw += 180.0f;
                        // The variant grows with the number made so far by this rule, not per
                        // edge, so neighbours differ across corners and blocks too.
                        spawn(model, p, yaw, made * variantStep, parent);
                        ++made;
                    }
                }
    });
}

void Builder::buildProps() {
    GameObject* props = group("Props", staticRoot);
    each("props", "prop", [&](const json& p) {
        GameObject* o = spawn(p.at("model").get<std::string>(), v2(p.at("at")), p.value("yaw", 0.0f),
                              p.value("variant", 0), &props->transform());
        // Turns the null into an exception, so that entry() logs the prop that could not be made.
        if (!o) throw std::invalid_argument("unknown model");
        if (o->tag() == "boat") {
            // Boats float at the water line.
            glm::vec3 pos = o->transform().localPosition();
            // Fixed at 10 cm above the default water level of 0.35. The spawn itself puts every
            // model on y = 0.
            o->transform().setLocalPosition({pos.x, 0.45f, pos.z});
        }
        if (o->tag() == "Untagged") addSolid(o);
    });
}

// Like the rows inside a block, but with world positions instead of offsets from a block's centre.
// The objects are not added to the nav input.
void Builder::buildRows() {
    GameObject* rows = group("Rows", staticRoot);
    each("rows", "row", [&](const json& r) {
        const std::string model = r.at("model").get<std::string>();
        if (!hasModel(model)) throw std::invalid_argument("unknown model \"" + model + "\"");
        const glm::vec2 a = v2(r.at("from")), b = v2(r.at("to"));
        const int n = std::max(1, countOf(r));
        for (int k = 0; k < n; ++k) {
            const float t = n == 1 ? 0.5f : static_cast<float>(k) / static_cast<float>(n - 1);
            spawn(model, glm::mix(a, b, t), r.value("yaw", 0.0f),
                  r.value("variant", 0) + k * r.value("variantStep", 0), &rows->transform());
        }
    });
}

void Builder::buildScatter() {
    GameObject* scatter = group("Scatter", staticRoot);
    // Shared by the entries of the section: a tree keeps its spacing from the bushes of an earlier
    // entry as well as from its own kind.
    std::vector<glm::vec2> placed;
    each("scatter", "scatter", [&](const json& s) {
        const std::string model = s.at("model").get<std::string>();
        if (!hasModel(model)) throw std::invalid_argument("unknown model \"" + model + "\"");
        const Rect area{v2(s.at("min")), v2(s.at("max"))};
        const int count = countOf(s);
        const float spacing = s.value("spacing", 8.0f);
        const int variants = std::max(1, s.value("variants", 1));
        std::vector<Rect> exclude;
        for (const json& e : s.value("exclude", json::array())) exclude.push_back({v2(e.at(0)), v2(e.at(1))});
        Rng rng(s.value("seed", 1u));
        int made = 0;
        // Tries random places and rejects unsuitable ones. At most 60 attempts per wanted object
        // keep a full area from looping forever: 100 objects end after 6000 tries at the latest.
        for (int attempt = 0; made < count && attempt < count * 60; ++attempt) {
            // Braces evaluate left to right, so x is drawn before z. Position and yaw are drawn
            // before any test, so each attempt takes the same draws whether it succeeds or not.
            const glm::vec2 p{frand(rng, area.min.x, area.max.x), frand(rng, area.min.y, area.max.y)};
            const float yaw = frand(rng, 0.0f, 360.0f);
            if (nearStart(p, 15.0f)) continue;
            if (std::any_of(exclude.begin(), exclude.end(), [&](const Rect& r) { return r.contains(p); }))
                continue;
            if (std::any_of(placed.begin(), placed.end(),
                            [&](const glm::vec2& q) { return glm::distance(p, q) < spacing; }))
                continue;
            placed.push_back(p);
            // Cycles through the variants in the order of placing. The lower limit of 1 on
            // variants keeps the remainder defined.
            spawn(model, p, yaw, made % variants, &scatter->transform());
            ++made;
        }
        if (made < count)
            engine::logWarning(engine::strCat("city layout: placed only ", made, " of ", count, " \"", model,
                                              "\" (no room left)"));
    });
}

// Looks through the models spawned so far, so it has to follow the placing sections. Animals and
// vehicles are spawned after it and are not reached.
void Builder::buildMovers() {
    // Spinning and swinging decoration, by the model a root came from.
    auto childrenNamed = [](GameObject* o, const std::string& name) {
        std::vector<GameObject*> found;
        // With no child name the mover goes on the root itself. Otherwise only direct children are
        // searched, and all that share the name are returned; finding none is not reported.
        if (name.empty()) {
            found.push_back(o);
            return found;
        }
        for (Transform* c : o->transform().children())
            if (c->gameObject()->name() == name) found.push_back(c->gameObject());
        return found;
    };
    each("spinners", "spinner", [&](const json& s) {
        const std::string model = s.at("model").get<std::string>();
        const std::string child = s.value("child", "");
        const glm::vec3 dps = v3(s.at("degreesPerSecond"));
        for (auto& [m, o] : spawned) {
            if (m != model) continue;
            for (GameObject* target : childrenNamed(o, child)) {
                auto* r = target->addComponent<rotateComponent>();
                r->xx = dps.x;
                r->yy = dps.y;
                r->zz = dps.z;
                r->speed = 1.0f;
            }
        }
    });
    each("swingers", "swinger", [&](const json& s) {
        const std::string model = s.at("model").get<std::string>();
        const std::string child = s.value("child", "");
        const glm::vec3 a = v3(s.at("start")), b = v3(s.at("end"));
        const float speed = s.value("speed", 1.5f);
        // Counts targets over all the models of this entry. A speed of 1.5 becomes 1.5, 1.605,
        // 1.71, 1.815 and 1.92, then starts over.
        int k = 0;
        for (auto& [m, o] : spawned) {
            if (m != model) continue;
            for (GameObject* target : childrenNamed(o, child)) {
                auto* p = target->addComponent<pingPongMove>();
                p->startPos = a;
                p->endPos = b;
                // Neighbours swing a little out of step.
                p->speed = speed * (1.0f + 0.07f * static_cast<float>(k++ % 5));
            }
        }
    });
}

// The looping call of each animal kind.
const char* animalSound(const std::string& tag) {
    if (tag == "Cow") return "animal_cow";
    if (tag == "Sheep") return "animal_sheep";
    if (tag == "Bear") return "animal_bear";
    if (tag == "Stag") return "animal_stag";
    if (tag == "Zebra") return "animal_zebra";
    // Tags not listed above share this call.
    return "animal_dino";
}

// Scatters each herd over its rectangle by the same try-and-reject method as the scatter section,
// then gives the animals their roaming behaviour.
void Builder::buildAnimals() {
    GameObject* animals = group("Animals", actorsRoot);
    // Runs across all herds, so every fourth animal in the city gets a sound source, whatever the
    // size of its herd.
    int serial = 0;
    each("animals", "herd", [&](const json& h) {
        const std::string model = h.at("model").get<std::string>();
        if (!hasModel(model)) throw std::invalid_argument("unknown model \"" + model + "\"");
        const Rect area{v2(h.at("min")), v2(h.at("max"))};
        const int count = countOf(h);
        const glm::vec2 speed = h.contains("speed") ? v2(h.at("speed")) : glm::vec2(3.0f, 4.0f);
        const int huntEvery = h.value("huntEvery", 0);
        const bool towards = h.value("towardsDino", false), fix = h.value("fixAngle", false);
        Rng rng(h.value("seed", 1u));
        // One list per herd, unlike the scatter section: the 5 m distance holds within a herd, not
        // between herds.
        std::vector<glm::vec2> placed;
        for (int attempt = 0; static_cast<int>(placed.size()) < count && attempt < count * 80; ++attempt) {
            const glm::vec2 p{frand(rng, area.min.x, area.max.x), frand(rng, area.min.y, area.max.y)};
            const float yaw = frand(rng, 0.0f, 360.0f);
            const float s = frand(rng, speed.x, speed.y);
            if (nearStart(p, 20.0f)) continue;
            if (std::any_of(placed.begin(), placed.end(),
                            [&](const glm::vec2& q) { return glm::distance(p, q) < 5.0f; }))
                continue;
            // Taken before the push, so the first animal has index 0; it drives both the variant
            // and the choice of hunters.
            const int index = static_cast<int>(placed.size());
            placed.push_back(p);
            GameObject* o = spawn(model, p, yaw, index, &animals->transform());
            if (!o) continue;
            auto* roam = o->addComponent<RoamAnim1>();
            // Dinos is not set here, since the city is built without the dinosaur; setDinosaur
            // fills it in.
            roam->Animal1 = o;
            roam->Animal1Speed = s;
            roam->TowardsDino = towards;
            roam->Is_ToFixAngle = fix;
            // With huntEvery = 3 the animals with index 2, 5, 8 and so on hunt. The test for > 0
            // comes first because 0, the default, means no hunters and would be a zero divisor.
            roam->Is_Hunt = huntEvery > 0 && index % huntEvery == huntEvery - 1;
            if (serial++ % 4 == 0) {
                auto* audio = o->addComponent<engine::AudioSource>();
                audio->setClip(engine::SoundBank::shared().clip(animalSound(o->tag())));
                audio->setSpatial(true);
                audio->setDistances(6.0f, 60.0f);
                audio->setVolume(0.5f);
                audio->setPlayOnAwake(true);
            }
            // The list setDinosaur walks to reach the animals.
            out.animals.emplace_back(o);
        }
        if (static_cast<int>(placed.size()) < count)
            engine::logWarning(
                engine::strCat("city layout: placed only ", placed.size(), " of ", count, " ", model));
    });
}

// Each group is a parent object with kGroupSize people under it. "backforth" lines them up along
// the group's yaw to walk by PeopleRunning; any other walker word spreads them out as wanderers on
// the nav mesh.
void Builder::buildPedestrians() {
    GameObject* people = group("People", actorsRoot);
    // Made from the first back-and-forth walker's controller and then shared by all later ones, in
    // other groups too.
    std::shared_ptr<const engine::AnimatorController> standing;
    each("pedestrians", "pedestrian group", [&](const json& g) {
        const std::string walker = g.value("walker", "wander");
        const glm::vec2 at = v2(g.at("at"));
        const float yaw = g.value("yaw", 0.0f);
        Rng rng(g.value("seed", 1u));
        const bool kids = g.value("children", false);
        GameObject* parent = makeObject(g.value("name", "PeopleGroup"), &people->transform(), ground(at));
        parent->addComponent<generatepeople>();
        out.pedestrianGroups.emplace_back(parent);
        const float r = glm::radians(yaw);
        // Unit vector for the yaw: 0 degrees gives +z, 90 gives +x.
        const glm::vec2 dir{std::sin(r), std::cos(r)};
        for (int k = 0; k < generatepeople::kGroupSize; ++k) {
            // Children get variants 7, 18, 29 and so on, 11 apart. The others take a random one
            // below 1000 from the group's seed.
            const int variant = kids ? 7 + 11 * k : static_cast<int>(rng() % 1000u);
            glm::vec2 local{0.0f};
            float heading = yaw;
            if (walker == "backforth") {
                // A column along the walking direction: with the default spacing the people stand
                // at 0, 6, 12 m and so on from the group's point.
                local = dir * (static_cast<float>(k) * g.value("spacing", 6.0f));
            } else {
                // A random angle and distance around the group's point. Drawing the distance
                // evenly makes people denser near the middle.
                const float a = frand(rng, 0.0f, 6.2832f), d = frand(rng, 0.0f, g.value("spread", 4.0f));
                local = {std::cos(a) * d, std::sin(a) * d};
                heading = frand(rng, 0.0f, 360.0f);
            }
            // The position is relative to the parent, which already stands at the group's point.
            // spawnModel is called directly, so people are not in the spawned list.
            GameObject* person =
                spawnModel("person", {ground(local), heading, &parent->transform(), variant});
            if (!person) continue;
            if (walker == "backforth") {
                person->addComponent<PeopleRunning>();
                if (auto* animator = person->getComponent<engine::Animator>();
                    animator && animator->controller()) {
                    // These start standing and set off on their Testanim cue.
                    if (!standing) {
                        // Changed on a copy, so that the wanderers keep the original's default
                        // state.
                        auto c = std::make_shared<engine::AnimatorController>(*animator->controller());
                        c->setDefaultState("Idle");
                        standing = c;
                    }
                    animator->setController(standing);
                }
                person->addComponent<Testanim>();
            } else {
                auto* agent = person->addComponent<engine::NavMeshAgent>();
                agent->setSpeed(frand(rng, 1.2f, 1.9f));
                // Radius and height stay a little under the 0.4 m and 2 m the nav mesh is built
                // for, so a route on the mesh has room for the body.
                agent->setRadius(0.35f);
                agent->setHeight(1.8f);
                agent->setAngularSpeed(240.0f);
                agent->setAcceleration(4.0f);
                agent->setStoppingDistance(0.4f);
                agent->setAreaMask(kPedestrianAreas);
                agent->setAvoidanceQuality(1);
                auto* mgr = person->addComponent<NaviMeshManager>();
                mgr->isHumann = true;
            }
        }
    });
}

// Makes two sorts of vehicles: those that find their way on the nav mesh, and those that follow a
// fixed list of points with a PathMover. Without a traffic section neither is made and refPoints
// is not set.
void Builder::buildTraffic() {
    auto it = L.find("traffic");
    if (it == L.end()) return;
    const json& T = *it;
    GameObject* traffic = group("Traffic", actorsRoot);
    GameObject* refs = group("RefPontObj", traffic);
    out.refPoints = refs;
    for (const json& p : T.value("refPoints", json::array()))
        entry("reference point", p, [&](const json& pj) {
            // Numbered by the points already made, so a bad entry in the list leaves no gap in the
            // names.
            makeObject(engine::strCat("RefPoint", refs->transform().childCount()), &refs->transform(),
                       ground(v2(pj)));
        });
    // Too few points are only reported; the vehicles below are still created.
    if (refs->transform().childCount() < NaviMeshManager::kReferencePoints)
        engine::logWarning(engine::strCat("city layout: ", refs->transform().childCount(),
                                          " traffic reference points, the wanderers need ",
                                          NaviMeshManager::kReferencePoints));

    for (const json& v : T.value("navVehicles", json::array()))
        entry("nav vehicle", v, [&](const json& vj) {
            GameObject* car = spawn(vj.at("model").get<std::string>(), v2(vj.at("at")), vj.value("yaw", 0.0f),
                                    vj.value("variant", 0), &traffic->transform());
            if (!car) throw std::invalid_argument("unknown model");
            auto* agent = car->addComponent<engine::NavMeshAgent>();
            agent->setSpeed(vj.value("speed", 8.0f));
            agent->setAcceleration(5.0f);
            agent->setAngularSpeed(150.0f);
            agent->setRadius(1.4f);
            agent->setHeight(2.0f);
            agent->setStoppingDistance(4.0f);
            agent->setAreaMask(kVehicleAreas);
            agent->setAvoidanceQuality(2);
            auto* mgr = car->addComponent<NaviMeshManager>();
            mgr->isHumann = false;
            // The vehicles share this one group of points, which is why it is filled before they
            // are made.
            mgr->RefPontObj = refs;
        });

    // One controller for all path vehicles that need an Animator; it is attached only on paths
    // with a message.
    auto driving = std::make_shared<engine::AnimatorController>();
    driving->addState("Drive", nullptr);
    for (const json& p : T.value("paths", json::array()))
        entry("path", p, [&](const json& pj) {
            std::vector<glm::vec2> pts;
            for (const json& q : pj.at("points")) pts.push_back(v2(q));
            if (pts.size() < 2) throw std::invalid_argument("a path needs two points");
            const std::string order = pj.value("order", "loop");
            const bool loop = order == "loop";
            const std::string message = pj.value("message", "");
            // Segment lengths along the path (closed for a loop).
            std::vector<float> seg;
            float total = 0.0f;
            // A loop has one segment more, from the last point back to the first. Four points give
            // four segments as a loop and three otherwise.
            const size_t nseg = loop ? pts.size() : pts.size() - 1;
            for (size_t k = 0; k < nseg; ++k) {
                seg.push_back(glm::distance(pts[k], pts[(k + 1) % pts.size()]));
                total += seg.back();
            }
            for (const json& v : pj.at("vehicles")) {
                // The start is a fraction of the whole length, not a distance. Stopping at 0.999
                // keeps a vehicle just short of the path's end.
                float d = std::clamp(v.value("start", 0.0f), 0.0f, 0.999f) * total;
                // Walks the distance off segment by segment. On a square loop with 10 m sides,
                // start 0.6 is 24 m: two segments are used up, and the vehicle stands 4 m along
                // the third, between points 2 and 3.
                size_t k = 0;
                while (k + 1 < seg.size() && d > seg[k]) d -= seg[k++];
                const glm::vec2 a = pts[k], b = pts[(k + 1) % pts.size()];
                // Two equal points in a row make a segment of length 0; the vehicle is then put on
                // the point instead of dividing by zero.
                const glm::vec2 at = glm::mix(a, b, seg[k] > 0 ? d / seg[k] : 0.0f);
                const glm::vec2 dir = b - a;
                // x comes first in atan2 because yaw is measured from +z: direction (1, 0) gives
                // 90 degrees.
                const float yaw = glm::degrees(std::atan2(dir.x, dir.y));
                GameObject* car = spawn(v.at("model").get<std::string>(), at, yaw, v.value("variant", 0),
                                        &traffic->transform());
                if (!car) continue;
                auto* mover = car->addComponent<engine::PathMover>();
                for (const glm::vec2& q : pts) mover->addWaypoint(ground(q), 0.0f, message);
                // Only "loop" and "random" are recognised; any other word drives the path back and
                // forth.
                mover->setOrder(loop                ? engine::PathOrder::Loop
                                : order == "random" ? engine::PathOrder::Random
                                                    : engine::PathOrder::PingPong);
                mover->setSpeed(pj.value("speed", 8.0f));
                mover->setTurnSpeed(pj.value("turnSpeed", 140.0f));
                // Sends the vehicle to the end of the segment it stands on. This has to match the
                // yaw set above, or it would start by turning round. On a loop's last segment the
                // index wraps to 0.
                mover->setTargetIndex(static_cast<int>((k + 1) % pts.size()));
                if (!message.empty()) {
                    car->addComponent<engine::Animator>()->setController(driving);
                    car->addComponent<CarSpeedControoler>();
                }
            }
        });
}

// Creates one object per start point, in the order of the levels.
void Builder::buildStartPoints() {
    GameObject* places = makeObject("DinoPlaces", &root->transform());
    out.startPlaces = places;
    const size_t levels = static_cast<size_t>(kLevelCount);
    if (startPoints.size() != levels)
        engine::logWarning(
            engine::strCat("city layout: ", startPoints.size(), " start points, the levels need ", levels));
    // Fills missing places along the x axis, 4 m per index, so every level has one. If 18 were
    // given, the last two land at x = 68 + 4 = 72 and x = 76.
    while (startPoints.size() < levels)
        startPoints.push_back({static_cast<float>(startPoints.size()) * 4.0f, 0.0f});
    for (size_t i = 0; i < startPoints.size(); ++i) {
        GameObject* p =
            makeObject(engine::strCat("StartPoint", i + 1), &places->transform(), ground(startPoints[i]));
        // Inactive, as the objects only hold a position. Their names count from 1, so index 0 is
        // StartPoint1.
        p->setActive(false);
    }
}

// Hangs a map icon and a direction arrow on each spawned model whose tag the layout assigns to a
// radar group. It searches the spawned list, so it must come after the sections that place models,
// the animals and traffic included.
void Builder::buildRadarMarkers() {
    auto it = L.find("radarGroups");
    if (it == L.end() || !it->is_object()) return;
    // The field must equal the group name used in the layout, character for character.
    struct Look {
        const char* field;
        glm::vec4 colour;
    };
    static const Look looks[] = {
        {"GenartorRadars", rgb(250, 220, 40)}, {"BunkRadars", rgb(60, 200, 90)},
        {"FanRadars", rgb(60, 210, 230)},      {"stagRadars", rgb(200, 140, 80)},
        {"SheepRadars", rgb(245, 245, 245)},   {"ZebraRadars", rgb(150, 150, 160)},
        {"DinoRadars", rgb(250, 140, 40)},     {"BearRadars", rgb(140, 90, 50)},
        {"CowRadars", rgb(250, 150, 190)},
    };
    const std::shared_ptr<const engine::UiTexture> disc = radarIconTexture();
    const std::shared_ptr<const engine::UiTexture> arrow = radarArrowTexture();

    for (auto& [key, fieldJ] : it->items()) {
        const std::string& tag = key;  // named again: the browser build's compiler cannot capture a binding
        entry("radar group", fieldJ, [&](const json& f) {
            const std::string field = f.get<std::string>();
            // Refused before anything is made: fillRadarGroups looks lists up by the known names
            // only, so markers under another name would never be handed over.
            if (!radarGroupOfField(field))
                throw std::invalid_argument("unknown radar group \"" + field + "\"");
            glm::vec4 col(1.0f);  // a group without a look of its own: white markers
            for (const Look& l : looks)
                if (field == l.field) col = l.colour;
            // Created even if no model has the tag. Two tags that name the same group add to the
            // same list.
            auto& list = out.radarGroups[field];
            for (auto& [model, target] : spawned) {
                if (target->tag() != tag) continue;
                // Appended last, so the child positions the hit effects use stay as they are.
                GameObject* marker = makeObject("RadarMarker", &target->transform());
                GameObject* icon = makeObject("MissionIcon", &marker->transform());
                auto* iconSprite = icon->addComponent<engine::SpriteRenderer>();
                iconSprite->texture = disc;
                iconSprite->color = col;
                iconSprite->size = {1.3f, 1.3f};
                icon->setLayer(kLayerMapIcons);
                GameObject* pointer = makeObject("RadarRef", &marker->transform());
                // The arrow sits 8.5 m from the pointer's origin, so turning RadarRef carries it
                // round the target in a circle of that radius.
                GameObject* holder = makeObject("Pointer", &pointer->transform(), {0.0f, 0.0f, 8.5f});
                GameObject* arrowObj = makeObject("Arrow", &holder->transform());
                auto* arrowSprite = arrowObj->addComponent<engine::SpriteRenderer>();
                arrowSprite->texture = arrow;
                arrowSprite->color = glm::vec4(glm::vec3(col), 0.9f);
                arrowSprite->size = {1.5f, 1.5f};
                arrowSprite->facing = engine::SpriteFacing::Flat;
                auto* radar = marker->addComponent<RadarHandler>();
                radar->RadarRef = pointer;
                radar->MissionIcon = icon;
                radar->NeedRadarIcon = true;
                radar->MainIconMoveOut = true;
                // Markers start hidden; the lists give the task script a way to reach them.
                marker->setActive(false);
                list.emplace_back(marker);
            }
        });
    }
}

// Returns the mesh without the triangles that lie under a cover, and with the remaining ones in
// reverse order.
engine::Mesh Builder::withoutCovered(const engine::Mesh& m) const {
    // Surfaces are added bottom up (a lot's paving, then the block's ground, then its paths); the
    // triangles go in the other order, so that a surface on top is drawn before the one under it
    // and hides those pixels of it before they are shaded.
    engine::Mesh out = m;
    // Only the index list is rebuilt; all vertices stay, including those no triangle uses any
    // more.
    out.indices.clear();
    // Counts down with an unsigned index: subtracting only while t >= 3 keeps it from wrapping
    // below zero. Six indices give t = 3 and then 0. The rounding drops an incomplete last
    // triangle.
    for (size_t t = m.indices.size() / 3 * 3; t >= 3;) {
        t -= 3;
        const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                        c = m.positions[m.indices[t + 2]];
        // The highest corner has to be more than 5 mm below the cover. That also keeps a surface
        // from hiding itself: a sidewalk at 0.07 is not below its own cover at 0.07.
        const float top = std::max({a.y, b.y, c.y});
        bool hidden = false;
        // A rectangle that contains all three corners contains the whole triangle. One that is
        // hidden only by two covers together is kept, which costs a little drawing but shows
        // nothing wrong.
        for (const Cover& k : covers)
            if (top < k.y - 0.005f && k.area.contains({a.x, a.z}) && k.area.contains({b.x, b.z}) &&
                k.area.contains({c.x, c.z})) {
                hidden = true;
                break;
            }
        if (!hidden)
            out.indices.insert(out.indices.end(), m.indices.begin() + static_cast<std::ptrdiff_t>(t),
                               m.indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
    }
    out.markChanged();
    return out;
}

engine::Mesh Builder::cutAtPieceLines(const engine::Mesh& m) {
    // A long strip (a street, a kerb, a field's stripe) would make one piece as long as itself:
    // too big to join a cell, it is drawn on its own before the cells, and the markings and
    // paving over it are shaded a second time. Triangles that cross a line of the kGroundCut
    // grid are cut along it instead, in their own place in the order, so a piece never reaches
    // past the cell its centre lies in. Attributes are interpolated linearly, as the rasteriser
    // does: the picture is the same. An edge shared by two triangles is cut at the same point
    // from both sides.
    struct V {
        glm::vec3 p, n;
        glm::vec4 c;
    };
    // A mesh may lack normals or colours; upward normals and white stand in for them below.
    const bool normals = !m.normals.empty(), colours = !m.colors.empty();
    const auto cross = [](const V& a, const V& b, int axis, float at) {
        // Always interpolates from the lower to the higher coordinate. Neighbouring triangles run
        // along their shared edge in opposite directions, and without this the rounding could
        // differ and leave hairline cracks.
        const bool swap = a.p[axis] > b.p[axis];
        const V& u = swap ? b : a;
        const V& w = swap ? a : b;
        // Cannot divide by zero: clip calls this only for edges with an end on either side of the
        // line.
        const float t = (at - u.p[axis]) / (w.p[axis] - u.p[axis]);
        V out{glm::mix(u.p, w.p, t), glm::mix(u.n, w.n, t), glm::mix(u.c, w.c, t)};
        // Set exactly, free of rounding, because clip compares coordinates with the line for
        // equality.
        out.p[axis] = at;
        // A blend of two unit normals is shorter than 1. The test leaves a zero normal alone,
        // which normalize would turn into NaN.
        if (glm::dot(out.n, out.n) > 0.0f) out.n = glm::normalize(out.n);
        return out;
    };
    // The part of a convex polygon on one side of the line (`below`: coordinate <= at).
    const auto clip = [&](const std::vector<V>& poly, int axis, float at, bool below) {
        std::vector<V> out;
        const auto inside = [&](const V& v) { return below ? v.p[axis] <= at : v.p[axis] >= at; };
        for (size_t i = 0; i < poly.size(); ++i) {
            const V& a = poly[i];
            const V& b = poly[(i + 1) % poly.size()];
            if (inside(a)) out.push_back(a);
            // A corner lying on the line is inside for both halves and is already pushed by the
            // test above, so an edge that ends on it must not add the point a second time.
            if (inside(a) != inside(b) && a.p[axis] != at && b.p[axis] != at)
                out.push_back(cross(a, b, axis, at));
        }
        return out;
    };
    engine::Mesh out;
    std::vector<std::vector<V>> polys, next;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        polys.clear();
        polys.emplace_back();
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = m.indices[t + static_cast<size_t>(k)];
            polys.back().push_back({m.positions[i], normals ? m.normals[i] : glm::vec3(0, 1, 0),
                                    colours ? m.colors[i] : glm::vec4(1.0f)});
        }
        // First along x, then along z: the strips from the first pass are the input of the second.
        // The height axis is never cut.
        for (int axis : {0, 2}) {
            next.clear();
            for (std::vector<V>& poly : polys) {
                float lo = poly[0].p[axis], hi = lo;
                for (const V& v : poly) {
                    lo = std::min(lo, v.p[axis]);
                    hi = std::max(hi, v.p[axis]);
                }
                // Starts at the first grid line strictly above the lowest corner. A polygon from
                // 10 to 100 is cut at 48 and 96; one that begins exactly at 48 is next cut at 96,
                // and from -10 the first line is 0.
                for (float at = (std::floor(lo / kGroundCut) + 1.0f) * kGroundCut; at < hi;
                     at += kGroundCut) {
                    // The part below the line is split off first, since the next statement
                    // replaces the polygon with its remainder, which the following line cuts
                    // again.
                    std::vector<V> part = clip(poly, axis, at, true);
                    poly = clip(poly, axis, at, false);
                    // Fewer than three corners have no area and would give the fan below nothing
                    // to draw.
                    if (part.size() >= 3) next.push_back(std::move(part));
                }
                if (poly.size() >= 3) next.push_back(std::move(poly));
            }
            std::swap(polys, next);
        }
        for (const std::vector<V>& poly : polys) {
            const auto first = static_cast<std::uint32_t>(out.positions.size());
            for (const V& v : poly) out.addVertex(v.p, v.n, v.c);
            // A fan from the first corner, which works because clipping a triangle leaves a convex
            // polygon: five corners give three triangles. Clipping keeps the corner order, so the
            // facing is unchanged.
            for (std::uint32_t k = 1; k + 1 < poly.size(); ++k)
                out.addTriangle(first, first + k, first + k + 1);
        }
    }
    out.markChanged();
    return out;
}

// Turns the collected surfaces into scene objects. It must follow all sections that draw into the
// mesh builders or add covers.
void Builder::finishMeshes() {
    // In pieces of about a block's width, so that the renderer culls (and batches) them with the
    // buildings around them instead of drawing the whole city's ground in every view.
    auto place = [&](const char* name, MeshBuilder& b) {
        // A layout without water, for example, gets no empty object.
        if (b.empty()) return;
        GameObject* o = makeObject(name, &staticRoot->transform());
        // The order matters: after cutting, the part of a long strip that lies under a cover is a
        // triangle of its own and can be dropped, where the uncut strip would have to stay whole.
        for (engine::Mesh& piece :
             engine::splitMesh(withoutCovered(cutAtPieceLines(b.build())), kGroundPiece))
            addMesh(makeObject("Piece", &o->transform()),
                    std::make_shared<const engine::Mesh>(std::move(piece)));
    };
    // Top down too: the static cells merge their members in the order they were made.
    place("Sidewalks", lotMesh);
    place("Roads", roadMesh);
    place("Water", waterMesh);
    place("GroundSurface", groundMesh);
}

void Builder::buildNavMesh() {
    // Nothing walkable or solid was collected, or the caller wants no mesh: out.nav then stays as
    // it was created.
    if (!opt.buildNavMesh || nav.empty()) return;
    engine::NavMeshSystem* system = engine::Engine::current().system<engine::NavMeshSystem>();
    if (!system) {
        engine::logWarning("city: no NavMeshSystem in the engine; people and traffic will stand still");
        return;
    }
    // Radius and height come to whole cells, one of 0.4 m and ten of 0.2 m. Larger or taller
    // agents need these values raised with them.
    engine::NavBuildSettings settings;
    settings.cellSize = 0.4f;
    settings.cellHeight = 0.2f;
    settings.agentRadius = 0.4f;
    settings.agentHeight = 2.0f;
    settings.tileSize = 64;
    settings.maxEdgeLength = 16.0f;
    const std::string cache =
        opt.useNavCache ? engine::NavMeshSystem::defaultCacheDir() + "/city.navmesh" : "";
    out.nav = system->buildOrLoad(nav, settings, cache);
    out.navMilliseconds = system->info().milliseconds;
    // A failed mesh is logged but does not throw, so layoutOk keeps its value and the rest of the
    // city stands.
    if (!out.nav) engine::logError(engine::strCat("city: the navigation mesh failed: ", out.nav.reason));
}

// Runs the sections in the order their shared data needs: basics before all, the grid before
// anything that adds obstacles, placing before movers and radar, and meshes and navigation once
// everything is collected.
void Builder::build() {
    root = makeObject("City", nullptr);
    out.root = root;
    staticRoot = makeObject("World", &root->transform());
    actorsRoot = makeObject("Actors", &root->transform());
    // Each part on its own: a section the layout breaks is logged and the others are still built.
    auto section = [&](const char* name, void (Builder::*part)()) {
        try {
            (this->*part)();
        } catch (const std::exception& e) {
            // Set only when a whole section fails; entries skipped inside one leave it alone. If
            // several sections fail, the text names the last of them, while the log has them all.
            out.layoutOk = false;
            out.layoutError = std::string(name) + ": " + e.what();
            engine::logError(engine::strCat("city layout: the ", name, " section is broken (", e.what(),
                                            "); building the rest"));
        }
    };
    section("basics", &Builder::readBasics);
    section("ground", &Builder::buildGround);
    section("grid", &Builder::buildGrid);
    section("blocks", &Builder::buildBlocks);
    section("sidewalk", &Builder::buildSidewalkProps);
    section("props", &Builder::buildProps);
    section("rows", &Builder::buildRows);
    section("scatter", &Builder::buildScatter);
    section("movers", &Builder::buildMovers);
    // Without actors there are no animals, people or moving traffic, and the radar section below
    // finds only the static models.
    if (opt.actors) {
        section("animals", &Builder::buildAnimals);
        section("pedestrians", &Builder::buildPedestrians);
        section("traffic", &Builder::buildTraffic);
    }
    section("start points", &Builder::buildStartPoints);
    section("radar", &Builder::buildRadarMarkers);
    section("meshes", &Builder::finishMeshes);
    GameObject* mapRef = makeObject("MapRef", &root->transform());
    // Points at the static part of the city, without the actors.
    mapRef->addComponent<myrefMaps>()->RefMap = staticRoot;
    section("navigation", &Builder::buildNavMesh);
}

// The layout used when the file cannot be read: bare ground and the twenty start points.
const char* const kFallbackLayout = R"({
  "bounds": {"min": [-100, -100], "max": [100, 100]},
  "surfaces": [{"name": "Meadow", "min": [-300, -300], "max": [300, 300], "color": [104, 152, 74]}],
  "startPoints": [[-40,-20],[-30,-20],[-20,-20],[-10,-20],[0,-20],[10,-20],[20,-20],[30,-20],[40,-20],[50,-20],
                  [-40,20],[-30,20],[-20,20],[-10,20],[0,20],[10,20],[20,20],[30,20],[40,20],[50,20]]
})";

}  // namespace

// Call once the dinosaur exists, and again if it is replaced. The method is const because it
// changes the animals' components, not the scene's lists; animals that are gone are passed over.
void CityScene::setDinosaur(GameObject* dino) const {
    for (const Ref<GameObject>& a : animals)
        if (GameObject* o = a.get())
            if (auto* roam = o->getComponent<RoamAnim1>()) roam->Dinos = dino;
}

// Writes every known group, with an empty list for those the layout did not fill, so no markers
// from an earlier scene remain in the script.
void CityScene::fillRadarGroups(CityTaskScript& tasks) const {
    for (const RadarGroupInfo& group : kRadarGroups) {
        auto it = radarGroups.find(group.field);
        tasks.radars(group.group) = it == radarGroups.end() ? std::vector<Ref<GameObject>>{} : it->second;
    }
}

// Needs a current engine. A layout that cannot be used does not throw: the caller learns of it
// through layoutOk and layoutError.
CityScene buildCity(const CityBuildOptions& options) {
    const auto t0 = std::chrono::steady_clock::now();
    CityScene out;
    const std::string path = options.layoutPath.empty() ? defaultCityLayoutPath() : options.layoutPath;
    json layout;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            out.layoutError = "cannot open " + path;
        } else {
            std::stringstream ss;
            ss << in.rdbuf();
            // The last argument turns exceptions off: broken text comes back as a discarded value,
            // tested in the next line.
            layout = json::parse(ss.str(), nullptr, false);
            if (layout.is_discarded() || !layout.is_object()) {
                out.layoutError = path + " is not a JSON object";
            } else {
                try {
                    const glm::vec2 mn = v2(layout.at("bounds").at("min")),
                                    mx = v2(layout.at("bounds").at("max"));
                    // The walls and the ground box are sized from the bounds, so reversed or
                    // zero-sized ones count as unusable just like missing ones.
                    if (!(mn.x < mx.x && mn.y < mx.y)) throw std::invalid_argument("empty");
                    out.layoutOk = true;
                } catch (const std::exception& e) {
                    out.layoutError = path + " has no usable bounds (" + e.what() + ")";
                }
            }
        }
    }
    // layoutOk stays false even though the replacement builds properly, so the caller can tell
    // that the city is not the one asked for.
    if (!out.layoutOk) {
        engine::logError(engine::strCat("city: ", out.layoutError, "; building a bare ground instead"));
        layout = json::parse(kFallbackLayout);
    }

    // Lives until the function returns, so it spans everything the builder creates, the navigation
    // mesh included.
    engine::Engine::BuildScope scope(engine::Engine::current());
    Builder builder(layout, options, out);
    builder.build();
    // Covers reading the file as well as building, and includes the navigation time that the log
    // line shows beside it.
    out.buildMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    engine::logInfo(engine::strCat("city: built in ", static_cast<int>(out.buildMilliseconds),
                                   " ms (navigation mesh ", static_cast<int>(out.navMilliseconds), " ms), ",
                                   out.animals.size(), " animals, ", out.pedestrianGroups.size(),
                                   " pedestrian groups"));
    return out;
}

}  // namespace content
