#pragma once
// A simulated body. Its object's colliders and those of its children (down to the next RigidBody)
// form its shape; its centre of mass is the volume-weighted centre of those colliders. After every
// physics step an awake, non-kinematic body writes its pose back to its transform; game code may
// also move the transform directly, and the body then continues from there (keeping its velocity)
// and still collides.
//
// Added and removed at run time: addComponent<RigidBody>() turns the object's static colliders
// into a body at the next step; GameObject::destroy(body) or removeAfter(s) turns them static
// again, left where physics put them. A disabled RigidBody, or one on an inactive object, counts
// as absent. Without a PhysicsWorld in the engine it logs once and does nothing.
//
// Units: kilograms, metres, seconds; angular quantities in radians (per second), world axes.
#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyEntry;
}

// How addForce / addTorque change the motion. "One step" is the next physics step (0.02 s); a
// continuous force must be added again for every step it should act (forces are cleared after
// each step).
enum class ForceMode {
    Force,           // continuous, N: acts over the next step, Δv = F·dt / m
    Impulse,         // N·s, at once: Δv = J / m
    VelocityChange,  // m/s, at once, whatever the mass
    Acceleration,    // continuous, m/s²: acts over the next step, Δv = a·dt
};

// Bits for RigidBody::setConstraints: frozen world axes of motion.
struct RigidBodyConstraints {
    static constexpr unsigned None = 0;
    static constexpr unsigned FreezePositionX = 1u << 0;
    static constexpr unsigned FreezePositionY = 1u << 1;
    static constexpr unsigned FreezePositionZ = 1u << 2;
    static constexpr unsigned FreezeRotationX = 1u << 3;
    static constexpr unsigned FreezeRotationY = 1u << 4;
    static constexpr unsigned FreezeRotationZ = 1u << 5;
    static constexpr unsigned FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr unsigned FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr unsigned FreezeAll = FreezePosition | FreezeRotation;
};

class RigidBody : public Component {
public:
    RigidBody() = default;
    explicit RigidBody(float mass) : mass_(mass) {}
    ~RigidBody() override;

    // ---- settings (take effect at once, or when the body enters the world) -------------------
    float mass() const { return mass_; }
    void setMass(float kg);  // > 0
    // Linear drag per second: with no other force the speed falls by the factor 1 / (1 + drag·dt)
    // every step (0 = none). angularDrag works the same on the spin.
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // A kinematic body is moved only by its transform; it pushes dynamic bodies and ignores
    // forces, gravity and collisions.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    unsigned constraints() const { return constraints_; }
    void setConstraints(unsigned rigidBodyConstraints);
    // The body falls asleep after 2 s below this speed (m/s; the spin threshold is the same number
    // in rad/s). 0 keeps it awake for ever.
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float metresPerSecond);

    // ---- motion -----------------------------------------------------------------------------
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);  // frozen axes stay 0; wakes the body
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    // Wake the body when the amount is not zero. Forces and torques are ignored by kinematic
    // bodies. Torque modes mirror the force modes (N·m, N·m·s, rad/s, rad/s²).
    void addForce(const glm::vec3& amount, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& amount, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // Removes this component `seconds` of game time from now (0: at the end of this frame), through
    // GameObject::destroy's timed queue; the object stays where physics left it and its colliders
    // become static. A later call replaces the earlier time. Without a PhysicsWorld it does
    // nothing.
    void removeAfter(float seconds);

    std::unique_ptr<Component> clone() const override;

protected:
    RigidBody(const RigidBody& o);
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    unsigned constraints_ = RigidBodyConstraints::None;
    float sleepThreshold_ = 0.1f;

    // Motion held while the body is not (yet) in the world; handed over when it enters.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 pendingForce_{0.0f};           // N, for the next step
    glm::vec3 pendingTorque_{0.0f};          // N·m, for the next step
    glm::vec3 pendingAngularImpulse_{0.0f};  // N·m·s
    bool startAsleep_ = false;

    PhysicsWorld* world_ = nullptr;               // set while registered (active and enabled)
    physics_detail::BodyEntry* entry_ = nullptr;  // owned by world_
};

}  // namespace engine
