/*
 * Holds one Detour mesh with a query and a crowd over it, answers position, area and path-length
 * questions, and moves the registered agents. A new mesh goes in through adoptMesh(), which takes
 * the agents out of the old crowd and joins them to the new one. Each update() first takes in
 * objects moved from elsewhere, then steps the crowd, then writes positions and facings back to
 * the transforms. Transform versions saved after each write tell the system's own changes from
 * those of others. The crowd refers to the mesh, so it has to be dropped first.
 */
#include "platform/nav/NavMeshSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshInternal.h"

namespace engine {

namespace {

// Bounds how many nodes one path search may open. A search that runs out ends with a partial path,
// which pathLength() recognises by its last polygon.
constexpr int kQueryNodes = 4096;
constexpr int kMaxCrowdCapacity = 8192;
// Remaining distance at which an agent with stopping distance 0 counts as arrived, metres.
constexpr float kArriveDistance = 0.05f;
// Slower than this (m/s) an agent keeps its heading.
constexpr float kTurnMinSpeed = 0.1f;

// The turn about +y that takes +z to `facing` (a unit (x, z) direction), without trigonometry:
// the half-way direction between +z and `facing` is (sin, cos) of half the yaw.
glm::quat yawRotation(const glm::vec2& facing) {
    // For `facing` (1, 0), h is (0.707, 0.707), so w = y = 0.707: a quarter turn from +z to +x.
    // The formula relies on `facing` having unit length.
    if (facing.y > -0.5f) {
        const glm::vec2 h = glm::normalize(glm::vec2(facing.x, 1.0f + facing.y));
        return glm::quat(h.y, 0.0f, h.x, 0.0f);
    }
    // Nearly backwards, where that half-way direction vanishes.
    const float s = std::sqrt(0.5f * (1.0f - facing.y)) * (facing.x >= 0.0f ? 1.0f : -1.0f);
    // s is the sine of half the yaw and at least 0.866 in size here, so dividing by it is
    // harmless. Straight back, (0, -1), gives s = 1 and w = 0, a half turn.
    return glm::normalize(glm::quat(facing.x / (2.0f * s), 0.0f, s, 0.0f));
}

const float* v3(const glm::vec3& v) {
    return &v.x;
}
glm::vec3 toVec(const float* f) {
    return {f[0], f[1], f[2]};
}

// Parameters of DetourCrowd's avoidance levels 0 (cheapest) to 3 (best).
void setAvoidanceLevels(dtCrowd& crowd) {
    static constexpr unsigned char kLevels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *crowd.getObstacleAvoidanceParams(i);
        p.velBias = 0.5f;
        p.adaptiveDivs = kLevels[i][0];
        p.adaptiveRings = kLevels[i][1];
        p.adaptiveDepth = kLevels[i][2];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

// Length of the polyline start → corners (the crowd's look-ahead of the path).
float cornerPathLength(const dtCrowdAgent& ag) {
    // From (0, 0, 0) over corners (3, 0, 0) and (3, 0, 4) this is 3 + 4 = 7. The crowd keeps only
    // the next few corners, so it is the whole remaining path only when endInCorners() holds.
    float len = 0.0f;
    const float* prev = ag.npos;
    for (int i = 0; i < ag.ncorners; ++i) {
        len += dtVdist(prev, &ag.cornerVerts[i * 3]);
        prev = &ag.cornerVerts[i * 3];
    }
    return len;
}

bool endInCorners(const dtCrowdAgent& ag) {
    return ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
}

}  // namespace

bool navdetail::findOnMesh(const dtNavMeshQuery& q, const glm::vec3& p, const glm::vec3& halfExtents,
                           const dtQueryFilter* filter, dtPolyRef& ref, float out[3]) {
    // Detour may report success and still find no polygon, so `ref` is cleared first and tested
    // along with the status.
    ref = 0;
    if (dtStatusFailed(q.findNearestPoly(v3(p), v3(halfExtents), filter, &ref, out)) || ref == 0)
        return false;
    // Checked axis by axis: with half extents (1, 2, 1), a nearest point 1.5 away in x is refused
    // although its polygon's bounds touch the box.
    const glm::vec3 off = glm::abs(toVec(out) - p);
    if (glm::any(glm::greaterThan(off, halfExtents))) {
        ref = 0;
        return false;
    }
    return true;
}

void NavMeshSystem::MeshDeleter::operator()(dtNavMesh* m) const {
    dtFreeNavMesh(m);
}
void NavMeshSystem::QueryDeleter::operator()(dtNavMeshQuery* q) const {
    dtFreeNavMeshQuery(q);
}
void NavMeshSystem::CrowdDeleter::operator()(dtCrowd* c) const {
    dtFreeCrowd(c);
}

NavMeshSystem::NavMeshSystem(NavCrowdSettings crowd) : crowdSettings_(crowd) {
    crowdSettings_.maxAgents = std::clamp(crowdSettings_.maxAgents, 1, kMaxCrowdCapacity);
    if (!(crowdSettings_.maxAgentRadius > 0.0f)) crowdSettings_.maxAgentRadius = 2.5f;
}

NavMeshSystem::~NavMeshSystem() {
    // Normally every agent is gone before the system; make any left behind forget it.
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->registered_ = false;
        a->system_ = nullptr;
    }
    agents_.clear();
}

// ---- the mesh -------------------------------------------------------------------------------

NavResult NavMeshSystem::build(const NavBuildInput& input, const NavBuildSettings& settings) {
    const auto t0 = std::chrono::steady_clock::now();
    NavMeshInfo info;
    std::string why;
    dtNavMesh* mesh = navdetail::buildDetourMesh(input, settings, info, why);
    if (!mesh) {
        logError(strCat("navigation mesh not built: ", why));
        return NavResult::failure(why);
    }
    info.inputHash = navInputHash(input, settings);
    info.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    adoptMesh(mesh, info);
    return NavResult::success();
}

// Takes ownership of `mesh` at once, so it is freed on the early return too. The query is made
// before anything is replaced; if that fails, the old mesh, crowd and agents stay as they were.
void NavMeshSystem::adoptMesh(dtNavMesh* mesh, const NavMeshInfo& info) {
    std::unique_ptr<dtNavMesh, MeshDeleter> fresh(mesh);
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(fresh.get(), kQueryNodes))) {
        logError("navigation mesh not used: Detour could not make a query for it");
        return;
    }
    // The order matters: agents leave the old crowd while it still exists, and the old crowd and
    // query go before the mesh they point to.
    detachAll();
    crowd_.reset();
    query_ = std::move(query);
    mesh_ = std::move(fresh);
    info_ = info;
    // Keeps a capacity reached by growing, so a new mesh does not make the crowd grow all over
    // again.
    if (!makeCrowd(std::max(crowdSettings_.maxAgents, crowdCapacity_))) {
        logError("navigation crowd could not be made; agents will not move");
        return;
    }
    attachAll();
}

