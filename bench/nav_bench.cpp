// Navigation benchmarks.
//
// Side by side, in one run:
//   - a 100-agent crowd moved through NavMeshSystem/NavMeshAgent against bare DetourCrowd doing the
//     same work on the same mesh (same agent and avoidance parameters, same destinations, a new
//     destination for every agent every 10 s as the game's wanderers do; the bare side also does
//     the arrival, braking and headings our layer does, so both crowds move alike: the run prints
//     how far apart the two sides' agents end up), interleaved in rounds so that both see the
//     same machine load;
//   - the build and the load of the mesh of a city-like 366 m road grid with blocks.
// The Google Benchmark cases run first (filter them with --benchmark_filter); the summary lines
// come last, the ratio line very last:
//   navmesh build A ms, load B ms
//   crowd ratio R (ours A, bare B)        A and B in ms per crowd update
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kAgents = 100;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kRetargetFrames = 600;  // every agent gets a new destination every 10 s

// A 366 m city: seven roads each way (10 m wide, every 61 m), sidewalk blocks a kerb higher,
// four buildings per block around a cross of alleys, every fifth block a park with trees.
NavBuildInput cityGrid() {
    NavBuildInput in;
    constexpr float kPitch = 61.0f, kRoad = 10.0f, kCurb = 0.15f;
    constexpr int kBlocks = 6;
    const float extent = kPitch * kBlocks;  // 366
    for (int i = 0; i <= kBlocks; ++i) {
        const float c = static_cast<float>(i) * kPitch;
        in.addWalkableQuad({c - kRoad / 2, -kRoad / 2}, {c + kRoad / 2, extent + kRoad / 2}, 0.0f, NavArea::Road);
        in.addWalkableQuad({-kRoad / 2, c - kRoad / 2}, {extent + kRoad / 2, c + kRoad / 2}, 0.0f, NavArea::Road);
    }
    for (int bx = 0; bx < kBlocks; ++bx) {
        for (int bz = 0; bz < kBlocks; ++bz) {
            const float x0 = static_cast<float>(bx) * kPitch + kRoad / 2;
            const float z0 = static_cast<float>(bz) * kPitch + kRoad / 2;
            const float size = kPitch - kRoad;  // 51
            in.addWalkableQuad({x0, z0}, {x0 + size, z0 + size}, kCurb, NavArea::Walkable);
            if ((bx * kBlocks + bz) % 5 == 0) {
                for (int t = 0; t < 12; ++t) {
                    const float tx = x0 + 6.0f + static_cast<float>((t * 7) % 40);
                    const float tz = z0 + 6.0f + static_cast<float>((t * 13) % 40);
                    in.addBox({tx, kCurb, tz}, {tx + 0.8f, 6.0f, tz + 0.8f});
                }
                continue;
            }
            // Buildings 4 m in from the kerb, with a 5 m alley cross between them.
            const float inset = 4.0f, alley = 5.0f;
            const float b = (size - 2 * inset - alley) / 2;
            for (int q = 0; q < 4; ++q) {
                const float qx = x0 + inset + static_cast<float>(q & 1) * (b + alley);
                const float qz = z0 + inset + static_cast<float>(q >> 1) * (b + alley);
                const float h = 8.0f + static_cast<float>((bx * 3 + bz * 5 + q) % 5) * 4.0f;
                in.addBox({qx, kCurb, qz}, {qx + b, kCurb + h, qz + b});
            }
        }
    }
    return in;
}

std::string cacheFile() {
    return (std::filesystem::temp_directory_path() / "dinostomp-nav-bench" / "city.navmesh").string();
}

// Deterministic [0, 1) numbers for Detour's random point query (which takes a plain function).
unsigned gSeed = 12345u;
float frand() {
    gSeed = gSeed * 1664525u + 1013904223u;
    return static_cast<float>(gSeed >> 8) / 16777216.0f;
}

std::vector<glm::vec3> randomPoints(const dtNavMeshQuery& q, int n, unsigned seed) {
    gSeed = seed;
    dtQueryFilter filter;
    std::vector<glm::vec3> pts;
    while (static_cast<int>(pts.size()) < n) {
        dtPolyRef ref = 0;
        float p[3];
        if (dtStatusSucceed(q.findRandomPoint(&filter, frand, &ref, p))) pts.push_back({p[0], p[1], p[2]});
    }
    return pts;
}

