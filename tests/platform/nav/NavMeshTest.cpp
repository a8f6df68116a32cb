#include <sys/stat.h>
// Navigation: mesh build, point sampling with area masks, agents, and the baked-mesh cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"

using namespace engine;

namespace {

// A 40 m square: sidewalk everywhere except a 4 m road across it (z 18 to 22), and a 10 x 7 m
// building standing on the southern sidewalk.
NavBuildInput smallTown() {
    NavBuildInput in;
    in.addWalkableQuad({0, 0}, {40, 18}, 0.0f, NavArea::Walkable);
    in.addWalkableQuad({0, 18}, {40, 22}, 0.0f, NavArea::Road);
    in.addWalkableQuad({0, 22}, {40, 40}, 0.0f, NavArea::Walkable);
    in.addBox({15, 0, 5}, {25, 3, 12});
    return in;
}

NavBuildSettings smallSettings() {
    NavBuildSettings s;
    s.tileSize = 32;  // several tiles, so tile seams are crossed
    return s;
}

class NavMeshTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogLevel(LogLevel::Error);
        nav = &e.addSystem<NavMeshSystem>();
    }
    void TearDown() override { setLogLevel(LogLevel::Info); }

    void buildTown() { ASSERT_TRUE(nav->build(smallTown(), smallSettings()).ok); }

    NavMeshAgent* spawnAgent(const glm::vec3& at, const char* name = "Walker") {
        GameObject* o = GameObject::create(name);
        o->transform().setPosition(at);
        return o->addComponent<NavMeshAgent>();
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) e.frame(kDt);
    }

    static constexpr float kDt = 1.0f / 60.0f;
    Engine e;
    NavMeshSystem* nav = nullptr;
};

TEST_F(NavMeshTest, BuildsTiledMeshOfTheWalkableArea) {
    buildTown();
    EXPECT_TRUE(nav->hasMesh());
    EXPECT_GT(nav->info().tiles, 1);
    EXPECT_GT(nav->info().polygons, 0);
    EXPECT_FALSE(nav->info().fromCache);
    // The building's roof is not walkable and its footprint is cut out.
    EXPECT_FALSE(nav->areaAt({20, 3, 8}).has_value());
    EXPECT_EQ(nav->areaAt({5, 0, 5}), NavArea::Walkable);
    EXPECT_EQ(nav->areaAt({5, 0, 20}), NavArea::Road);
}

