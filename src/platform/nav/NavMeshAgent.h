#pragma once
// A navigation-mesh agent: moves its object over the mesh of the NavMeshSystem toward a
// destination, steering around the other agents of the shared crowd.
//
// While enabled (and its object active) the agent is in the crowd: each frame the system moves it
// and writes the object's world position (on the mesh) and, with updateRotation, turns the object's
// yaw toward its velocity at angularSpeed (the world rotation becomes that yaw alone: keep model
// tilts on a child). The object sits on the mesh surface, which lies within one cellHeight of the
// walkable geometry. Moving the object's transform from elsewhere while the agent is enabled warps
// the agent there (or, off the mesh, takes it out of the crowd until its object is moved back). A disabled
// agent leaves the crowd and keeps its settings but not its path; its object may then be moved freely (by
// physics, say). Enabling it again places it on the mesh where the object stands.
//
// Without a NavMeshSystem the agent logs once and does nothing; before the system has a mesh it
// waits (setDestination returns false) and joins when the mesh comes.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/nav/NavBuildInput.h"

struct dtCrowdAgentParams;

namespace engine {

class NavMeshSystem;

class NavMeshAgent : public Cloneable<NavMeshAgent, Component> {
  public:
    NavMeshAgent() = default;
    // Copies the settings only; the copy joins the crowd on its own, with no destination.
    NavMeshAgent(const NavMeshAgent& o);
    NavMeshAgent& operator=(const NavMeshAgent&) = delete;
    ~NavMeshAgent() override;

    // ---- settings (take effect at once) ----------------------------------------------------
    float speed() const { return speed_; }  // top speed, metres per second (default 3.5)
    void setSpeed(float metresPerSecond);
    float angularSpeed() const { return angularSpeed_; }  // yaw turn rate, degrees per second (120)
    void setAngularSpeed(float degreesPerSecond);
    float acceleration() const { return acceleration_; }  // metres per second squared (8)
    void setAcceleration(float metresPerSecond2);
    // The agent stops once its remaining distance is at most this (metres, default 0).
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float metres);
    float radius() const { return radius_; }  // metres (0.5), for avoidance
    void setRadius(float metres);
    float height() const { return height_; }  // metres (2)
    void setHeight(float metres);
    // Areas the agent may walk (bit 1 << area, see NavArea); default every area.
    std::uint32_t areaMask() const { return areaMask_; }
    void setAreaMask(std::uint32_t mask);
    // Whether the agent turns its object toward its velocity (default true).
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool on) { updateRotation_ = on; }
    // 0 to 3: how carefully it avoids other agents (3 is best and dearest; default 3).
    int avoidanceQuality() const { return avoidanceQuality_; }
    void setAvoidanceQuality(int quality);

    // ---- path ------------------------------------------------------------------------------
    // Asks for a path to the point of the mesh nearest `target` (within the system's placement
    // half extents, over areaMask). False, and the old path is dropped, when the agent is not on
    // the mesh (disabled, no mesh, or its object too far from it) or no such point exists. The
    // path itself is planned during the next updates: pathPending() until then.
    bool setDestination(const glm::vec3& target);
    // The point last accepted by setDestination (on the mesh), or the agent's position.
    glm::vec3 destination() const;
    // Forgets the destination: the agent slows to a stop where it is.
    void resetPath();
    // A destination was accepted and its path is still being planned.
    bool pathPending() const;
    // A path to the destination exists (also after arrival, until resetPath or a new request).
    bool hasPath() const;
    // The path found reaches only the closest reachable point, not the destination itself.
    bool pathPartial() const;
    // Metres left along the path: 0 without a destination; while the path is pending (and after
    // arrival) the straight-line distance to the destination; infinity when no path was found.
    float remainingDistance() const;
    // The agent's velocity (metres per second, world), zero when it is not on the mesh.
    glm::vec3 velocity() const;
    // The velocity the path asks for before avoidance and acceleration.
    glm::vec3 desiredVelocity() const;
    // A stopped agent keeps its destination but does not move toward it (it slows to a halt).
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);
    // Puts the agent (and its object) on the mesh point nearest `position` at once, keeping its
    // destination. False when no mesh point lies within the placement half extents.
    bool warp(const glm::vec3& position);
    // The agent is in the crowd, placed on the mesh.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  protected:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

  private:
    friend class NavMeshSystem;
    NavMeshSystem* findSystem();
    void fillParams(dtCrowdAgentParams& p, int filter) const;
    void settingsChanged();

    // settings
    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    std::uint32_t areaMask_ = kNavAllAreas;
    bool updateRotation_ = true;
    int avoidanceQuality_ = 3;

    // run-time state, owned with the system
    NavMeshSystem* system_ = nullptr;
    bool registered_ = false;
    bool missingSystemLogged_ = false;
    bool offMeshLogged_ = false;
    int crowdIndex_ = -1;
    bool hasDestination_ = false;  // destination_ accepted and not reset
    bool arrived_ = false;         // stopped within stoppingDistance of it
    bool pathFound_ = false;       // the crowd found a path to destination_
    bool pathFailed_ = false;      // the crowd found none
    bool partial_ = false;         // the path found ends short of destination_
    float brakeCap_ = 1e30f;       // top speed while braking to stop at stoppingDistance
    bool stopped_ = false;
    glm::vec3 destination_{0.0f};
    glm::vec3 writtenPosition_{0.0f};     // the world position last written to the transform
    std::uint64_t writtenVersion_ = 0;    // the transform's version right after that write
    glm::vec2 facing_{0.0f, 1.0f};        // (x, z) of the world forward direction last written
    std::uint64_t facingVersion_ = 0;     // the transform's version while facing_ holds
    std::uint64_t joinTriedVersion_ = 0;  // the transform's version at the last failed placement
};

}  // namespace engine
