/*
 * Carries a simulated body's settings and motion between game code and Bullet. Settings are stored
 * in the component's own fields and copied to the Bullet body when one exists. Motion has one home
 * at a time: Bullet's body once it is built, the component's fields before that. Methods that
 * touch motion therefore ask built() first and take one of two branches. Enabling registers the
 * component with the world, disabling unregisters it, and a mere registration does not yet mean
 * there is a body.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// 0 for a frozen axis, 1 for a free one, so multiplying by it removes the frozen components.
// FreezePositionY | FreezeRotationX (2 | 8 = 10) gives (1, 0, 1) here and (0, 1, 1) from
// angularMask.
glm::vec3 linearMask(unsigned c) {
    return {c & RigidBodyConstraints::FreezePositionX ? 0.0f : 1.0f,
            c & RigidBodyConstraints::FreezePositionY ? 0.0f : 1.0f,
            c & RigidBodyConstraints::FreezePositionZ ? 0.0f : 1.0f};
}

glm::vec3 angularMask(unsigned c) {
    return {c & RigidBodyConstraints::FreezeRotationX ? 0.0f : 1.0f,
            c & RigidBodyConstraints::FreezeRotationY ? 0.0f : 1.0f,
            c & RigidBodyConstraints::FreezeRotationZ ? 0.0f : 1.0f};
}

bool isZero(const glm::vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

namespace physics_detail {

// Solves (1 - d)^dt = 1 / (1 + drag·dt) for d. With drag 1 and dt 0.02 the step factor is 1 /
// 1.02, its 50th power is about 0.372, so d is about 0.628.
float bulletDamping(float drag) {
    // Written as a negation so that NaN also ends up as no damping.
    if (!(drag > 0.0f)) return 0.0f;
    // Bullet scales the velocity by (1 - d)^dt each step; we want 1 / (1 + drag·dt).
    constexpr double dt = Engine::fixedDeltaTime();
    const double d = 1.0 - std::pow(1.0 / (1.0 + static_cast<double>(drag) * dt), 1.0 / dt);
    return static_cast<float>(std::clamp(d, 0.0, 1.0));
}

// Derives everything from the component's current fields and leaves velocities alone, so it can be
// repeated on a live body whenever one setting changes.
void applyBodySettings(BodyEntry& e, const btVector3& worldGravity) {
    btRigidBody& b = *e.body;
    const RigidBody& rb = *e.rb;
    b.setDamping(bulletDamping(rb.drag()), bulletDamping(rb.angularDrag()));
    b.setLinearFactor(toBt(linearMask(rb.constraints())));
    b.setAngularFactor(toBt(angularMask(rb.constraints())));
    if (!rb.isKinematic()) {
        if (rb.useGravity()) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(worldGravity);
        } else {
            // The flag keeps Bullet's world from giving the body its own gravity again; the zero
            // vector below removes what the body already holds.
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(btVector3(0, 0, 0));
        }
    }
    const float th = rb.sleepThreshold();
    b.setSleepingThresholds(th, th);
    // Kinematic bodies and those with a zero threshold must never fall asleep.
    if (rb.isKinematic() || th <= 0.0f) {
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else if (b.getActivationState() == DISABLE_DEACTIVATION) {
        // Forced, because Bullet's setActivationState ignores a change away from
        // DISABLE_DEACTIVATION. The timer restarts so the body gets its full time before sleeping.
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
}

void wakeBody(BodyEntry& e) {
    btRigidBody& b = *e.body;
    if (e.rb->isKinematic() || e.rb->sleepThreshold() <= 0.0f) {
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.activate(true);
    }
}

}  // namespace physics_detail

namespace {
// The built Bullet body, or null while the RigidBody is not (yet) in the world.
btRigidBody* built(BodyEntry* e) { return e && e->body ? e->body.get() : nullptr; }
}  // namespace

RigidBody::~RigidBody() = default;

// Reads the motion through the getters, so copying a live body takes its current Bullet
// velocities. Pending forces, the asleep flag, world_ and entry_ keep their defaults: the copy
// starts unregistered and shares no Bullet body.
RigidBody::RigidBody(const RigidBody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      kinematic_(o.kinematic_),
      constraints_(o.constraints_),
      sleepThreshold_(o.sleepThreshold_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

// The copy constructor is protected, which rules out std::make_unique.
std::unique_ptr<Component> RigidBody::clone() const { return std::unique_ptr<Component>(new RigidBody(*this)); }

void RigidBody::onEnabled() {
    world_ = PhysicsWorld::find();
    if (world_) world_->addBody(*this);
}

void RigidBody::onDisabled() {
    if (world_) world_->removeBody(*this);
    world_ = nullptr;
}

void RigidBody::setMass(float kg) {
    // The negated test also rejects NaN.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        logWarning(strCat("RigidBody on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": mass must be above 0, keeping ", mass_));
        return;
    }
    mass_ = kg;
    btRigidBody* b = built(entry_);
    // A kinematic body only remembers the number in mass_.
    if (!b || kinematic_) return;
    btVector3 inertia(0, 0, 0);
    // Without colliders there is no shape to compute inertia from, so a solid sphere of radius 0.5
    // m stands in: 2/5 · m · 0.5² = 0.1 · m, or 1 kg·m² for 10 kg.
    if (entry_->members.empty()) {
        inertia.setValue(0.1f * kg, 0.1f * kg, 0.1f * kg);
    } else {
        b->getCollisionShape()->calculateLocalInertia(kg, inertia);
    }
    b->setMassProps(kg, inertia);
    // setMassProps changes only the local inertia; this refreshes the world-space tensor that
    // torques use.
    b->updateInertiaTensor();
}

void RigidBody::setDrag(float perSecond) {
    // Negative values and NaN both become 0; the argument order of std::max matters for NaN.
    drag_ = std::max(0.0f, perSecond);
    if (btRigidBody* b = built(entry_)) b->setDamping(bulletDamping(drag_), bulletDamping(angularDrag_));
}

void RigidBody::setAngularDrag(float perSecond) {
    angularDrag_ = std::max(0.0f, perSecond);
    if (btRigidBody* b = built(entry_)) b->setDamping(bulletDamping(drag_), bulletDamping(angularDrag_));
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    if (built(entry_) && world_) applyBodySettings(*entry_, toBt(world_->gravity()));
}

void RigidBody::setKinematic(bool on) {
    // Avoids rebuilding the body when nothing changes.
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (world_) world_->bodyChanged(*this);
}

void RigidBody::setConstraints(unsigned c) {
    // Drops bits that name no axis.
    constraints_ = c & RigidBodyConstraints::FreezeAll;
    const glm::vec3 lm = linearMask(constraints_), am = angularMask(constraints_);
    if (btRigidBody* b = built(entry_)) {
        b->setLinearFactor(toBt(lm));
        b->setAngularFactor(toBt(am));
        // Bullet's factors only scale later forces and impulses, so speed already present on a
        // newly frozen axis has to be removed here.
        b->setLinearVelocity(b->getLinearVelocity() * toBt(lm));
        b->setAngularVelocity(b->getAngularVelocity() * toBt(am));
    } else {
        velocity_ *= lm;
        angularVelocity_ *= am;
    }
}

void RigidBody::setSleepThreshold(float metresPerSecond) {
    sleepThreshold_ = std::max(0.0f, metresPerSecond);
    if (built(entry_) && world_) applyBodySettings(*entry_, toBt(world_->gravity()));
}

glm::vec3 RigidBody::velocity() const {
    if (const btRigidBody* b = built(entry_)) return toGlm(b->getLinearVelocity());
    return velocity_;
}

void RigidBody::setVelocity(const glm::vec3& v) {
    // A NaN or infinite component would spread through the simulation; the old velocity stays.
    if (!finite(v)) return;
    const glm::vec3 masked = v * linearMask(constraints_);
    if (btRigidBody* b = built(entry_)) {
        b->setLinearVelocity(toBt(masked));
        // Setting zero does not wake a sleeping body.
        if (!isZero(masked)) wakeBody(*entry_);
    } else {
        velocity_ = masked;
    }
}

glm::vec3 RigidBody::angularVelocity() const {
    if (const btRigidBody* b = built(entry_)) return toGlm(b->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    if (!finite(w)) return;
    const glm::vec3 masked = w * angularMask(constraints_);
    if (btRigidBody* b = built(entry_)) {
        b->setAngularVelocity(toBt(masked));
        if (!isZero(masked)) wakeBody(*entry_);
    } else {
        angularVelocity_ = masked;
    }
}

void RigidBody::addForce(const glm::vec3& amount, ForceMode mode) {
    if (kinematic_ || isZero(amount) || !finite(amount)) return;
    btRigidBody* b = built(entry_);
    const glm::vec3 mask = linearMask(constraints_);
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: {
            // An acceleration becomes a force through the mass: 2 m/s² on 3 kg is 6 N.
            const glm::vec3 f = mode == ForceMode::Force ? amount : amount * mass_;
            if (b) {
                b->applyCentralForce(toBt(f));  // Bullet applies the axis factors
            } else {
                pendingForce_ += f;
            }
            break;
        }
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // Masked here because setLinearVelocity does not apply the axis factors. An impulse of
            // 6 N·s on 3 kg adds 2 m/s.
            const glm::vec3 dv = (mode == ForceMode::Impulse ? amount / mass_ : amount) * mask;
            if (b) {
                b->setLinearVelocity(b->getLinearVelocity() + toBt(dv));
            } else {
                velocity_ += dv;
            }
            break;
        }
    }
    // Bullet does not integrate a sleeping body, so the push would have no effect without this.
    if (b) wakeBody(*entry_);
}

void RigidBody::addTorque(const glm::vec3& amount, ForceMode mode) {
    if (kinematic_ || isZero(amount) || !finite(amount)) return;
    btRigidBody* b = built(entry_);
    const glm::vec3 mask = angularMask(constraints_);
    switch (mode) {
        case ForceMode::Force:
            if (b) {
                b->applyTorque(toBt(amount));
            } else {
                pendingTorque_ += amount;
            }
            break;
        case ForceMode::Impulse:
            if (b) {
                b->applyTorqueImpulse(toBt(amount));
            } else {
                // Turning this into spin needs the inertia tensor, which exists only with the
                // body, so the raw amount is kept.
                pendingAngularImpulse_ += amount;
            }
            break;
        // Changes the spin directly, so inertia plays no part: 10 rad/s² over 0.02 s adds 0.2
        // rad/s.
        case ForceMode::VelocityChange:
        case ForceMode::Acceleration: {
            // An angular acceleration over one step is the same change of spin applied now.
            const glm::vec3 dw = (mode == ForceMode::Acceleration ? amount * Engine::fixedDeltaTime() : amount) * mask;
            if (b) {
                b->setAngularVelocity(b->getAngularVelocity() + toBt(dw));
            } else {
                angularVelocity_ += dw;
            }
            break;
        }
    }
    if (b) wakeBody(*entry_);
}

bool RigidBody::isSleeping() const {
    if (const btRigidBody* b = built(entry_)) return b->getActivationState() == ISLAND_SLEEPING;
    return startAsleep_;
}

void RigidBody::sleep() {
    if (btRigidBody* b = built(entry_)) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        // Forced, so it also takes effect on a body held in DISABLE_DEACTIVATION.
        b->forceActivationState(ISLAND_SLEEPING);
    } else {
        startAsleep_ = true;
    }
}

void RigidBody::wakeUp() {
    // Also cancels a sleep() requested before the body was built.
    startAsleep_ = false;
    if (built(entry_)) {
        wakeBody(*entry_);
        // wakeBody's forced branch leaves the sleep timer as it was.
        entry_->body->setDeactivationTime(0);
    }
}

void RigidBody::removeAfter(float seconds) {
    if (!world_ && !PhysicsWorld::find()) return;  // a body without physics is never removed
    // Negative, NaN and infinite delays all count as 0.
    GameObject::destroy(this, std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f);
}

}  // namespace engine
