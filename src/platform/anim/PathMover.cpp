/*
 * Moves its object along a list of waypoints at constant speed, with optional waits, messages and
 * turning towards the travel direction. onUpdate treats the frame's time as a budget spent on
 * travel and waiting, so several points can be passed in one frame. On reaching a point it sends
 * the message, then waits, and only then does arrive ask nextIndex for the following target.
 * running_, target_ and waitLeft_ carry this state between frames, and a message handler may
 * change them in the middle of an update.
 */
#include "platform/anim/PathMover.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace engine {

void PathMover::addWaypoint(const glm::vec3& worldPosition, float waitSeconds, std::string message) {
    Waypoint w;
    w.position = worldPosition;
    w.waitSeconds = std::max(0.0f, waitSeconds);
    w.message = std::move(message);
    points_.push_back(std::move(w));
}

// The position is stored at once and refreshed by pointPosition while the target exists; after
// that the path keeps the last position seen.
void PathMover::addWaypoint(GameObject* target, float waitSeconds, std::string message) {
    if (!target) {
        logWarning("PathMover: null waypoint object ignored");
        return;
    }
    Waypoint w;
    w.position = target->transform().position();
    w.target = target;
    w.waitSeconds = std::max(0.0f, waitSeconds);
    w.message = std::move(message);
    points_.push_back(std::move(w));
}

void PathMover::clearWaypoints() {
    points_.clear();
    target_ = 0;
    pingDir_ = 1;
    running_ = false;
    waitLeft_ = 0.0f;
}

void PathMover::setTargetIndex(int index) {
    // An empty path has no valid range to clamp to. Clearing the wait below also keeps its end
    // from moving the target on from the index just chosen.
    if (points_.empty()) return;
    target_ = std::clamp(index, 0, waypointCount() - 1);
    waitLeft_ = 0.0f;
}