// One engine with the city mesh (loaded from the bench's cache after the first build).
struct City {
    City() {
        setLogLevel(LogLevel::Warning);
        nav = &engine.addSystem<NavMeshSystem>();
        NavBuildSettings s;
        s.bakeThresholdMs = 0.0f;
        const NavResult r = nav->buildOrLoad(cityGrid(), s, cacheFile());
        if (!r) {
            std::fprintf(stderr, "city mesh failed: %s\n", r.reason.c_str());
            std::abort();
        }
        starts = randomPoints(*nav->detourQuery(), kAgents, 777u);
        goals = randomPoints(*nav->detourQuery(), 4096, 999u);
    }
    Engine engine;
    NavMeshSystem* nav = nullptr;
    std::vector<glm::vec3> starts, goals;
};

// Agent settings shared by both sides.
constexpr float kSpeed = 3.5f, kAccel = 8.0f, kRadius = 0.5f, kHeight = 2.0f;

// The crowd through our layer: agents on objects, moved by the system's update.
class OurCrowd {
public:
    explicit OurCrowd(City& c) : city_(c) {
        for (int i = 0; i < kAgents; ++i) {
            GameObject* o = GameObject::create("Walker");
            o->transform().setPosition(c.starts[static_cast<size_t>(i)]);
            auto* a = o->addComponent<NavMeshAgent>();
            a->setSpeed(kSpeed);
            a->setAcceleration(kAccel);
            a->setRadius(kRadius);
            a->setHeight(kHeight);
            a->setDestination(c.goals[static_cast<size_t>(i)]);
            agents_.push_back(a);
        }
        next_ = kAgents;
    }
    ~OurCrowd() {
        for (NavMeshAgent* a : agents_) a->gameObject()->setActive(false);
    }
    void frame() {
        // Like the game's wanderers: a few agents get a new destination each frame.
        for (int i = frame_ % kRetargetFrames; i < kAgents; i += kRetargetFrames)
            agents_[static_cast<size_t>(i)]->setDestination(city_.goals[next_++ % city_.goals.size()]);
        ++frame_;
        city_.nav->update(kDt);
    }

    std::vector<glm::vec3> positions() const {
        std::vector<glm::vec3> out;
        for (const NavMeshAgent* a : agents_) out.push_back(a->transform().position());
        return out;
    }

private:
    City& city_;
    std::vector<NavMeshAgent*> agents_;
    size_t next_ = 0;
    int frame_ = 0;
};

// The same crowd on bare DetourCrowd, doing for each agent what a game does with it (and what our
// layer does): the same parameters and destinations (snapped to the mesh), arrival (the target
// let go and the agent stopped where its path ends) and braking for it (a lower top speed when
// the end is near), and its position and heading (turning at most 120 degrees a second) copied
// out every frame.
class BareCrowd {
public:
    explicit BareCrowd(City& c) : city_(c), crowd_(dtAllocCrowd()) {
        crowd_->init(256, 2.5f, c.nav->detourNavMesh());
        static constexpr unsigned char kLevels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(i);
            p.velBias = 0.5f;
            p.adaptiveDivs = kLevels[i][0];
            p.adaptiveRings = kLevels[i][1];
            p.adaptiveDepth = kLevels[i][2];
            crowd_->setObstacleAvoidanceParams(i, &p);
        }
        crowd_->getEditableFilter(0)->setIncludeFlags(static_cast<unsigned short>(kNavAllAreas));
        crowd_->getEditableFilter(0)->setExcludeFlags(0);
        agents_.resize(kAgents);
        for (int i = 0; i < kAgents; ++i) {
            Agent& a = agents_[static_cast<size_t>(i)];
            const glm::vec3& start = c.starts[static_cast<size_t>(i)];
            dtPolyRef ref = 0;
            float on[3];
            if (!snap(start, ref, on)) std::abort();
            dtCrowdAgentParams ap = params(a);
            a.id = crowd_->addAgent(on, &ap);
            request(i, c.goals[static_cast<size_t>(i)]);
        }
        positions_.resize(kAgents);
        headings_.resize(kAgents, 0.0f);
        next_ = kAgents;
    }
    void frame() {
        for (int i = frame_ % kRetargetFrames; i < kAgents; i += kRetargetFrames)
            request(i, city_.goals[next_++ % city_.goals.size()]);
        ++frame_;
        crowd_->update(kDt, nullptr);
        for (int i = 0; i < kAgents; ++i) follow(i);
        benchmark::DoNotOptimize(positions_.data());
        benchmark::DoNotOptimize(headings_.data());
    }
    const std::vector<glm::vec3>& positions() const { return positions_; }