void NavMeshSystem::clear() {
    detachAll();
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    info_ = {};
}

bool NavMeshSystem::hasMesh() const {
    return mesh_ != nullptr;
}

// ---- queries ----------------------------------------------------------------------------------

std::optional<glm::vec3> NavMeshSystem::samplePosition(const glm::vec3& point, float maxDistance,
                                                       std::uint32_t areaMask) const {
    // The negated comparison refuses NaN as well as negative distances. A mask with none of the
    // known areas could not match a polygon.
    if (!query_ || !(maxDistance >= 0.0f) || (areaMask & kNavAllAreas) == 0) return std::nullopt;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return std::nullopt;
    // No wider than the mesh itself: Detour walks every tile slot the box covers.
    const glm::vec3 size = info_.boundsMax - info_.boundsMin;
    const float reach = std::min(maxDistance, glm::length(size) + 1.0f);
    const float ext[3] = {reach, reach, reach};
    dtQueryFilter filter;
    // The build gave each polygon the flag 1 << area, so the area mask works directly as the
    // include flags.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & kNavAllAreas));
    filter.setExcludeFlags(0);
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(v3(point), ext, &filter, &ref, nearest)) || ref == 0)
        return std::nullopt;
    const glm::vec3 p = toVec(nearest);
    // The search used a box, whose corners lie beyond maxDistance. With a limit of 1, a point off
    // by (0.9, 0, 0.9) is inside the box but 1.27 away, and is refused.
    if (glm::distance(p, point) > maxDistance) return std::nullopt;
    return p;
}