TEST_F(NavMeshTest, BadInputIsRefusedAndTheOldMeshKept) {
    buildTown();
    const int polys = nav->info().polygons;
    NavBuildInput broken = smallTown();
    broken.indices.push_back(0);  // not a whole triangle
    EXPECT_FALSE(nav->build(broken).ok);
    NavBuildInput solidOnly;
    solidOnly.addBox({0, 0, 0}, {5, 5, 5});
    // Only the box's top is flat, and boxes are never walkable.
    const NavResult r = nav->build(solidOnly);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_TRUE(nav->hasMesh());
    EXPECT_EQ(nav->info().polygons, polys);
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinReach) {
    buildTown();
    struct Case {
        const char* what;
        glm::vec3 point;
        float radius;
        std::uint32_t mask;
        bool found;
        glm::vec3 expect;  // when found
        float tolerance;
    };
    const Case cases[] = {
        {"far from everything", {200, 0, 200}, 10, kNavAllAreas, false, {}, 0},
        {"well above the ground", {5, 30, 5}, 10, kNavAllAreas, false, {}, 0},
        {"just above the sidewalk", {5, 1, 5}, 2, kNavAllAreas, true, {5, 0, 5}, 0.25f},
        // The walkable edge is kept one agent radius (two 0.3 m cells) inside the square.
        {"beside the square", {-3, 0, 10}, 5, kNavAllAreas, true, {0.6f, 0, 10}, 0.35f},
        {"inside the building", {16, 1, 8}, 4, kNavAllAreas, true, {14.4f, 0, 8}, 0.35f},
        {"on the road, any area", {10, 0, 20}, 3, kNavAllAreas, true, {10, 0, 20}, 0.25f},
        {"on the road, sidewalks only", {10, 0, 19}, 3, kNavMaskWalkable, true, {10, 0, 18}, 0.3f},
        {"on the sidewalk, roads only", {10, 0, 5}, 5, kNavMaskRoad, false, {}, 0},
        {"no areas at all", {5, 0, 5}, 5, 0u, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = nav->samplePosition(c.point, c.radius, c.mask);
        ASSERT_EQ(p.has_value(), c.found);
        if (!p) continue;
        EXPECT_LE(glm::distance(*p, c.point), c.radius);
        EXPECT_NEAR(p->x, c.expect.x, c.tolerance);
        EXPECT_NEAR(p->y, c.expect.y, c.tolerance);
        EXPECT_NEAR(p->z, c.expect.z, c.tolerance);
        const auto area = nav->areaAt(*p);
        ASSERT_TRUE(area.has_value());
        EXPECT_NE(navAreaMask(*area) & c.mask, 0u);
    }
    // The static accessor asks the running engine's system.
    EXPECT_TRUE(NavMesh::samplePosition({5, 0, 5}, 1).has_value());
}

TEST_F(NavMeshTest, AgentReachesItsDestinationAroundTheBuilding) {
    buildTown();
    NavMeshAgent* agent = spawnAgent({8, 0, 8});
    agent->setSpeed(4);
    agent->setStoppingDistance(1.0f);
    ASSERT_TRUE(agent->isOnNavMesh());
    const glm::vec3 goal(32, 0, 8);
    ASSERT_TRUE(agent->setDestination(goal));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());

    std::vector<float> remaining;
    bool turnedToTravel = false;
    for (int i = 0; i < 60 * 20; ++i) {
        step(1);
        if (agent->pathPending()) continue;
        ASSERT_TRUE(agent->hasPath());
        remaining.push_back(agent->remainingDistance());
        const glm::vec3 v = agent->velocity();
        if (glm::length(v) > 3.0f) {
            const glm::vec3 f = agent->transform().forward();
            turnedToTravel |=
                glm::dot(glm::normalize(glm::vec2(f.x, f.z)), glm::normalize(glm::vec2(v.x, v.z))) > 0.95f;
        }
    }
    ASSERT_GT(remaining.size(), 10u);
    // The way round the building is longer than the straight line.
    EXPECT_GT(remaining.front(), glm::distance(glm::vec3(8, 0, 8), goal) + 1.0f);
    for (size_t i = 1; i < remaining.size(); ++i) ASSERT_LE(remaining[i], remaining[i - 1] + 0.05f) << i;
    EXPECT_LE(remaining.back(), 1.0f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPartial());
    EXPECT_LT(glm::length(agent->velocity()), 0.05f);
    const glm::vec3 at = agent->transform().position();
    EXPECT_NEAR(glm::distance(glm::vec2(at.x, at.z), glm::vec2(goal.x, goal.z)), 1.0f, 0.35f);
    EXPECT_TRUE(turnedToTravel);
}

TEST_F(NavMeshTest, AgentsTurnTowardTheirTravelAtTheirTurnRateFromWhereverTheyFace) {
    buildTown();
    auto yawOf = [](const Transform& t) {
        const glm::vec3 f = t.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    };
    auto apart = [](float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); };
    const float travel = 90.0f;  // along +x, down the northern sidewalk
    const float perFrame = 120.0f * kDt;
    // Facing left of, right of, nearly against and almost along the way.
    for (const float start : {travel + 60.0f, travel - 60.0f, travel + 179.0f, travel + 1.0f}) {
        NavMeshAgent* a = spawnAgent({5, 0, 30});
        a->transform().setRotation(glm::angleAxis(glm::radians(start), glm::vec3(0, 1, 0)));
        ASSERT_TRUE(a->setDestination({35, 0, 30}));
        float was = start;
        int frames = 0;
        for (; frames < 300 && apart(was, travel) > 0.5f; ++frames) {
            step(1);
            const float now = yawOf(a->transform());
            ASSERT_LE(apart(now, was), perFrame + 1e-3f) << start << " frame " << frames;
            ASSERT_LE(apart(now, travel), apart(was, travel) + 0.5f) << start << " frame " << frames;
            was = now;
        }
        EXPECT_LT(frames, 300) << start;
        // Turned by someone else: the next turn starts from there.
        a->transform().setRotation(glm::angleAxis(glm::radians(travel + 45.0f), glm::vec3(0, 1, 0)));
        step(1);
        EXPECT_NEAR(apart(yawOf(a->transform()), travel + 45.0f - perFrame), 0.0f, 0.5f) << start;
        GameObject::destroy(a->gameObject());
        step(1);
    }
}

