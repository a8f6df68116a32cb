/*
 * Builds the full city once and checks the result from several sides: object counts against the
 * mission targets, placement of start points and radar markers, animals and pedestrians, and
 * travel over the navigation mesh. The tests of the fixture share one engine and one scene through
 * static members, so frames run by one test also move the city for those that run after it.
 * Objects they create are therefore destroyed again before they return. The last two suites build
 * small layouts from files they write themselves, each in an engine of its own, to check how bad
 * entries and hidden ground are handled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "content/CityScene.h"
#include "content/Models.h"
#include "missions/CityTaskScript.h"
#include "missions/RadarHandler.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PathMover.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "world/NaviMeshManager.h"
#include "world/RoamAnim1.h"
#include "world/generatepeople.h"

using namespace engine;
using content::CityScene;

namespace {

// The tags that count toward a kind of mission target, as the destruction table says.
std::vector<std::string> tagsOf(TargetKind kind) {
    // Several rows may share a kind, so the result is a list. A kind without a row gives an empty
    // list, and sums over it stay at zero.
    std::vector<std::string> tags;
    for (const DestructionRow& row : destructionTable())
        if (row.kind == kind) tags.push_back(row.tag);
    return tags;
}

// Step of 0.02 s for single frames and for the street trips; tests that need long stretches of
// game time use coarser steps.
constexpr float kDt = 1.0f / 50.0f;

// One city for the whole suite: it takes a moment to build.
class CitySceneTest : public testing::Test {
  protected:
    // The engine and its three systems have to exist before buildCity, which creates the objects
    // and the navigation mesh in them. Warnings are let through during the build only; afterwards
    // the log is cut down to errors.
    static void SetUpTestSuite() {
        setLogLevel(LogLevel::Warning);
        engine_ = std::make_unique<Engine>();
        engine_->addSystem<PhysicsWorld>();
        engine_->addSystem<NavMeshSystem>();
        engine_->addSystem<AnimationSystem>();
        content::CityBuildOptions options;
        options.useNavCache = false;  // measure a real build
        city_ = std::make_unique<CityScene>(content::buildCity(options));
        std::printf("[ city     ] built in %.0f ms (nav mesh %.0f ms, %d polygons), %zu objects\n",
                    city_->buildMilliseconds, city_->navMilliseconds,
                    engine_->system<NavMeshSystem>()->info().polygons, engine_->objectCount());
        // One frame runs before the first test, so the tests look at a scene that has already been
        // stepped once.
        engine_->frame(kDt);
        setLogLevel(LogLevel::Error);
    }
    // Reverse of the build order: the scene holds references to objects of the engine, so it is
    // released first.
    static void TearDownTestSuite() {
        city_.reset();
        engine_.reset();
    }
    // Searches again at each call, so the number follows what is in the engine at that moment. The
    // cast to int keeps the comparisons with the mission counts signed.
    static int count(const std::string& tag) {
        return static_cast<int>(GameObject::findAllWithTag(tag).size());
    }

    // Static because the test framework makes a new fixture object for each test; ordinary members
    // would mean one city build per test.
    static std::unique_ptr<Engine> engine_;
    static std::unique_ptr<CityScene> city_;
};
std::unique_ptr<Engine> CitySceneTest::engine_;
std::unique_ptr<CityScene> CitySceneTest::city_;

}  // namespace

// The navigation check also stops here with its reason. The two times are only recorded in the
// test report; no limit is set on them.
TEST_F(CitySceneTest, TheLayoutIsReadWhole) {
    EXPECT_TRUE(city_->layoutOk) << city_->layoutError;
    ASSERT_TRUE(city_->nav.ok) << city_->nav.reason;
    RecordProperty("build_ms", static_cast<int>(city_->buildMilliseconds));
    RecordProperty("nav_ms", static_cast<int>(city_->navMilliseconds));
}

// One table over the twenty levels against the mission catalogue: every object target can be met
// with 30 % to spare, and the city holds 30 % more points than the largest damage target.
TEST_F(CitySceneTest, EveryLevelsTargetsCanBeMetWithRoomToSpare) {
    // Points for destroying everything: each row's score times the number of objects with its tag.
    // A row worth 10 points with 6 objects in the city would add 60.
    int totalScore = 0;
    for (const DestructionRow& row : destructionTable()) totalScore += row.score * count(row.tag);
    for (int level = 1; level <= 20; ++level) {
        const MissionLevel* row = CityTaskScript::missionsFor(level);
        // Has to stop the test on failure, since the loop below reads through the pointer.
        ASSERT_NE(row, nullptr) << "level " << level;
        for (const MissionTarget& t : row->targets) {
            // Damage is measured in points, not objects, so it is compared with the city's total.
            // The margin is rounded up: a count of 5 gives 6.5 and so asks for 7.
            if (t.kind == TargetKind::damage) {
                EXPECT_GE(totalScore, static_cast<int>(std::ceil(1.3 * t.count))) << "level " << level;
                continue;
            }
            // Objects of all tags of the kind count together. Each target is held against the
            // whole city on its own; the targets of one level are not added up.
            int have = 0;
            for (const std::string& tag : tagsOf(t.kind)) have += count(tag);
            EXPECT_GE(have, static_cast<int>(std::ceil(1.3 * t.count)))
                << "level " << level << ": " << targetKindName(t.kind) << " needs " << t.count;
        }
    }
}

TEST_F(CitySceneTest, EveryTagOfTheDestructionTableIsInTheCity) {
    std::string census;
    // The check does not stop at a missing tag, so the printed census still lists the whole table
    // and shows which counts are zero.
    for (const DestructionRow& row : destructionTable()) {
        EXPECT_GT(count(row.tag), 0) << row.tag;
        census += strCat(" ", row.tag, "=", count(row.tag));
    }
    std::printf("[ city     ]%s\n", census.c_str());
}

TEST_F(CitySceneTest, TheTwentyStartPointsStandOnOpenGroundInsideTheBounds) {
    ASSERT_TRUE(city_->startPlaces.alive());
    Transform& places = city_->startPlaces->transform();
    ASSERT_EQ(places.childCount(), 20);
    PhysicsWorld* physics = engine_->system<PhysicsWorld>();
    // Water has no collider (a dinosaur wades in it): the ground under it is the seabed. Its
    // drawn pieces tell where it lies.
    std::vector<std::pair<glm::vec2, glm::vec2>> water;
    GameObject* waterRoot = GameObject::find("Water");
    ASSERT_NE(waterRoot, nullptr);
    for (int c = 0; c < waterRoot->transform().childCount(); ++c) {
        const auto* piece = waterRoot->transform().child(c)->gameObject()->getComponent<MeshRenderer>();
        ASSERT_TRUE(piece && piece->mesh);
        // The box starts inside out, so the first vertex sets both corners. Vertices are taken
        // without the piece's transform, which gives world positions only while the water pieces
        // stand unmoved and unscaled. The y of these 2D corners holds the world's z.
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (const glm::vec3& v : piece->mesh->positions) {
            lo = glm::min(lo, glm::vec2(v.x, v.z));
            hi = glm::max(hi, glm::vec2(v.x, v.z));
        }
        water.emplace_back(lo, hi);
    }
    // A point on the border of a rectangle counts as dry, because the comparisons are strict.
    auto inWater = [&](const glm::vec3& p) {
        return std::any_of(water.begin(), water.end(), [&](const auto& w) {
            return p.x > w.first.x && p.x < w.second.x && p.z > w.first.y && p.z < w.second.y;
        });
    };
    for (int i = 0; i < 20; ++i) {
        GameObject* p = places.child(i)->gameObject();
        EXPECT_FALSE(p->activeSelf()) << "the dinosaur controller activates its level's point";
        const glm::vec3 at = p->transform().position();
        // The margin of 10 is wider than the 7 m ring probed below, so the probes around a point
        // that passes stay at least 3 m inside the bounds.
        EXPECT_GT(at.x, city_->boundsMin.x + 10);
        EXPECT_LT(at.x, city_->boundsMax.x - 10);
        EXPECT_GT(at.z, city_->boundsMin.y + 10);
        EXPECT_LT(at.z, city_->boundsMax.y - 10);
        // Room for a dinosaur: straight down onto the ground here and on a ring of 7 m around.
        for (int k = 0; k <= 16; ++k) {
            // The step is a sixteenth of a full turn in radians, so k from 0 to 15 walks the ring:
            // k = 4 gives about 1.571, a probe 7 m along +z. The last value, 16, is the start
            // point itself.
            const float a = static_cast<float>(k) * 0.3927f;
            const glm::vec3 probe =
                at + (k == 16 ? glm::vec3(0) : glm::vec3(std::cos(a), 0, std::sin(a)) * 7.0f);
            // The ray starts 60 m above the probe and reaches 20 m below it. It reports the first
            // thing it meets, so a roof or a tree over the spot shows up under its own name
            // instead of the ground's.
            auto hit = physics->raycast(probe + glm::vec3(0, 60, 0), {0, -1, 0}, 80.0f);
            ASSERT_TRUE(hit.has_value()) << "start point " << i + 1;
            // Asked separately because the ray goes through water and would still report the
            // seabed as ground.
            EXPECT_FALSE(inWater(probe))
                << "start point " << i + 1 << " probe " << k << " stands in the water";
            EXPECT_EQ(hit->object->name(), "Ground")
                << "start point " << i + 1 << " probe " << k << " lands on " << hit->object->name() << " ("
                << hit->object->tag() << ")";
        }
    }
}

TEST_F(CitySceneTest, RadarMarkersSitOnEveryTargetOfTheirGroupAndWaitInactive) {
    for (const RadarGroupInfo& group : kRadarGroups) {
        SCOPED_TRACE(group.field);
        // The markers of a group sit on the objects of the kinds it points at.
        std::set<std::string> tags;
        // A set, so that a tag shared by two kinds of the same group is counted once in the sum
        // below.
        for (const TargetKindInfo& kind : kTargetKinds)
            if (kind.radar == group.group)
                for (const std::string& tag : tagsOf(kind.kind)) tags.insert(tag);
        ASSERT_FALSE(tags.empty()) << "a radar group points at some kind";
        int objects = 0;
        for (const std::string& tag : tags) objects += count(tag);
        auto it = city_->radarGroups.find(group.field);
        ASSERT_NE(it, city_->radarGroups.end());
        // As many markers as objects; the check of the parent's tag below then shows that they
        // hang on objects of the right kinds.
        EXPECT_EQ(static_cast<int>(it->second.size()), objects);
        for (const Ref<GameObject>& m : it->second) {
            ASSERT_TRUE(m.alive());
            EXPECT_FALSE(m->activeSelf());
            EXPECT_TRUE(tags.count(m->transform().parent()->gameObject()->tag()));
            auto* radar = m->getComponent<RadarHandler>();
            ASSERT_NE(radar, nullptr);
            // The steps go from the reference to its first child and on to that child's first
            // child, so each level is asserted before the next one is read.
            ASSERT_TRUE(radar->RadarRef.alive());
            ASSERT_NE(radar->RadarRef->transform().child(0), nullptr);
            EXPECT_NE(radar->RadarRef->transform().child(0)->child(0), nullptr)
                << "the arrow sprite's holder";
            EXPECT_TRUE(radar->MissionIcon.alive());
        }
    }
    // A temporary task script receives the groups, which shows that each group arrives under its
    // own key with its full number of markers.
    GameObject* tasksObj = GameObject::create("Tasks");
    auto* tasks = tasksObj->addComponent<CityTaskScript>();
    city_->fillRadarGroups(*tasks);
    for (const RadarGroupInfo& group : kRadarGroups)
        EXPECT_EQ(tasks->radars(group.group).size(), city_->radarGroups.at(group.field).size())
            << group.field;
    // The city outlives this test, so the helper object is removed and a frame run before the next
    // test starts.
    GameObject::destroy(tasksObj);
    engine_->frame(kDt);
}

TEST_F(CitySceneTest, AnimalsOfTheSevenKindsAreReadyToRoam) {
    std::set<std::string> kinds;
    // A bare object takes the dinosaur's place; setDinosaur has to run before the loop, which
    // expects each animal to point at it.
    GameObject* dino = GameObject::create("Dino");
    dino->setTag("Dinos");
    city_->setDinosaur(dino);
    for (const Ref<GameObject>& a : city_->animals) {
        ASSERT_TRUE(a.alive());
        kinds.insert(a->tag());
        auto* roam = a->getComponent<RoamAnim1>();
        ASSERT_NE(roam, nullptr);
        EXPECT_EQ(roam->Animal1.get(), a.get());
        EXPECT_EQ(roam->Dinos.get(), dino);
        EXPECT_EQ(roam->DistanceToFind, 80);
        auto* anim = a->getComponent<Animation>();
        ASSERT_NE(anim, nullptr);
        for (const char* clip : {"WalkNew", "RunNew", "DieNew"}) EXPECT_TRUE(anim->hasClip(clip)) << clip;
        // At the start the first child is shown and the second is hidden.
        EXPECT_TRUE(a->transform().child(0)->gameObject()->activeSelf());
        EXPECT_FALSE(a->transform().child(1)->gameObject()->activeSelf());
    }
    // Comparing whole sets fails both for a kind that is absent and for an animal with an
    // unexpected tag.
    EXPECT_EQ(kinds,
              (std::set<std::string>{"Stag", "Zebra", "Sheep", "Bear", "Cow", "DinoChild1", "DinoChild2"}));
    // The animals let go of the object before it is destroyed, as they remain in use by the other
    // tests.
    city_->setDinosaur(nullptr);
    GameObject::destroy(dino);
    engine_->frame(kDt);
}

TEST_F(CitySceneTest, PedestrianGroupsOfElevenComeBackAfterAHit) {
    ASSERT_GE(city_->pedestrianGroups.size(), 2u);
    for (const Ref<GameObject>& g : city_->pedestrianGroups) {
        ASSERT_TRUE(g.alive());
        EXPECT_NE(g->getComponent<generatepeople>(), nullptr);
        // Stops the test on a wrong number, which also guarantees that child 4 exists further
        // down.
        ASSERT_EQ(g->transform().childCount(), 11);
        for (Transform* c : g->transform().children()) EXPECT_EQ(c->gameObject()->tag(), "People");
    }
    GameObject* group = city_->pedestrianGroups.front().get();
    GameObject* person = group->transform().child(4)->gameObject();
    // Switching the person off stands for the hit. Nothing in the test switches it on again, so
    // the return has to come from the running scene within 560 frames of 0.1 s. The rest of the
    // city moves on for those 56 s as well.
    person->setActive(false);
    engine_->runFor(56.0f, 0.1f);
    EXPECT_TRUE(person->activeSelf());
}

// Wanderers that start inside a building or off the paved ground would never move.
TEST_F(CitySceneTest, EveryWandererStartsOnTheNavigationMesh) {
    int agents = 0;
    for (NaviMeshManager* w : GameObject::findObjectsOfType<NaviMeshManager>()) {
        auto* agent = w->gameObject()->getComponent<NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        // Wanderers whose agent is switched off are passed over. The minimum of 40 at the end
        // keeps the test from succeeding with few or no agents checked.
        if (!agent->isActiveAndEnabled()) continue;
        ++agents;
        EXPECT_TRUE(agent->isOnNavMesh()) << w->gameObject()->name() << " at " << w->transform().position().x
                                          << ", " << w->transform().position().z;
    }
    EXPECT_GE(agents, 40);
}

TEST_F(CitySceneTest, APedestrianCrossesTheStreetAndACarDrivesAcrossTown) {
    struct Trip {
        const char* model;
        glm::vec3 from, to;
        std::uint32_t areas;
        float speed;
    };
    // From the plaza to the park across the street, and from one end of town to the other.
    const Trip trips[] = {
        {"person", {-10, 0, -30}, {-10, 0, 40}, content::kPedestrianAreas, 3.0f},
        {"car", {-175, 0, -35}, {105, 0, 70}, content::kVehicleAreas, 12.0f},
    };
    for (const Trip& t : trips) {
        SCOPED_TRACE(t.model);
        GameObject* o = content::spawnModel(t.model, {t.from});
        auto* agent = o->addComponent<NavMeshAgent>();
        // Mask and speed are set before the destination, so the route is asked for under the areas
        // this traveller may use.
        agent->setAreaMask(t.areas);
        agent->setSpeed(t.speed);
        engine_->frame(kDt);
        ASSERT_TRUE(agent->isOnNavMesh());
        ASSERT_TRUE(agent->setDestination(t.to));
        float seconds = 0.0f;
        // Counts game time, not real time, and gives up after 120 s, about 6000 frames. The car's
        // straight line is about 299 m, roughly 25 s at speed 12, so there is ample room for
        // detours along the roads.
        while (seconds < 120.0f && glm::distance(o->transform().position(), t.to) > 1.5f) {
            engine_->frame(kDt);
            seconds += kDt;
        }
        EXPECT_LT(glm::distance(o->transform().position(), t.to), 1.5f) << "after " << seconds << " s";
        // Removed before the next trip, so that one traveller cannot get in the way of the other.
        GameObject::destroy(o);
        engine_->frame(kDt);
    }
    // Every traffic reference point lies on the road.
    ASSERT_TRUE(city_->refPoints.alive());
    // NaviMeshManager expects this many points at least; each must have vehicle ground within 1 m.
    ASSERT_GE(city_->refPoints->transform().childCount(), NaviMeshManager::kReferencePoints);
    for (Transform* r : city_->refPoints->transform().children())
        EXPECT_TRUE(NavMesh::samplePosition(r->position(), 1.0f, content::kVehicleAreas).has_value());
}

TEST_F(CitySceneTest, TrafficDrivesOnItsPathsAndOverTheNavigationMesh) {
    // Keeps the greatest distance from the start rather than the final one, since a car on a
    // closed path may be back near its start when the run ends.
    struct Car {
        Ref<GameObject> object;
        glm::vec3 from;
        bool onPath;
        float farthest = 0.0f;
    };
    std::vector<Car> cars;
    for (PathMover* m : GameObject::findObjectsOfType<PathMover>())
        cars.push_back({m->gameObject(), m->transform().position(), true});
    // The same component drives pedestrians and cars; the flag keeps the pedestrians out of the
    // list.
    for (NaviMeshManager* w : GameObject::findObjectsOfType<NaviMeshManager>())
        if (!w->isHumann) cars.push_back({w->gameObject(), w->transform().position(), false});
    ASSERT_GE(cars.size(), 12u);
    // 240 frames of 0.05 s make 12 s of traffic. The distance is updated after each frame, so a
    // turning point between the start and the end is not lost.
    for (int i = 0; i < 240; ++i) {
        engine_->frame(0.05f);
        for (Car& c : cars)
            c.farthest = std::max(c.farthest, glm::distance(c.object->transform().position(), c.from));
    }
    for (const Car& c : cars) {
        SCOPED_TRACE(testing::Message()
                     << (c.onPath ? "path" : "nav") << " car from " << c.from.x << ", " << c.from.z);
        ASSERT_TRUE(c.object.alive());
        EXPECT_EQ(c.object->tag(), "Vehicle");
        if (c.onPath) {
            // More than 30 m from the start within 12 s takes an average of at least 2.5 m/s.
            EXPECT_GT(c.farthest, 30.0f);
            continue;
        }
        auto* w = c.object->getComponent<NaviMeshManager>();
        ASSERT_TRUE(w->goal.alive());
        EXPECT_EQ(w->goal->transform().parent()->gameObject(), city_->refPoints.get());
        // Driving, or parked at the point it was sent to (a draw may repeat the last point).
        auto* agent = c.object->getComponent<NavMeshAgent>();
        EXPECT_TRUE(c.farthest > 5.0f || agent->remainingDistance() <= agent->stoppingDistance() + 0.5f)
            << "moved " << c.farthest << " m, " << agent->remainingDistance() << " m to go";
    }
}

// A layout that cannot be read still gives a scene to play on; a bad entry is skipped alone.
TEST(CityLayoutFallbackTest, ABrokenFileGivesBareGroundAndABadEntryIsSkipped) {
    // The broken layouts are expected to raise log messages, so the log is silenced here and set
    // back to errors at the end.
    setLogLevel(LogLevel::Silent);
    const std::string dir = testing::TempDir();
    {
        // Each case has its own scope and engine, so searches by name or tag cannot find objects
        // of an earlier case.
        Engine e;
        e.addSystem<PhysicsWorld>();
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before buildCity opens the file.
        std::ofstream(dir + "/broken_city.json") << "{ \"bounds\": [1, 2";
        content::CityBuildOptions o;
        o.layoutPath = dir + "/broken_city.json";
        // No navigation system is added to this engine, and the checks need only objects.
        o.buildNavMesh = false;
        CityScene city = content::buildCity(o);
        EXPECT_FALSE(city.layoutOk);
        ASSERT_TRUE(city.startPlaces.alive());
        EXPECT_EQ(city.startPlaces->transform().childCount(), 20);
        EXPECT_NE(GameObject::find("Ground"), nullptr);
    }
    {
        Engine e;
        e.addSystem<PhysicsWorld>();
        // One hydrant should come out of three props: the first names an unknown model, the second
        // has a position of one number, and the third is sound. The grid and traffic sections hold
        // values of the wrong type.
        std::ofstream(dir + "/odd_city.json") << R"({
          "bounds": {"min": [-50, -50], "max": [50, 50]},
          "props": [{"model": "no_such_thing", "at": [0, 0]}, {"model": "hydrant", "at": [3]},
                    {"model": "hydrant", "at": [5, 5]}],
          "grid": {"streetsX": "oops", "streetsZ": [0, 10]},
          "traffic": [1, 2],
          "startPoints": [[0, 0]]
        })";
        content::CityBuildOptions o;
        o.layoutPath = dir + "/odd_city.json";
        o.buildNavMesh = false;
        CityScene city = content::buildCity(o);
        EXPECT_FALSE(city.layoutOk) << "a broken section is reported";
        EXPECT_EQ(GameObject::findAllWithTag("Hydrant").size(), 1u);
        EXPECT_EQ(city.startPlaces->transform().childCount(), 20) << "missing start points are filled in";
    }
    {
        // Counts that would overflow the placement loops or exhaust memory are bad entries.
        Engine e;
        e.addSystem<PhysicsWorld>();
        // 2000000000 still fits a signed 32-bit integer, so reading the number does not fail by
        // itself; the count has to be refused for its size. The expected 3 hydrants are exactly
        // those of the second row.
        std::ofstream(dir + "/huge_city.json") << R"({
          "bounds": {"min": [-50, -50], "max": [50, 50]},
          "rows": [{"model": "hydrant", "from": [0, 0], "to": [40, 0], "count": 100000000},
                   {"model": "hydrant", "from": [0, 5], "to": [40, 5], "count": 3}],
          "scatter": [{"model": "hydrant", "min": [-40, -40], "max": [40, 40], "count": 2000000000}],
          "animals": [{"model": "animal_cow", "min": [-40, -40], "max": [40, 40], "count": -4}],
          "startPoints": [[0, 0]]
        })";
        content::CityBuildOptions o;
        o.layoutPath = dir + "/huge_city.json";
        o.buildNavMesh = false;
        CityScene city = content::buildCity(o);
        EXPECT_EQ(GameObject::findAllWithTag("Hydrant").size(), 3u) << "only the sound row is built";
    }
    setLogLevel(LogLevel::Error);
}

// Ground that lies wholly under an opaque surface (the meadow under a field or the sea) is left
// out of the meshes, and the ground still covers every point without a hole. The long quads are
// cut so that every piece stays on one 48 m square (the renderer's flat cells), never spanning
// the city where it could not be batched with the surfaces over it.
TEST(CityGroundTest, GroundUnderAnOpaqueSurfaceIsLeftOutWithoutHoles) {
    setLogLevel(LogLevel::Silent);
    const std::string path = testing::TempDir() + "/ground_city.json";
    // The edges of the field and the water are off the 48 m grid, and both areas cross grid lines:
    // the field at x = 48, the water at x = -48. Cutting along the grid and cutting along the
    // surfaces are thus both put to work.
    std::ofstream(path) << R"({
      "bounds": {"min": [-100, -100], "max": [100, 100]},
      "surfaces": [{"name": "Meadow", "min": [-100, -100], "max": [100, 100], "color": [104, 152, 74], "y": -0.08},
                   {"name": "Field", "min": [4, -37], "max": [60, 53], "color": [150, 110, 70], "y": 0.0}],
      "water": [{"min": [-90, -90], "max": [-30, -30], "level": 0.35, "color": [44, 112, 168]}],
      "startPoints": [[0, 0]]
    })";
    Engine e;
    e.addSystem<PhysicsWorld>();
    content::CityBuildOptions o;
    o.layoutPath = path;
    o.buildNavMesh = false;
    CityScene city = content::buildCity(o);
    ASSERT_TRUE(city.layoutOk);
    struct Tri {
        glm::vec3 a, b, c;
    };
    // Triangles of ground and water go into one list in world space, so the checks below do not
    // depend on how the meshes are divided.
    std::vector<Tri> tris;
    for (const char* part : {"GroundSurface", "Water"}) {
        GameObject* g = GameObject::find(part);
        ASSERT_NE(g, nullptr) << part;
        for (MeshRenderer* r : g->getComponentsInChildren<MeshRenderer>()) {
            const Mesh& m = *r->mesh;
            const glm::mat4& w = r->transform().localToWorld();
            // Moving just the two extreme corners gives the world box as long as the pieces are
            // not rotated.
            const glm::vec3 lo(w * glm::vec4(m.bounds().min, 1.0f)), hi(w * glm::vec4(m.bounds().max, 1.0f));
            // Only x and z matter for the squares. The small amount taken off the far side lets a
            // piece end exactly on a grid line: a piece from 0 to 48 gives square 0 for both ends
            // instead of 0 and 1.
            for (int axis : {0, 2})
                EXPECT_EQ(std::floor(lo[axis] / 48.0f), std::floor((hi[axis] - 1e-3f) / 48.0f))
                    << part << " piece from " << lo[axis] << " to " << hi[axis];
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                auto at = [&](size_t k) {
                    return glm::vec3(w * glm::vec4(m.positions[m.indices[i + k]], 1.0f));
                };
                tris.push_back({at(0), at(1), at(2)});
            }
        }
    }
    // The height of the topmost triangle over a point, or nothing.
    auto top = [&](float x, float z) {
        // Stays at this value when no triangle covers the point, so a hole fails the height
        // comparison below.
        float best = -1e9f;
        for (const Tri& t : tris) {
            const glm::vec2 p(x, z), a(t.a.x, t.a.z), b(t.b.x, t.b.z), c(t.c.x, t.c.z);
            // The sign tells on which side of the line from u to v the point q lies; zero means on
            // the line.
            auto side = [](glm::vec2 u, glm::vec2 v, glm::vec2 q) {
                return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
            };
            const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
            // A point is outside when it has edges on both sides of it. Testing for mixed signs
            // works for either winding and counts points on an edge as covered.
            const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
            // The highest corner serves as the height at the point, which is exact only because
            // these surfaces are level.
            if (!(neg && pos)) best = std::max(best, std::max({t.a.y, t.b.y, t.c.y}));
        }
        return best;
    };
    // The step of 7.3 gives 27 positions per axis, from -97 to 92.8. None falls on an edge of the
    // field, the water or the grid, so the expected surface is clear at each point.
    for (float x = -97.0f; x < 100.0f; x += 7.3f)
        for (float z = -97.0f; z < 100.0f; z += 7.3f) {
            SCOPED_TRACE(testing::Message() << x << ", " << z);
            const bool wet = x > -90 && x < -30 && z > -90 && z < -30;
            const bool field = x > 4 && x < 60 && z > -37 && z < 53;
            // Water and field do not overlap, so the order of the choice does not matter. For
            // example, x = 5.2 and z = -2.1 lies in the field and expects 0, not the meadow's
            // -0.08.
            EXPECT_NEAR(top(x, z), wet ? 0.35f : field ? 0.0f : -0.08f, 1e-3f);
        }
    // Nothing is left wholly under the field or the water.
    for (const Tri& t : tris) {
        const float hi = std::max({t.a.y, t.b.y, t.c.y});
        // Holds when all three corners are in the rectangle, borders included; since a rectangle
        // is convex, the whole triangle is then inside.
        const auto inside = [&](glm::vec2 mn, glm::vec2 mx) {
            for (const glm::vec3& v : {t.a, t.b, t.c})
                if (v.x < mn.x || v.x > mx.x || v.z < mn.y || v.z > mx.y) return false;
            return true;
        };
        // The height limits leave out the covering surfaces themselves: water at 0.35 is above
        // 0.3, and the field at 0 is above -0.01, while meadow at -0.08 is caught by both.
        // Triangles that only partly reach under a surface are allowed.
        EXPECT_FALSE(hi < 0.3f && inside({-90, -90}, {-30, -30}));
        EXPECT_FALSE(hi < -0.01f && inside({4, -37}, {60, 53}));
    }
    setLogLevel(LogLevel::Error);
}
