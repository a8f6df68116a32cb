#pragma once
// The physics system: a Bullet discrete dynamics world, gravity (0, -9.81, 0), stepped once per
// engine fixed step (0.02 s). Add it with engine.addSystem<PhysicsWorld>() before building scenes.
//
// One fixed step, in this order (after the behaviours' fixed updates):
//   1. bodies and colliders added, removed or changed since the last step enter the world;
//      transforms that game code moved are pushed to their bodies and static colliders
//   2. the Bullet step
//   3. awake dynamic bodies write their pose back to their transforms (a body that moved less than
//      a micrometre and a microradian since the last write leaves its transform alone)
//   4. contacts: for every pair of objects whose bodies or static colliders began to touch in this
//      step, onContact runs on every active behaviour of each of the two objects (first one side
//      then the other), on the main thread. A pair is reported once; not again while it stays in
//      contact (points within Bullet's contact margin), and again after it separated. The objects
//      are those owning the RigidBody, or the static collider. Contact::normal points from the
//      other object toward the receiving one; Contact::relativeVelocity is the receiver's velocity
//      minus the other's, as they were before the step. Callbacks may add or remove components,
//      deactivate or destroy objects (destruction is deferred), and cast rays.
//
// A dynamic body that game code moved into something by its transform is pushed back out of it
// within a step or two (four fifths of the depth per step, where Bullet's usual rate is a fifth),
// without gaining speed from it: the walking dinosaur stops at a wall instead of sinking in.
//
// Layers: an object's layer (0-31) picks the pairs that collide; ignoreLayerCollision switches a
// pair of layers off. A compound uses the layer of its body's object. A layer change takes effect
// at the next step or ray cast.
#include "platform/core/System.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class btCollisionObject;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class GameObject;
class RigidBody;

struct RaycastHit {
    glm::vec3 point{0.0f};     // world point where the ray enters the collider
    glm::vec3 normal{0.0f};    // unit surface normal there
    float distance = 0.0f;     // from the ray origin, metres
    GameObject* object = nullptr;  // the collider's object (alive until the end of the frame)
    Collider* collider = nullptr;
};

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's physics world; null (logged once) when it has none.
    static PhysicsWorld* find();

    // Closest collider hit by the ray within maxDistance, among colliders whose object's layer is
    // in layerMask (bit n = layer n). Triggers are hit too; a collider the ray starts inside is
    // not. Sees every collider added or moved before the call. A zero direction or a distance
    // ≤ 0 hits nothing.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers);

    // Layers a and b (0-31) stop colliding with each other when `ignore` is true.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layerCollisionIgnored(int a, int b) const;

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    // Bookkeeping, for tests and benchmarks.
    std::size_t bodyCount() const;            // rigid bodies in the world
    std::size_t staticColliderCount() const;  // static (and trigger) collision objects
    std::size_t bulletObjectCount() const;    // every collision object Bullet holds
    long long stepCount() const;
    // Bullet's world, read-only (the frame benchmark copies it into a bare one), and every
    // collision object in it: the world's own list holds only those that can move (fixed
    // colliders are only in its broadphase).
    const btDiscreteDynamicsWorld& bulletWorld() const;
    std::vector<const btCollisionObject*> bulletObjects() const;

    // ---- System hooks -----------------------------------------------------------------------
    void fixedStep(float fixedDt) override;
    void objectDestroyed(GameObject& object) override;

private:
    friend class Collider;
    friend class RigidBody;
    struct Impl;
    std::unique_ptr<Impl> impl_;

    // Used by the components while they are registered.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void bodyChanged(RigidBody& b);  // a setting that needs the body rebuilt (kinematic switch)
};

}  // namespace engine
