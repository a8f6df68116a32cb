#pragma once
// PathMover: moves its object along waypoints at a set speed.
//
//   auto* mover = car->addComponent<engine::PathMover>();
//   mover->addWaypoint({0, 0, 0});
//   mover->addWaypoint(cornerObject, 2.0f, "Honk");   // follow a transform; wait 2 s; message
//   mover->setOrder(engine::PathOrder::PingPong);
//   mover->setSpeed(8.0f);
//   ...
//   mover->stop();                                      // e.g. when the car is hit
//
// Contracts:
// - It moves in its update with the scaled frame time (time scale 0 freezes it), in world space,
//   in a straight line from where the object stands to the next waypoint, at speed() metres per
//   second; leftover distance in a frame carries on to the following waypoint.
// - A waypoint is a world position or an object (its position is read every frame; a waypoint
//   whose object died keeps the last position seen).
// - On reaching a waypoint: its message is sent to the object (GameObject::sendMessage, a
//   warning when nothing on the object has that method), then the mover waits there for the
//   waypoint's wait time (seconds of game time), then heads for the next one.
// - Order: Loop (0 1 2 0 1 2 ...), PingPong (0 1 2 1 0 1 ...), Random (any other waypoint, drawn
//   from the engine's Random), Once (0 1 2, then it stops for good: isStopped()).
// - With faceTravel on (default) the object turns its +z toward the direction of travel (keeping
//   upright when yawOnly, the default), at once or at turnSpeed degrees per second.
// - It starts moving when it starts, if playOnStart (default on) and it has waypoints.
//   stop() halts it where it stands and drops any wait (it will head for the next waypoint); it
//   stays stopped (across disabling, enabling, waits and speed changes) until start() is called;
//   start() carries on toward the waypoint it was heading for. A disabled mover does not move and
//   keeps its progress.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {

class GameObject;

enum class PathOrder { Loop, PingPong, Random, Once };

class PathMover : public Cloneable<PathMover, Behaviour> {
  public:
    struct Waypoint {
        glm::vec3 position{0.0f};  // world; the last seen position when `target` is set
        Ref<GameObject> target;    // follow this object's position when set
        float waitSeconds = 0.0f;
        std::string message;  // method name sent on arrival; empty: none
    };

    PathMover() = default;

    // ---- path ------------------------------------------------------------------------------
    void addWaypoint(const glm::vec3& worldPosition, float waitSeconds = 0.0f, std::string message = {});
    void addWaypoint(GameObject* target, float waitSeconds = 0.0f, std::string message = {});
    void clearWaypoints();  // also stops the mover
    int waypointCount() const { return static_cast<int>(points_.size()); }
    const Waypoint& waypoint(int index) const { return points_.at(static_cast<size_t>(index)); }
    // The waypoint being headed for (or waited at); -1 when there are none.
    int targetIndex() const { return points_.empty() ? -1 : target_; }
    // Sets the waypoint to head for next (clamped to the path).
    void setTargetIndex(int index);

    // ---- settings --------------------------------------------------------------------------
    float speed() const { return speed_; }  // metres per second, default 5
    void setSpeed(float metresPerSecond);   // negative is logged and taken as 0
    PathOrder order() const { return order_; }
    void setOrder(PathOrder o) { order_ = o; }
    bool faceTravel() const { return faceTravel_; }
    void setFaceTravel(bool on) { faceTravel_ = on; }
    bool yawOnly() const { return yawOnly_; }
    void setYawOnly(bool on) { yawOnly_ = on; }
    // Degrees per second toward the travel direction; 0 (default) turns at once.
    float turnSpeed() const { return turnSpeed_; }
    void setTurnSpeed(float degreesPerSecond) { turnSpeed_ = degreesPerSecond < 0 ? 0 : degreesPerSecond; }
    bool playOnStart() const { return playOnStart_; }
    void setPlayOnStart(bool on) { playOnStart_ = on; }

    // ---- control ---------------------------------------------------------------------------
    void start();
    void stop();
    // Travelling between waypoints (not while waiting at one, not when stopped).
    bool isMoving() const;
    // Stopped by stop(), the end of a Once path, or never started.
    bool isStopped() const { return !running_; }
    bool isWaiting() const { return running_ && waitLeft_ > 0.0f; }

  protected:
    void onStarted() override;
    void onUpdate() override;

  private:
    glm::vec3 pointPosition(int index);
    void arrive();
    int nextIndex();
    void face(const glm::vec3& direction, float dt);

    std::vector<Waypoint> points_;
    int target_ = 0;
    int pingDir_ = 1;
    float speed_ = 5.0f;
    PathOrder order_ = PathOrder::Loop;
    bool faceTravel_ = true;
    bool yawOnly_ = true;
    float turnSpeed_ = 0.0f;
    bool playOnStart_ = true;
    bool running_ = false;
    bool controlled_ = false;  // start() or stop() was called: onStarted leaves it alone
    float waitLeft_ = 0.0f;
};

}  // namespace engine