private:
    struct Agent {
        int id = -1;
        bool moving = false;  // has a destination and has not arrived
        float brakeCap = std::numeric_limits<float>::infinity();
    };
    static constexpr float kArriveDistance = 0.05f;

    dtCrowdAgentParams params(const Agent& a) const {
        dtCrowdAgentParams ap{};
        const float speed = std::min(kSpeed, a.brakeCap);
        ap.radius = kRadius;
        ap.height = kHeight;
        ap.maxAcceleration = kAccel;
        ap.maxSpeed = speed;
        ap.collisionQueryRange = kRadius * 12.0f;
        ap.pathOptimizationRange = kRadius * 30.0f;
        ap.separationWeight = 2.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         (speed > 0.0f ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
        ap.obstacleAvoidanceType = 3;
        ap.queryFilterType = 0;
        return ap;
    }
    bool snap(const glm::vec3& p, dtPolyRef& ref, float on[3]) const {
        const float ext[3] = {2, 4, 2};
        ref = 0;
        if (dtStatusFailed(city_.nav->detourQuery()->findNearestPoly(&p.x, ext, crowd_->getFilter(0), &ref, on)) || !ref)
            return false;
        return std::abs(on[0] - p.x) <= ext[0] && std::abs(on[1] - p.y) <= ext[1] && std::abs(on[2] - p.z) <= ext[2];
    }
    // A new top speed only when it differs by more than 1 % (or starts or stops capping).
    void setBrake(Agent& a, float cap) {
        const float was = std::min(kSpeed, a.brakeCap);
        a.brakeCap = cap;
        const float now = std::min(kSpeed, cap);
        if (std::abs(now - was) > 0.01f * std::max(was, 0.1f) || (now == kSpeed) != (was == kSpeed)) {
            const dtCrowdAgentParams ap = params(a);
            crowd_->updateAgentParameters(a.id, &ap);
        }
    }
    void request(int i, const glm::vec3& goal) {
        Agent& a = agents_[static_cast<size_t>(i)];
        dtPolyRef ref = 0;
        float p[3];
        if (!snap(goal, ref, p)) {
            a.moving = false;
            crowd_->resetMoveTarget(a.id);
            return;
        }
        a.moving = true;
        setBrake(a, std::numeric_limits<float>::infinity());
        crowd_->requestMoveTarget(a.id, ref, p);
    }
    void follow(int i) {
        Agent& a = agents_[static_cast<size_t>(i)];
        const dtCrowdAgent* ag = crowd_->getAgent(a.id);
        if (a.moving && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
            (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
            float remaining = 0.0f;
            const float* prev = ag->npos;
            for (int k = 0; k < ag->ncorners; ++k) {
                remaining += dtVdist(prev, &ag->cornerVerts[k * 3]);
                prev = &ag->cornerVerts[k * 3];
            }
            if (remaining <= kArriveDistance) {
                a.moving = false;
                crowd_->resetMoveTarget(a.id);
                dtCrowdAgent* e = crowd_->getEditableAgent(a.id);
                dtVset(e->vel, 0, 0, 0);
                dtVset(e->nvel, 0, 0, 0);
                dtVset(e->dvel, 0, 0, 0);
                setBrake(a, std::numeric_limits<float>::infinity());
            } else {
                setBrake(a, std::sqrt(2.0f * kAccel * remaining));
            }
        }
        positions_[static_cast<size_t>(i)] = {ag->npos[0], ag->npos[1], ag->npos[2]};
        const float vx = ag->vel[0], vz = ag->vel[2];
        if (vx * vx + vz * vz > 0.01f) {
            float& yaw = headings_[static_cast<size_t>(i)];
            const float diff = std::remainder(std::atan2(vx, vz) - yaw, 2.0f * glm::pi<float>());
            const float maxStep = glm::radians(120.0f) * kDt;
            yaw += std::clamp(diff, -maxStep, maxStep);
        }
    }
    struct Free {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };
    City& city_;
    std::unique_ptr<dtCrowd, Free> crowd_;
    std::vector<Agent> agents_;
    std::vector<glm::vec3> positions_;
    std::vector<float> headings_;
    size_t next_ = 0;
    int frame_ = 0;
};

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// ---- Google Benchmark cases -----------------------------------------------------------------

void BM_NavCrowdOurs(benchmark::State& state) {
    City city;
    OurCrowd crowd(city);
    for (int i = 0; i < 120; ++i) crowd.frame();  // past the first path planning
    for (auto _ : state) crowd.frame();
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_NavCrowdOurs)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_NavCrowdBare(benchmark::State& state) {
    City city;
    BareCrowd crowd(city);
    for (int i = 0; i < 120; ++i) crowd.frame();
    for (auto _ : state) crowd.frame();
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_NavCrowdBare)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_NavMeshBuildCity(benchmark::State& state) {
    setLogLevel(LogLevel::Warning);
    Engine e;
    auto& nav = e.addSystem<NavMeshSystem>();
    const NavBuildInput in = cityGrid();
    for (auto _ : state) benchmark::DoNotOptimize(nav.build(in).ok);
}
BENCHMARK(BM_NavMeshBuildCity)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NavMeshLoadCity(benchmark::State& state) {
    City city;  // makes sure the cache file exists
    for (auto _ : state) benchmark::DoNotOptimize(city.nav->load(cacheFile()).ok);
}
BENCHMARK(BM_NavMeshLoadCity)->Unit(benchmark::kMillisecond);

// ---- side by side -----------------------------------------------------------------------------

void buildAndLoadSummary() {
    setLogLevel(LogLevel::Warning);
    Engine e;
    auto& nav = e.addSystem<NavMeshSystem>();
    const NavBuildInput in = cityGrid();
    std::vector<double> builds, loads;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!nav.build(in)) std::abort();
        builds.push_back(msSince(t0));
    }
    const std::string file = cacheFile();
    if (!nav.save(file)) std::abort();
    for (int i = 0; i < 10; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!nav.load(file)) std::abort();
        loads.push_back(msSince(t0));
    }
    std::sort(builds.begin(), builds.end());
    std::sort(loads.begin(), loads.end());
    std::printf("city mesh: %d tiles, %d polygons, %zu triangles + %zu boxes in\n", nav.info().tiles,
                nav.info().polygons, static_cast<size_t>(in.triangleCount()), in.solids.size());
    std::printf("navmesh build %.1f ms, load %.2f ms\n", builds[builds.size() / 2], loads[loads.size() / 2]);
}