TEST_F(NavMeshTest, AreaMaskKeepsAgentsOffTheRoad) {
    buildTown();
    NavMeshAgent* walker = spawnAgent({10, 0, 10});
    walker->setAreaMask(kNavMaskWalkable);
    NavMeshAgent* driver = spawnAgent({30, 0, 20}, "Car");
    driver->setAreaMask(kNavMaskRoad);

    // Across the road: the walker's path can only end at the kerb.
    ASSERT_TRUE(walker->setDestination({10, 0, 30}));
    // Off the road: there is no road point near the sidewalk target.
    EXPECT_FALSE(driver->setDestination({30, 0, 5}));
    EXPECT_FALSE(driver->hasPath());
    ASSERT_TRUE(driver->setDestination({5, 0, 20}));
    step(60 * 10);
    EXPECT_TRUE(walker->pathPartial());
    EXPECT_LT(walker->transform().position().z, 18.1f);
    EXPECT_GT(walker->transform().position().z, 16.0f);
    EXPECT_NEAR(driver->transform().position().x, 5.0f, 0.2f);
    EXPECT_EQ(nav->areaAt(driver->transform().position()), NavArea::Road);

    // Allowed onto the road, the walker crosses.
    walker->setAreaMask(kNavAllAreas);
    ASSERT_TRUE(walker->setDestination({10, 0, 30}));
    step(60 * 10);
    EXPECT_FALSE(walker->pathPartial());
    EXPECT_NEAR(walker->transform().position().z, 30.0f, 0.2f);
}

TEST_F(NavMeshTest, DisabledStoppedOrFrozenAgentsDoNotMove) {
    buildTown();
    NavMeshAgent* agent = spawnAgent({5, 0, 30});
    ASSERT_TRUE(agent->setDestination({35, 0, 30}));
    step(30);
    const glm::vec3 moving = agent->transform().position();
    EXPECT_GT(moving.x, 5.5f);

    // Time scale 0 freezes it.
    e.setTimeScale(0.0f);
    step(60);
    EXPECT_EQ(agent->transform().position(), moving);
    e.setTimeScale(1.0f);
    step(30);

    // Disabled, it leaves the crowd: it stays put, forgets its path, and physics may move it.
    agent->setEnabled(false);
    const glm::vec3 at = agent->transform().position();
    EXPECT_GT(at.x, moving.x);
    step(60);
    EXPECT_EQ(agent->transform().position(), at);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->setDestination({35, 0, 30}));
    agent->transform().setPosition({20, 2, 34});
    step(60);
    EXPECT_EQ(agent->transform().position(), glm::vec3(20, 2, 34));

    // Enabled again, it is put on the mesh where it stands.
    agent->setEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.25f);
    EXPECT_NEAR(agent->transform().position().x, 20.0f, 0.01f);

    // Stopped, it keeps its path but stands still.
    ASSERT_TRUE(agent->setDestination({35, 0, 34}));
    agent->setStopped(true);
    step(120);
    EXPECT_TRUE(agent->hasPath());
    const glm::vec3 held = agent->transform().position();
    step(60);
    EXPECT_LT(glm::distance(agent->transform().position(), held), 0.01f);
    agent->setStopped(false);
    step(60 * 6);
    EXPECT_NEAR(agent->transform().position().x, 35.0f, 0.2f);
}

TEST_F(NavMeshTest, AgentsWaitForTheMeshAndFollowRebuildsAndWarps) {
    NavMeshAgent* agent = spawnAgent({5, 0, 5});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->setDestination({30, 0, 30}));
    step(5);
    buildTown();
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->setDestination({5, 0, 15}));
    step(30);

    // A new layout: the agent is placed again and keeps heading for its destination.
    NavBuildInput bigger = smallTown();
    bigger.addWalkableQuad({40, 0}, {60, 40}, 0.0f);
    ASSERT_TRUE(nav->build(bigger, smallSettings()).ok);
    EXPECT_TRUE(agent->isOnNavMesh());
    step(60 * 5);
    EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(5, 0, 15)), 0.2f);

    // Moving the object warps the agent; moving it off the mesh takes it out of the crowd.
    agent->transform().setPosition({50, 0, 30});
    step(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(50, 0, 30)), 0.2f);
    agent->transform().setPosition({100, 0, 100});
    step(1);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->transform().position(), glm::vec3(100, 0, 100));
    EXPECT_TRUE(agent->warp({30, 0, 30}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->warp({100, 0, 100}));

    nav->clear();
    EXPECT_FALSE(agent->isOnNavMesh());
    step(5);
}

