#pragma once
// Collision shapes of an object. A collider belongs to the nearest RigidBody on its own object or
// on an ancestor and then moves with that body (one compound per body, poses relative to it);
// with no RigidBody above it, it is a static collider: it stays where its transform puts it, costs
// next to nothing while nothing moves it, and follows its transform when game code moves it.
//
// Units: metres, in the object's local space; sizes are scaled by the transform's lossy scale.
// Shapes are built lazily by the PhysicsWorld (at the next physics step or ray cast), so a
// collider's fields may be set right after addComponent. Without a PhysicsWorld in the engine a
// collider logs once and does nothing.
#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct ColliderEntry;
}

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule };

    Kind kind() const { return kind_; }
    // Centre of the shape in the object's local space.
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);

    // A trigger reports contacts (onContact) but does not push or stop anything.
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);

    // The body this collider moves with, as of the last physics step or ray cast; null while the
    // collider is static (or not yet in the world).
    RigidBody* attachedRigidBody() const;

protected:
    Collider(Kind kind, const glm::vec3& center) : kind_(kind), center_(center) {}
    Collider(const Collider& o) : Component(o), kind_(o.kind_), center_(o.center_), trigger_(o.trigger_) {}

    void onEnabled() override;
    void onDisabled() override;
    // Subclasses call this when a size changes so that the world rebuilds the shape.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    Kind kind_;
    glm::vec3 center_;
    bool trigger_ = false;
    PhysicsWorld* world_ = nullptr;              // set while registered (active and enabled)
    physics_detail::ColliderEntry* entry_ = nullptr;  // owned by world_
};

}  // namespace engine
