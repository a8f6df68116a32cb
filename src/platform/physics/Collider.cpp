/*
 * Registers a collider with the PhysicsWorld while it is enabled; edits in between detach it, to
 * be rebuilt at the next sync.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::setTrigger(bool on) {
    // An unchanged value must not cost a detach and rebuild.
    if (trigger_ == on) return;
    trigger_ = on;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_) world_->colliderChanged(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    return entry_ && entry_->body ? entry_->body->rb : nullptr;
}

void Collider::onEnabled() {
    world_ = PhysicsWorld::find();
    if (world_) world_->addCollider(*this);
}

void Collider::onDisabled() {
    if (world_) world_->removeCollider(*this);
    // From here setters only store their values; the next enable builds from them.
    world_ = nullptr;
}

}  // namespace engine
