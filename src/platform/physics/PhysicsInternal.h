#pragma once
// Private to src/platform/physics: the world's records of colliders and bodies, and the Bullet
// objects they own. Nothing outside this folder includes it.
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

inline constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform makeTransform(const glm::vec3& p, const glm::quat& q) { return btTransform(toBt(q), toBt(p)); }

// What every btCollisionObject's user pointer points at.
struct Actor {
    enum class Type : unsigned char { Static, Trigger, Body };
    explicit Actor(Type t) : type(t) {}
    Type type;
    GameObject* owner = nullptr;  // the object that receives the contacts
    int layer = 0;
    bool collides = true;  // false for a body without colliders
    bool moved = false;    // moved by game code in the current sync (wakes neighbours)
    bool teleported = false;  // a dynamic body moved by game code before the coming step
};

// Storage for the collision objects of static colliders, in contiguous chunks: Bullet walks every
// collision object several times per step, and thousands of props scattered over the heap between
// the objects they belong to cost it cache misses. Addresses are stable; freed cells are reused.
class CollisionObjectPool {
public:
    struct Release {
        CollisionObjectPool* pool = nullptr;
        void operator()(btCollisionObject* o) const { pool->release(o); }
    };
    using Handle = std::unique_ptr<btCollisionObject, Release>;

    CollisionObjectPool() = default;
    CollisionObjectPool(const CollisionObjectPool&) = delete;
    CollisionObjectPool& operator=(const CollisionObjectPool&) = delete;

    Handle make() {
        if (free_.empty()) grow();
        void* cell = free_.back();
        free_.pop_back();
        return Handle(new (cell) btCollisionObject(), Release{this});
    }

private:
    struct alignas(16) Cell {
        unsigned char bytes[sizeof(btCollisionObject)];
    };
    static constexpr std::size_t kChunk = 256;
    void grow() {
        chunks_.emplace_back(new Cell[kChunk]);
        for (std::size_t i = kChunk; i-- > 0;) free_.push_back(&chunks_.back()[i]);
    }
    void release(btCollisionObject* o) {
        o->~btCollisionObject();
        free_.push_back(o);
    }
    std::vector<std::unique_ptr<Cell[]>> chunks_;
    std::vector<void*> free_;
};

struct BodyEntry;

// One registered collider: a member of a body's shape, or an object of its own (static or trigger).
struct ColliderEntry : Actor {
    ColliderEntry(Collider& c, GameObject* go_) : Actor(Type::Static), collider(&c), go(go_) {}
    Collider* collider;
    GameObject* go;                             // the collider's own object
    BodyEntry* body = nullptr;                  // the body it moves with (member or trigger), or null
    std::unique_ptr<btCollisionShape> shape;
    CollisionObjectPool::Handle object;          // own collision object (static or trigger)
    std::uint64_t seenVersion = 0;              // transform version last pushed to Bullet
    const Transform* seenParent = nullptr;
    glm::vec3 seenScale{1.0f};
    glm::vec3 relPos{0.0f};                     // member: pose relative to the body's object
    glm::quat relRot{1.0f, 0.0f, 0.0f, 0.0f};
    std::size_t index = kNoIndex;               // in the world's collider list
    std::size_t staticIndex = kNoIndex;         // in the world's own-object list
    ColliderEntry* nextOnTransform = nullptr;   // own-object entries of one transform: its watcher chain
    bool pending = false;                       // waiting in the world's unassigned list
    bool mobile = false;                        // moved by game code at least once (kept awake)
};

struct BodyEntry : Actor {
    explicit BodyEntry(RigidBody& r) : Actor(Type::Body), rb(&r) {}
    RigidBody* rb;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // shapes Bullet may still point at
    btEmptyShape empty;
    std::vector<ColliderEntry*> members;   // solid colliders, in compound child order
    std::vector<ColliderEntry*> triggers;  // trigger colliders that follow the body
    glm::vec3 com{0.0f};                   // centre of mass in the object's rotated frame, metres
    std::uint64_t seenVersion = 0;
    btVector3 preStepVelocity{0, 0, 0};
    btTransform written = btTransform::getIdentity();  // the pose last written to or read from the transform
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};  // the transform's rotation at that time
    bool kinematic = false;                            // as built (a change rebuilds the body)
    std::size_t index = kNoIndex;
    bool childMembers = false;  // some member sits on a child object (its pose can change alone)
    bool fresh = true;          // has not yet claimed the colliders below it
    bool needsRebuild = true;
    bool inWorld = false;
};

// Pushes the RigidBody's settings (damping, axis factors, gravity, sleep threshold) to its built
// body. `worldGravity` is the world's gravity.
void applyBodySettings(BodyEntry& e, const btVector3& worldGravity);
// Wakes a built body, keeping a body that never sleeps in that state.
void wakeBody(BodyEntry& e);
// Bullet's per-step damping factor for a per-second drag at the engine's fixed step.
float bulletDamping(float dragPerSecond);

}  // namespace engine::physics_detail