std::optional<NavArea> NavMeshSystem::areaAt(const glm::vec3& point) const {
    if (!query_) return std::nullopt;
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    if (!navdetail::findOnMesh(*query_, point, crowdSettings_.placementHalfExtents, &filter, ref, nearest))
        return std::nullopt;
    unsigned char area = 0;
    if (dtStatusFailed(mesh_->getPolyArea(ref, &area))) return std::nullopt;
    return static_cast<NavArea>(area);
}

std::optional<float> NavMeshSystem::pathLength(const glm::vec3& from, const glm::vec3& to,
                                               std::uint32_t areaMask) const {
    if (!query_) return std::nullopt;
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & kNavAllAreas));
    const glm::vec3& ext = crowdSettings_.placementHalfExtents;
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    if (!navdetail::findOnMesh(*query_, from, ext, &filter, a, pa) ||
        !navdetail::findOnMesh(*query_, to, ext, &filter, b, pb))
        return std::nullopt;
    constexpr int kMaxPolys = 1024;
    std::vector<dtPolyRef> polys(kMaxPolys);
    int n = 0;
    const dtStatus st = query_->findPath(a, b, pa, pb, &filter, polys.data(), &n, kMaxPolys);
    // When the goal cannot be reached, Detour still succeeds with a path to the nearest polygon it
    // found, so the last polygon must be the goal's. A path longer than the buffer is cut off and
    // fails the same test.
    if (dtStatusFailed(st) || n == 0 || polys[static_cast<size_t>(n - 1)] != b) return std::nullopt;
    std::vector<float> pts(kMaxPolys * 3);
    int np = 0;
    if (dtStatusFailed(
            query_->findStraightPath(pa, pb, polys.data(), n, pts.data(), nullptr, nullptr, &np, kMaxPolys)))
        return std::nullopt;
    float len = 0.0f;
    for (int i = 1; i < np; ++i)
        len += dtVdist(&pts[static_cast<size_t>(i - 1) * 3], &pts[static_cast<size_t>(i) * 3]);
    return len;
}

std::optional<glm::vec3> NavMesh::samplePosition(const glm::vec3& point, float maxDistance,
                                                 std::uint32_t areaMask) {
    if (!Engine::exists()) return std::nullopt;
    const NavMeshSystem* nav = Engine::current().system<NavMeshSystem>();
    if (!nav) {
        static bool logged = false;
        if (!logged) logWarning("NavMesh::samplePosition: the engine has no NavMeshSystem");
        logged = true;
        return std::nullopt;
    }
    return nav->samplePosition(point, maxDistance, areaMask);
}

// ---- crowd ------------------------------------------------------------------------------------

bool NavMeshSystem::makeCrowd(int capacity) {
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, crowdSettings_.maxAgentRadius, mesh_.get())) return false;
    setAvoidanceLevels(*crowd);
    // Filters are filled in the order of filterMasks_, so an index given out by filterFor() means
    // the same mask in the new crowd.
    for (size_t i = 0; i < filterMasks_.size(); ++i) {
        dtQueryFilter* f = crowd->getEditableFilter(static_cast<int>(i));
        f->setIncludeFlags(static_cast<unsigned short>(filterMasks_[i] & kNavAllAreas));
        f->setExcludeFlags(0);
    }
    crowd_ = std::move(crowd);
    crowdCapacity_ = capacity;
    byCrowdIndex_.assign(static_cast<size_t>(capacity), nullptr);
    return true;
}