TEST(NavCrowdTest, CrowdGrowsWhenFullAndKeepsEveryAgentMoving) {
    setLogLevel(LogLevel::Error);
    Engine e;
    NavCrowdSettings small;
    small.maxAgents = 4;
    NavMeshSystem& nav = e.addSystem<NavMeshSystem>(small);
    ASSERT_TRUE(nav.build(smallTown(), smallSettings()).ok);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 10; ++i) {
        GameObject* o = GameObject::create("Walker");
        o->transform().setPosition({2.0f + 3.0f * static_cast<float>(i), 0, 30});
        agents.push_back(o->addComponent<NavMeshAgent>());
        ASSERT_TRUE(agents.back()->setDestination({2.0f + 3.0f * static_cast<float>(i), 0, 36}));
    }
    EXPECT_EQ(nav.activeAgentCount(), 10);
    for (int i = 0; i < 60 * 5; ++i) e.frame(1.0f / 60.0f);
    for (NavMeshAgent* a : agents) EXPECT_NEAR(a->transform().position().z, 36.0f, 0.2f);
    // A copy joins on its own, with the settings and without the path.
    agents[0]->setSpeed(1.25f);
    GameObject* copy = GameObject::instantiate(*agents[0]->gameObject());
    auto* twin = copy->getComponent<NavMeshAgent>();
    ASSERT_NE(twin, nullptr);
    EXPECT_FLOAT_EQ(twin->speed(), 1.25f);
    EXPECT_TRUE(twin->isOnNavMesh());
    EXPECT_FALSE(twin->hasPath());
    EXPECT_EQ(nav.activeAgentCount(), 11);
    GameObject::destroy(copy);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(nav.activeAgentCount(), 10);
    setLogLevel(LogLevel::Info);
}

// ---- baked meshes ------------------------------------------------------------------------------

class NavCacheTest : public NavMeshTest {
  protected:
    void SetUp() override {
        NavMeshTest::SetUp();
        dir = std::filesystem::path(DS_BINARY_DIR) / "nav-cache-test" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        file = (dir / "city.navmesh").string();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        NavMeshTest::TearDown();
    }

    // Answers that depend on every tile: samples on a grid and a few path lengths.
    std::vector<float> answers() const {
        std::vector<float> out;
        for (float x = -2; x <= 42; x += 3.7f)
            for (float z = -2; z <= 42; z += 3.1f) {
                for (std::uint32_t mask : {kNavAllAreas, kNavMaskWalkable}) {
                    const auto p = nav->samplePosition({x, 0.5f, z}, 2.5f, mask);
                    out.push_back(p ? p->x : -999.0f);
                    out.push_back(p ? p->y : -999.0f);
                    out.push_back(p ? p->z : -999.0f);
                }
            }
        for (auto [a, b] : {std::pair<glm::vec3, glm::vec3>{{8, 0, 8}, {32, 0, 8}},
                            {{2, 0, 2}, {38, 0, 38}},
                            {{20, 0, 14}, {20, 0, 3}}})
            out.push_back(nav->pathLength(a, b).value_or(-1.0f));
        return out;
    }

    std::filesystem::path dir;
    std::string file;
};

TEST_F(NavCacheTest, SaveThenLoadGivesTheSameAnswers) {
    buildTown();
    const std::vector<float> built = answers();
    const NavMeshInfo before = nav->info();
    ASSERT_TRUE(nav->save(file).ok);

    nav->clear();
    EXPECT_FALSE(nav->samplePosition({5, 0, 5}, 2).has_value());
    const NavResult r = nav->load(file, before.inputHash);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_TRUE(nav->info().fromCache);
    EXPECT_EQ(nav->info().tiles, before.tiles);
    EXPECT_EQ(nav->info().polygons, before.polygons);
    EXPECT_EQ(nav->info().inputHash, before.inputHash);
    EXPECT_EQ(answers(), built);

    // Agents work on a loaded mesh as on a built one.
    NavMeshAgent* agent = spawnAgent({8, 0, 8});
    ASSERT_TRUE(agent->setDestination({32, 0, 8}));
    step(60 * 12);
    EXPECT_LT(agent->remainingDistance(), 0.1f);
}

