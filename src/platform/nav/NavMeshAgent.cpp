/*
 * Holds one agent's settings and path flags and forwards requests to the NavMeshSystem, which owns
 * the crowd. Enabling finds the system and registers the agent; a crowdIndex_ of 0 or more then
 * marks its place in the crowd. Setters store a value and, where the crowd uses it, push the
 * parameters again. Path calls update the flags here and ask the system to plan or stop, while the
 * velocity getters read straight from the crowd.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshInternal.h"
#include "platform/nav/NavMeshSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool finiteNonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// The system pointer, crowd index and path flags keep their defaults, so the copy does not share
// the original's place in the crowd. stopped_ counts as a setting: a copy of a stopped agent
// starts stopped.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Cloneable(o),
      speed_(o.speed_),
      angularSpeed_(o.angularSpeed_),
      acceleration_(o.acceleration_),
      stoppingDistance_(o.stoppingDistance_),
      radius_(o.radius_),
      height_(o.height_),
      areaMask_(o.areaMask_),
      updateRotation_(o.updateRotation_),
      avoidanceQuality_(o.avoidanceQuality_),
      stopped_(o.stopped_) {}

NavMeshAgent::~NavMeshAgent() {
    if (registered_ && system_) system_->unregisterAgent(*this);
}

NavMeshSystem* NavMeshAgent::findSystem() {
    // Only a successful lookup is cached; after a failure the next enable looks again, without a
    // second warning.
    if (system_) return system_;
    if (!Engine::exists()) return nullptr;
    system_ = Engine::current().system<NavMeshSystem>();
    if (!system_ && !missingSystemLogged_) {
        logWarning(strCat("navigation agent on '", gameObject()->name(),
                          "' does nothing: the engine has no NavMeshSystem"));
        missingSystemLogged_ = true;
    }
    return system_;
}

void NavMeshAgent::onEnabled() {
    if (NavMeshSystem* s = findSystem()) s->registerAgent(*this);
}

void NavMeshAgent::onDisabled() {
    if (system_) system_->unregisterAgent(*this);
    hasDestination_ = arrived_ = pathFound_ = pathFailed_ = partial_ = false;
    // A huge cap means no braking, so a slowdown near the old destination does not carry over to
    // the next enable.
    brakeCap_ = 1e30f;
}

void NavMeshAgent::onDestroyed() { onDisabled(); }

// ---- settings -----------------------------------------------------------------------------------

void NavMeshAgent::fillParams(dtCrowdAgentParams& p, int filter) const {
    // The floor keeps both ranges above zero for a tiny radius: 0.5 gives ranges of 6 and 15
    // metres, 0 gives 1.2 and 3.
    const float reach = std::max(radius_, 0.1f);
    // The lower limit wins: speed 3.5 with a cap of 1.2 gives 1.2, and with the idle cap of 1e30
    // it gives 3.5. Being stopped overrides both.
    const float speed = stopped_ ? 0.0f : std::min(speed_, brakeCap_);
    p.radius = radius_;
    p.height = height_;
    p.maxAcceleration = acceleration_;
    p.maxSpeed = speed;
    p.collisionQueryRange = reach * 12.0f;
    p.pathOptimizationRange = reach * 30.0f;
    p.separationWeight = 2.0f;
    // Avoidance samples velocities up to the top speed; a standing agent has nothing to sample.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    (speed > 0.0f ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    p.obstacleAvoidanceType = static_cast<unsigned char>(avoidanceQuality_);
    p.queryFilterType = static_cast<unsigned char>(filter);
    p.userData = const_cast<NavMeshAgent*>(this);
}

void NavMeshAgent::settingsChanged() {
    // Outside the crowd there are no parameters to update; the new value simply stays in its
    // field.
    if (system_ && crowdIndex_ >= 0) system_->pushParams(*this);
}

void NavMeshAgent::setSpeed(float v) {
    // A rejected value leaves the old setting in place, here and in the other checked setters.
    if (!DS_CHECK(finiteNonNegative(v), "agent speed must be a finite number >= 0")) return;
    speed_ = v;
    settingsChanged();
}

void NavMeshAgent::setAngularSpeed(float v) {
    if (!DS_CHECK(finiteNonNegative(v), "agent angular speed must be a finite number >= 0")) return;
    // Not pushed, since fillParams does not pass turn rate to the crowd; the same holds for the
    // stopping distance.
    angularSpeed_ = v;
}

void NavMeshAgent::setAcceleration(float v) {
    if (!DS_CHECK(finiteNonNegative(v), "agent acceleration must be a finite number >= 0")) return;
    acceleration_ = v;
    settingsChanged();
}

void NavMeshAgent::setStoppingDistance(float v) {
    if (!DS_CHECK(finiteNonNegative(v), "agent stopping distance must be a finite number >= 0")) return;
    stoppingDistance_ = v;
}

void NavMeshAgent::setRadius(float v) {
    if (!DS_CHECK(finiteNonNegative(v), "agent radius must be a finite number >= 0")) return;
    radius_ = v;
    settingsChanged();
}

void NavMeshAgent::setHeight(float v) {
    if (!DS_CHECK(std::isfinite(v) && v > 0.0f, "agent height must be a finite number > 0")) return;
    height_ = v;
    settingsChanged();
}

void NavMeshAgent::setAreaMask(std::uint32_t mask) {
    // Keeps the 16 valid area bits: 0xFFFFFFFF is stored as 0xFFFF.
    areaMask_ = mask & kNavAllAreas;
    settingsChanged();
}

void NavMeshAgent::setAvoidanceQuality(int q) {
    if (!DS_CHECK(q >= 0 && q <= 3, "agent avoidance quality must be 0 to 3")) return;
    avoidanceQuality_ = q;
    settingsChanged();
}

void NavMeshAgent::setStopped(bool s) {
    if (stopped_ == s) return;
    stopped_ = s;
    settingsChanged();
}

// ---- path -----------------------------------------------------------------------------------

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    // A refused request also cancels the previous one, so the agent does not walk on to an old
    // target after the caller got false.
    if (!system_ || crowdIndex_ < 0 || !finite(target)) {
        hasDestination_ = arrived_ = pathFound_ = pathFailed_ = partial_ = false;
        if (system_) system_->requestStop(*this);
        return false;
    }
    // Must be stored before the request, which receives only the agent and no target.
    destination_ = target;
    hasDestination_ = true;
    arrived_ = false;
    if (!system_->requestDestination(*this)) {
        hasDestination_ = pathFound_ = pathFailed_ = partial_ = false;
        system_->requestStop(*this);
        return false;
    }
    return true;
}

glm::vec3 NavMeshAgent::destination() const {
    return hasDestination_ ? destination_ : transform().position();
}

void NavMeshAgent::resetPath() {
    hasDestination_ = arrived_ = pathFound_ = pathFailed_ = partial_ = false;
    // Lift the brake before the push below, so the crowd is not left with the reduced top speed.
    brakeCap_ = 1e30f;
    settingsChanged();
    if (system_) system_->requestStop(*this);
}

bool NavMeshAgent::pathPending() const {
    // Pending is worked out by exclusion: a destination is set, but neither arrival, success nor
    // failure has been recorded.
    if (!hasDestination_ || arrived_ || pathFound_ || pathFailed_ || crowdIndex_ < 0 || !system_)
        return false;
    return system_->crowd_ != nullptr;
}

bool NavMeshAgent::hasPath() const { return hasDestination_ && pathFound_; }

bool NavMeshAgent::pathPartial() const { return hasPath() && partial_; }

float NavMeshAgent::remainingDistance() const {
    return system_ ? system_->remainingDistanceOf(*this) : 0.0f;
}

glm::vec3 NavMeshAgent::velocity() const {
    // The crowd may be absent and the index -1, so both are checked before getAgent is used.
    if (!system_ || !system_->crowd_ || crowdIndex_ < 0) return glm::vec3(0.0f);
    const float* v = system_->crowd_->getAgent(crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
    if (!system_ || !system_->crowd_ || crowdIndex_ < 0) return glm::vec3(0.0f);
    const float* v = system_->crowd_->getAgent(crowdIndex_)->dvel;
    return {v[0], v[1], v[2]};
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    if (!registered_ || !system_ || !system_->crowd_ || !finite(position)) return false;
    const int filter = system_->filterFor(areaMask_);
    dtPolyRef ref = 0;
    float on[3];
    // Looks for a mesh point before leaving the crowd, so a target off the mesh returns false with
    // the agent still in its place. The filter limits the search to areas in areaMask_.
    if (!navdetail::findOnMesh(*system_->query_, position, system_->crowdSettings_.placementHalfExtents,
                               system_->crowd_->getFilter(filter), ref, on))
        return false;
    system_->leaveCrowd(*this);
    if (!system_->joinCrowd(*this, position)) return false;
    // Rejoining starts without a target, so an unfinished destination is requested again; an agent
    // that had arrived is not sent back.
    if (hasDestination_ && !arrived_) system_->requestDestination(*this);
    return true;
}

}  // namespace engine