// Detour's crowd has a fixed size, so growing means replacing it: 5000 places become min(10000,
// 8192) = 8192. The agents rejoin and ask for their destinations again. If the new crowd cannot be
// made, there is none and update() does nothing.
bool NavMeshSystem::growCrowd() {
    if (crowdCapacity_ >= kMaxCrowdCapacity) return false;
    const int capacity = std::min(crowdCapacity_ * 2, kMaxCrowdCapacity);
    logInfo(strCat("navigation crowd grows to ", capacity, " agents"));
    detachAll();
    crowd_.reset();
    if (!makeCrowd(capacity)) return false;
    attachAll();
    return true;
}

// Gives equal masks the same filter: masks 1, 5, 1 yield indices 0, 1, 0. Without a crowd the mask
// is only noted, and makeCrowd() applies it later. Entries must keep their position, as agents in
// the crowd refer to them by index.
int NavMeshSystem::filterFor(std::uint32_t areaMask) {
    areaMask &= kNavAllAreas;
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == areaMask) return static_cast<int>(i);
    if (static_cast<int>(filterMasks_.size()) >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        logWarning(strCat("navigation: more than ", DT_CROWD_MAX_QUERY_FILTER_TYPE,
                          " different area masks; mask ", areaMask, " shares the first one"));
        return 0;
    }
    filterMasks_.push_back(areaMask);
    const int i = static_cast<int>(filterMasks_.size()) - 1;
    if (crowd_) {
        dtQueryFilter* f = crowd_->getEditableFilter(i);
        f->setIncludeFlags(static_cast<unsigned short>(areaMask));
        f->setExcludeFlags(0);
    }
    return i;
}