TEST_F(NavCacheTest, BuildOrLoadBakesOnceAndRebuildsWhenTheLayoutChanges) {
    NavBuildSettings s = smallSettings();
    s.bakeThresholdMs = 0.0f;  // bake whatever the build took
    ASSERT_TRUE(nav->buildOrLoad(smallTown(), s, file).ok);
    EXPECT_FALSE(nav->info().fromCache);
    EXPECT_TRUE(nav->info().savedToCache);
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::vector<float> built = answers();

    // The same layout again keeps the mesh in hand; after a clear it comes from the cache.
    ASSERT_TRUE(nav->buildOrLoad(smallTown(), s, file).ok);
    EXPECT_FALSE(nav->info().fromCache);
    nav->clear();
    ASSERT_TRUE(nav->buildOrLoad(smallTown(), s, file).ok);
    EXPECT_TRUE(nav->info().fromCache);
    EXPECT_EQ(answers(), built);

    // Another building: the cached mesh no longer fits the layout.
    NavBuildInput changed = smallTown();
    changed.addBox({5, 0, 28}, {12, 4, 35});
    ASSERT_TRUE(nav->buildOrLoad(changed, s, file).ok);
    EXPECT_FALSE(nav->info().fromCache);
    EXPECT_FALSE(nav->samplePosition({8, 0, 31}, 0.5f).has_value());
    // So do other agent settings.
    NavBuildSettings wider = s;
    wider.agentRadius = 1.0f;
    EXPECT_NE(navInputHash(changed, wider), navInputHash(changed, s));
    EXPECT_EQ(navInputHash(changed, s), nav->info().inputHash);

    // A quick build under the threshold is not baked.
    std::filesystem::remove(file);
    s.bakeThresholdMs = 1e9f;
    ASSERT_TRUE(nav->buildOrLoad(smallTown(), s, file).ok);
    EXPECT_FALSE(nav->info().savedToCache);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(NavCacheTest, DamagedOrForeignFilesAreRefusedAndTheMeshKept) {
    buildTown();
    ASSERT_TRUE(nav->save(file).ok);
    const std::uint64_t hash = nav->info().inputHash;
    std::vector<char> good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(good.size(), 200u);
    auto write = [&](const std::vector<char>& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back(
        {"truncated", std::vector<char>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
    {
        std::vector<char> flipped = good;
        flipped[flipped.size() - 40] ^= 0x5a;
        cases.push_back({"a flipped byte in a tile", flipped});
    }
    {
        std::vector<char> magic = good;
        magic[0] = 'X';
        cases.push_back({"not our magic", magic});
    }
    cases.push_back({"text", std::vector<char>(300, 'a')});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        const NavResult r = nav->load(file);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_TRUE(nav->hasMesh());
        EXPECT_FALSE(nav->info().fromCache);
    }
    write(good);
    EXPECT_FALSE(nav->load(file, hash + 1).ok);
    EXPECT_FALSE(nav->load((dir / "missing.navmesh").string()).ok);
    // Something that is not a regular file in the cache's place is refused without reading it:
    // a FIFO with no writer would block the load for good.
    const std::filesystem::path fifo = dir / "fifo.navmesh";
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(nav->load(fifo.string()).ok);
    EXPECT_FALSE(nav->load(dir.string()).ok) << "a directory";
    EXPECT_TRUE(nav->hasMesh());
    EXPECT_TRUE(nav->load(file, hash).ok);

    // buildOrLoad gets past a damaged cache by building, and bakes a good one over it.
    std::vector<char> bad = good;
    bad[bad.size() - 10] ^= 1;
    write(bad);
    NavBuildSettings s = smallSettings();
    s.bakeThresholdMs = 0.0f;
    nav->clear();
    ASSERT_TRUE(nav->buildOrLoad(smallTown(), s, file).ok);
    EXPECT_FALSE(nav->info().fromCache);
    EXPECT_TRUE(nav->info().savedToCache);
    EXPECT_TRUE(nav->load(file, hash).ok);
}

}  // namespace