// Negative, infinite and NaN speeds become 0. That halts the object without clearing running_, so
// a later positive speed resumes the path.
void PathMover::setSpeed(float metresPerSecond) {
    if (!std::isfinite(metresPerSecond) || metresPerSecond < 0.0f) {
        logWarning(strCat("PathMover on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": speed must be 0 or more, got ", metresPerSecond, "; using 0"));
        speed_ = 0.0f;
        return;
    }
    speed_ = metresPerSecond;
}

void PathMover::start() {
    // Tells onStarted that game code has already decided, so playOnStart_ cannot override an
    // earlier start or stop.
    controlled_ = true;
    if (points_.empty()) {
        logWarning(strCat("PathMover on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": no waypoints; not started"));
        running_ = false;
        return;
    }
    running_ = true;
}

void PathMover::stop() {
    controlled_ = true;
    // Moving the target on here means a later start heads for the next point instead of repeating
    // the message and wait of this one.
    if (running_ && waitLeft_ > 0.0f) arrive();  // the wait was the last thing to do at that point
    running_ = false;
    waitLeft_ = 0.0f;
}

bool PathMover::isMoving() const {
    return running_ && waitLeft_ <= 0.0f && speed_ > 0.0f && !points_.empty();
}

void PathMover::onStarted() {
    if (!controlled_ && playOnStart_ && !points_.empty()) running_ = true;
}

glm::vec3 PathMover::pointPosition(int index) {
    Waypoint& w = points_[static_cast<size_t>(index)];
    if (GameObject* t = w.target.get()) w.position = t->transform().position();
    return w.position;
}

// Gives -1 when the path is over. It may flip pingDir_, so call it just once per departure.
int PathMover::nextIndex() {
    const int n = waypointCount();
    if (n <= 1) return order_ == PathOrder::Once ? -1 : 0;
    switch (order_) {
        case PathOrder::Loop:
            return (target_ + 1) % n;
        case PathOrder::PingPong:
            // Turns round at either end without repeating the end point: three points give 0, 1,
            // 2, 1, 0.
            if (target_ + pingDir_ < 0 || target_ + pingDir_ >= n) pingDir_ = -pingDir_;
            return target_ + pingDir_;
        case PathOrder::Random: {
            int r = Random::shared().range(0, n - 1);
            // Skips the current point by shifting draws at or above it up by one: at target 1, a
            // draw of 0 stays 0 and a draw of 1 becomes 2.
            return r >= target_ ? r + 1 : r;
        }
        case PathOrder::Once:
            return target_ + 1 < n ? target_ + 1 : -1;
    }
    return 0;
}

// Heads on from the waypoint just reached (after its wait); the end of a Once path stops.
void PathMover::arrive() {
    const int next = nextIndex();
    if (next < 0) {
        running_ = false;
        return;
    }
    target_ = next;
}

void PathMover::face(const glm::vec3& direction, float dt) {
    if (!faceTravel_) return;
    glm::vec3 d = direction;
    if (yawOnly_) d.y = 0.0f;
    const float len = glm::length(d);
    // With yawOnly_ a straight climb or drop leaves no horizontal direction, so the object keeps
    // its heading, and the division below never sees zero.
    if (len < 1e-5f) return;
    Transform& t = transform();
    const glm::quat goal = lookRotation(d / len);
    if (turnSpeed_ <= 0.0f) {
        t.setRotation(goal);
        return;
    }
    const glm::quat now = t.rotation();
    // A quaternion and its negative are the same rotation, so the absolute value picks the shorter
    // turn; the cap keeps rounding from pushing acos out of its domain.
    const float cosHalf = std::min(1.0f, std::abs(glm::dot(now, goal)));
    const float angle = glm::degrees(2.0f * std::acos(cosHalf));
    if (angle < 1e-3f) return;
    // The share of the remaining turn allowed in this step: 90 degrees per second for 0.1 s with
    // 45 degrees to go gives 0.2. The cap at 1 prevents overshoot.
    const float f = std::min(1.0f, turnSpeed_ * dt / angle);
    t.setRotation(glm::slerp(now, goal, f));
}

void PathMover::onUpdate() {
    if (!running_ || points_.empty()) return;
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    float budget = dt;
    // Each pass reaches at most one waypoint; the bound keeps a path of coincident points from
    // spinning.
    for (int guard = waypointCount() + 2; guard > 0 && budget > 0.0f && running_; --guard) {
        // Tested on every pass because a message handler may have disabled the component or its
        // object.
        if (!isActiveAndEnabled()) return;
        if (waitLeft_ > 0.0f) {
            const float w = std::min(waitLeft_, budget);
            waitLeft_ -= w;
            budget -= w;
            if (waitLeft_ > 0.0f) return;
            waitLeft_ = 0.0f;
            arrive();
            continue;
        }
        if (speed_ <= 0.0f) return;
        Transform& t = transform();
        const glm::vec3 pos = t.position();
        const glm::vec3 goal = pointPosition(target_);
        const glm::vec3 d = goal - pos;
        const float dist = glm::length(d);
        const float reach = speed_ * budget;
        // A distance above reach is also above zero, so the division is defined.
        if (dist > reach) {
            t.setPosition(pos + d * (reach / dist));
            face(d, dt);
            return;
        }
        t.setPosition(goal);
        if (dist > 1e-6f) face(d, dt);
        // Only the travel time is charged: at 2 m/s with 0.5 s left, a point 0.4 m away costs 0.2
        // s and leaves 0.3 s for the next leg or the wait.
        budget -= dist / speed_;
        const Waypoint& w = points_[static_cast<size_t>(target_)];
        // Copied before the message goes out, since a handler that edits the path can invalidate
        // w.
        const float wait = w.waitSeconds;
        if (!w.message.empty()) {
            const std::string message = w.message;  // the handler may change the path
            if (!gameObject()->sendMessage(message))
                logWarning(strCat("PathMover on \"", gameObject()->name(), "\": nothing took the message \"",
                                  message, "\""));
            if (!running_ || points_.empty()) return;
        }
        if (wait > 0.0f) {
            // The target stays on this point while waiting; the next pass starts using up the wait
            // with whatever budget is left.
            waitLeft_ = wait;
        } else {
            arrive();
        }
    }
}

}  // namespace engine