void NavMeshSystem::detachAll() {
    for (NavMeshAgent* a : agents_) {
        if (crowd_ && a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
        a->crowdIndex_ = -1;
        a->joinTriedVersion_ = 0;
    }
    std::fill(byCrowdIndex_.begin(), byCrowdIndex_.end(), nullptr);
}

void NavMeshSystem::attachAll() {
    // Copy: joining may grow the crowd, which detaches and attaches again.
    const std::vector<NavMeshAgent*> agents = agents_;
    for (NavMeshAgent* a : agents) {
        if (a->crowdIndex_ >= 0 || !a->registered_) continue;
        // A new crowd knows nothing of earlier targets, so agents still on their way have theirs
        // requested again.
        if (joinCrowd(*a, a->transform().position()) && a->hasDestination_ && !a->arrived_)
            requestDestination(*a);
    }
}

void NavMeshSystem::registerAgent(NavMeshAgent& a) {
    if (a.registered_) return;
    a.registered_ = true;
    // Listed before joining, because a join that has to grow the crowd places its agents from this
    // list.
    agents_.push_back(&a);
    joinCrowd(a, a.transform().position());
}

void NavMeshSystem::unregisterAgent(NavMeshAgent& a) {
    if (!a.registered_) return;
    leaveCrowd(a);
    a.registered_ = false;
    std::erase(agents_, &a);
}

bool NavMeshSystem::joinCrowd(NavMeshAgent& a, const glm::vec3& at) {
    if (!crowd_ || a.crowdIndex_ >= 0) return a.crowdIndex_ >= 0;
    // Noted before the attempt, so that after a failure update() waits for the object to change
    // instead of searching the mesh each frame.
    a.joinTriedVersion_ = a.transform().version();
    const int filter = filterFor(a.areaMask_);
    dtPolyRef ref = 0;
    float pos[3];
    if (!navdetail::findOnMesh(*query_, at, crowdSettings_.placementHalfExtents, crowd_->getFilter(filter),
                               ref, pos)) {
        if (!a.offMeshLogged_)
            logWarning(strCat("navigation agent on '", a.gameObject()->name(), "' at (", at.x, ", ", at.y,
                              ", ", at.z, ") is too far from the mesh to be placed"));
        a.offMeshLogged_ = true;
        return false;
    }
    dtCrowdAgentParams params{};
    a.fillParams(params, filter);
    const int idx = crowd_->addAgent(pos, &params);
    if (idx < 0) {
        // Full: grow (which places every registered agent, this one too) or give up.
        if (crowd_->getAgentCount() <= activeAgentCount() && growCrowd()) return a.crowdIndex_ >= 0;
        logError("navigation crowd is full; an agent stays off the mesh");
        return false;
    }
    a.crowdIndex_ = idx;
    a.offMeshLogged_ = false;
    byCrowdIndex_[static_cast<size_t>(idx)] = &a;
    // Moves the object onto the mesh. The version is read after that write, so update() does not
    // take the system's own move for one made elsewhere.
    a.transform().setPosition(toVec(pos));
    a.writtenPosition_ = toVec(pos);
    a.writtenVersion_ = a.transform().version();
    return true;
}

void NavMeshSystem::leaveCrowd(NavMeshAgent& a) {
    if (crowd_ && a.crowdIndex_ >= 0) {
        crowd_->removeAgent(a.crowdIndex_);
        byCrowdIndex_[static_cast<size_t>(a.crowdIndex_)] = nullptr;
    }
    a.crowdIndex_ = -1;
}

void NavMeshSystem::pushParams(NavMeshAgent& a) {
    if (!crowd_ || a.crowdIndex_ < 0) return;
    dtCrowdAgentParams params{};
    a.fillParams(params, filterFor(a.areaMask_));
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    // Compared before the update below, which overwrites the crowd's copy of the parameters.
    const bool filterChanged = ag->params.queryFilterType != params.queryFilterType;
    crowd_->updateAgentParameters(a.crowdIndex_, &params);
    // A new area mask needs a new path.
    if (filterChanged && a.hasDestination_ && !a.arrived_) requestDestination(a);
}

// Moves the destination onto the mesh and forgets the outcome of the last path. When no mesh is
// near it returns false with the agent unchanged. The crowd plans during its later updates, so
// true means the request was taken, not that a path exists; syncAgent() notes the outcome.
bool NavMeshSystem::requestDestination(NavMeshAgent& a) {
    if (!crowd_ || a.crowdIndex_ < 0) return false;
    const int filter = filterFor(a.areaMask_);
    dtPolyRef ref = 0;
    float pos[3];
    if (!navdetail::findOnMesh(*query_, a.destination_, crowdSettings_.placementHalfExtents,
                               crowd_->getFilter(filter), ref, pos))
        return false;
    a.destination_ = toVec(pos);
    a.pathFound_ = false;
    a.pathFailed_ = false;
    a.partial_ = false;
    setBrake(a, std::numeric_limits<float>::infinity());
    return crowd_->requestMoveTarget(a.crowdIndex_, ref, pos);
}

void NavMeshSystem::requestStop(NavMeshAgent& a) {
    if (crowd_ && a.crowdIndex_ >= 0) crowd_->resetMoveTarget(a.crowdIndex_);
}

int NavMeshSystem::activeAgentCount() const {
    int n = 0;
    for (const NavMeshAgent* a : agents_) n += a->crowdIndex_ >= 0 ? 1 : 0;
    return n;
}

float NavMeshSystem::remainingDistanceOf(const NavMeshAgent& a) const {
    if (!a.hasDestination_) return 0.0f;
    if (a.pathFailed_) return std::numeric_limits<float>::infinity();
    if (!crowd_ || a.crowdIndex_ < 0) return 0.0f;
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    const glm::vec3 pos = toVec(ag->npos);
    // Pending, or arrived (the crowd has let go of the path): as the crow flies. While the crowd
    // replans, the corridor still holds the path being followed.
    if (a.arrived_ || !a.pathFound_ || ag->corridor.getPathCount() == 0)
        return glm::distance(pos, a.destination_);
    if (endInCorners(*ag)) return cornerPathLength(*ag);
    // The end lies beyond the crowd's look-ahead: walk the whole corridor.
    constexpr int kMaxPoints = 256;
    float pts[kMaxPoints * 3];
    int np = 0;
    const float* target = ag->corridor.getTarget();
    if (dtStatusFailed(query_->findStraightPath(ag->npos, target, ag->corridor.getPath(),
                                                ag->corridor.getPathCount(), pts, nullptr, nullptr, &np,
                                                kMaxPoints)) ||
        np == 0)
        return glm::distance(pos, a.destination_);
    float len = dtVdist(ag->npos, pts);
    for (int i = 1; i < np; ++i) len += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
    // A full buffer may have cut the path short, so the rest is added as a straight line. If the
    // last point is the target already, this adds 0.
    if (np == kMaxPoints) len += dtVdist(&pts[(np - 1) * 3], target);
    return len;
}

void NavMeshSystem::update(float dt) {
    if (!crowd_ || !(dt > 0.0f)) return;
    // Objects moved from elsewhere since the last write: take the agent there. Agents that could not
    // be placed try again once their object moves.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        const Transform& t = a.transform();
        if (a.crowdIndex_ < 0) {
            if (t.version() != a.joinTriedVersion_ && joinCrowd(a, t.position()) && a.hasDestination_ &&
                !a.arrived_)
                requestDestination(a);
            continue;
        }
        if (t.version() == a.writtenVersion_) continue;
        const glm::vec3 p = t.position();
        // Turning or scaling an object also changes its version. Without a real move, over 1 mm,
        // only the version is taken over and the agent keeps its place in the crowd.
        if (glm::distance(p, a.writtenPosition_) <= 1e-3f) {
            a.writtenVersion_ = t.version();
        } else if (!a.warp(p)) {
            // Put off the mesh: leave the object where it was put, keep the destination.
            leaveCrowd(a);
            // Stops the next update() from trying the same bad spot again; a further change of the
            // object allows a new try.
            a.joinTriedVersion_ = t.version();
        }
    }

    // Runs after outside moves are taken in, so the step starts from where the objects really are,
    // and before syncAgent(), which reads its results.
    crowd_->update(dt, nullptr);

    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) syncAgent(*a, dt);
}