void crowdRatio() {
    City city;
    OurCrowd ours(city);
    BareCrowd bare(city);
    for (int i = 0; i < 120; ++i) {
        ours.frame();
        bare.frame();
    }
    constexpr int kRounds = 30, kFramesPerRound = 60;
    double oursMs = 0, bareMs = 0;
    for (int r = 0; r < kRounds; ++r) {
        // Alternate which side goes first, so neither always runs on a warm cache.
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (r % 2 == 0);
            const auto t0 = std::chrono::steady_clock::now();
            for (int f = 0; f < kFramesPerRound; ++f) oursNow ? ours.frame() : bare.frame();
            (oursNow ? oursMs : bareMs) += msSince(t0);
        }
    }
    const double frames = kRounds * kFramesPerRound;
    // Both sides did the same: their agents stand in the same places.
    const std::vector<glm::vec3> a = ours.positions(), b = bare.positions();
    float apart = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) apart = std::max(apart, glm::distance(a[i], b[i]));
    std::printf("crowd: %d agents; ours through NavMeshAgent and NavMeshSystem, bare on DetourCrowd with the same "
                "destinations, arrival, braking and headings; after %d frames the agents of the two sides are at "
                "most %.3f m apart\n",
                kAgents, kRounds * kFramesPerRound + 120, static_cast<double>(apart));
    std::printf("crowd ratio %.3f (ours %.4f, bare %.4f)\n", oursMs / bareMs, oursMs / frames, bareMs / frames);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    buildAndLoadSummary();
    crowdRatio();
    return 0;
}