void NavMeshSystem::setBrake(NavMeshAgent& a, float cap) {
    // The effective speed is the smaller of the agent's own and the cap, so an infinite cap means
    // no brake. At speed 4, a cap of 6 changes nothing, while going from there to 3.97 is pushed
    // although it is under 1%, because braking has begun.
    const float was = std::min(a.speed_, a.brakeCap_);
    a.brakeCap_ = cap;
    const float now = std::min(a.speed_, cap);
    if (std::abs(now - was) > 0.01f * std::max(was, 0.1f) || (now == a.speed_) != (was == a.speed_))
        pushParams(a);
}

void NavMeshSystem::syncAgent(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    if (a.hasDestination_ && !a.arrived_) {
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            a.pathFound_ = true;
            a.partial_ = ag->partial;
            if (!a.stopped_ && endInCorners(*ag)) {
                // Arrive within the stopping distance, braking for a point just inside it.
                const float remaining = cornerPathLength(*ag);
                // A stopping distance of 2 gives arrival at 2 but braking toward 1.95, so the
                // agent still has some speed as it crosses the line and does not creep up to it.
                // With 0 the values are 0.05 and 0.
                const float arriveAt = std::max(a.stoppingDistance_, kArriveDistance);
                const float brakeFor = std::max(a.stoppingDistance_ - kArriveDistance, 0.0f);
                if (remaining <= arriveAt) {
                    a.arrived_ = true;
                    // Dropping the target alone would let the agent coast while it slows down, so
                    // its velocities are cleared too.
                    crowd_->resetMoveTarget(a.crowdIndex_);
                    dtCrowdAgent* e = crowd_->getEditableAgent(a.crowdIndex_);
                    dtVset(e->vel, 0, 0, 0);
                    dtVset(e->nvel, 0, 0, 0);
                    dtVset(e->dvel, 0, 0, 0);
                    setBrake(a, std::numeric_limits<float>::infinity());
                } else {
                    // The highest speed from which the agent can still stop in the distance left,
                    // v = sqrt(2ad). With acceleration 8, stopping distance 2 and 2.95 m
                    // remaining, d is 1 and the cap is 4 m/s.
                    setBrake(a, std::sqrt(2.0f * a.acceleration_ * std::max(remaining - brakeFor, 0.0f)));
                }
            }
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            a.pathFound_ = false;
            a.pathFailed_ = true;
        }
    }
    Transform& t = a.transform();
    const glm::vec3 pos = toVec(ag->npos);
    bool turned = false;
    glm::quat rotation;
    // The facing is the (x, z) of the world forward direction, yaw = atan2(x, z); the one last
    // written holds while nothing else changed the transform.
    const bool facingKnown = a.updateRotation_ && t.version() == a.facingVersion_;
    if (a.updateRotation_) {
        const glm::vec2 v(ag->vel[0], ag->vel[2]);
        const float speed2 = glm::dot(v, v);
        if (speed2 > kTurnMinSpeed * kTurnMinSpeed) {
            glm::vec2 f = a.facing_;
            if (!facingKnown) {
                // Something else changed the transform, so the heading is read from it. A forward
                // that points straight up or down has none, and +z is used.
                const glm::vec3 fw = t.forward();
                const float len = std::sqrt(fw.x * fw.x + fw.z * fw.z);
                f = len > 1e-6f ? glm::vec2(fw.x, fw.z) / len : glm::vec2(0.0f, 1.0f);
            }
            // Toward the velocity, by at most the turn rate times dt.
            const glm::vec2 w = v / std::sqrt(speed2);
            const Turn& step = turnStep(glm::radians(a.angularSpeed_) * dt);
            glm::vec2 facing = w;
            if (glm::dot(f, w) < step.cos) {
                // The sign picks the shorter way round; for exact opposites it is positive. From f
                // = (0, 1) toward w = (1, 0) with a 30-degree step, sin is 0.5 and the result is
                // (0.5, 0.866). Normalising keeps rounding errors from adding up over many frames.
                const float sin = (w.x * f.y - w.y * f.x) >= 0.0f ? step.sin : -step.sin;
                facing = glm::normalize(glm::vec2(f.x * step.cos + f.y * sin, f.y * step.cos - f.x * sin));
            }
            a.facing_ = facing;
            rotation = yawRotation(facing);
            turned = true;
        }
    }
    // One change of the transform (its children follow once).
    if (turned) {
        t.setPositionAndRotation(pos, rotation);
    } else {
        t.setPosition(pos);
    }
    a.writtenPosition_ = pos;
    a.writtenVersion_ = t.version();
    // If the agent did not turn and its facing was not known, the version stays behind on purpose,
    // so that the next turn reads the heading from the transform again.
    if (turned || facingKnown) a.facingVersion_ = a.writtenVersion_;
}

const NavMeshSystem::Turn& NavMeshSystem::turnStep(float radians) {
    // Agents share a few turn rates and every one turns by the same frame time.
    if (radians != turn_.radians) {
        turn_.radians = radians;
        // For half a turn or more, -2 lies below the dot product of two unit vectors, so the limit
        // in syncAgent() does not apply and the agent faces its velocity at once.
        turn_.cos = radians >= glm::pi<float>() ? -2.0f : std::cos(radians);
        turn_.sin = std::sin(std::min(radians, glm::pi<float>()));
    }
    return turn_;
}

}  // namespace engine
