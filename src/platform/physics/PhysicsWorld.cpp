#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kMinExtent = 0.001f;     // metres; smaller sizes are raised to it
constexpr float kMaxRayLength = 1.0e6f;  // metres; "infinite" rays stop here
constexpr float kPoseEpsilon = 1.0e-5f;

bool gMissingWorldLogged = false;

float maxOf(const glm::vec3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}

// A positive, finite length; anything else is reported and raised to kMinExtent.
float sane(float v, const Collider& c, const char* what) {
    if (std::isfinite(v) && v >= kMinExtent) return v;
    logWarning(strCat("collider on \"", c.gameObject()->name(), "\": ", what, " ", v,
                      " is not a usable size; using ", kMinExtent));
    return kMinExtent;
}

// Builds the Bullet shape of a collider at the given world scale; `volume` receives its volume in m³.
std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const glm::vec3& scale, float& volume) {
    const glm::vec3 s = glm::abs(scale);
    switch (c.kind()) {
        case Collider::Kind::Box: {
            const glm::vec3 size = glm::abs(static_cast<const BoxCollider&>(c).size()) * s;
            const glm::vec3 half(sane(size.x, c, "box width") * 0.5f, sane(size.y, c, "box height") * 0.5f,
                                 sane(size.z, c, "box depth") * 0.5f);
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet keeps the margin inside the box: small boxes need a smaller one.
            box->setMargin(std::min(box->getMargin(), 0.25f * std::min(half.x, std::min(half.y, half.z))));
            volume = 8.0f * half.x * half.y * half.z;
            return box;
        }
        case Collider::Kind::Sphere: {
            const float r =
                sane(std::abs(static_cast<const SphereCollider&>(c).radius()) * maxOf(s), c, "sphere radius");
            volume = 4.18879f * r * r * r;
            return std::make_unique<btSphereShape>(r);
        }
        case Collider::Kind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const float r = sane(std::abs(cap.radius()) * std::max(s.x, s.z), c, "capsule radius");
            const float h = std::abs(cap.height()) * s.y;
            const float cylinder = std::isfinite(h) ? std::max(0.0f, h - 2.0f * r) : 0.0f;
            volume = 3.14159265f * r * r * cylinder + 4.18879f * r * r * r;
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    volume = 0.0f;
    return nullptr;
}

bool nearlyEqual(const glm::vec3& a, const glm::vec3& b) {
    return std::abs(a.x - b.x) <= kPoseEpsilon && std::abs(a.y - b.y) <= kPoseEpsilon &&
           std::abs(a.z - b.z) <= kPoseEpsilon;
}

bool nearlyEqual(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) >= 1.0f - kPoseEpsilon;
}

Actor* actorOf(const btCollisionObject* o) {
    return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr;
}

// Within a micrometre, or a microradian: not worth writing back.
constexpr float kPoseEpsilon6 = 1.0e-6f;
bool sameVector(const btVector3& a, const btVector3& b) {
    return std::abs(a.x() - b.x()) <= kPoseEpsilon6 && std::abs(a.y() - b.y()) <= kPoseEpsilon6 &&
           std::abs(a.z() - b.z()) <= kPoseEpsilon6;
}
bool sameBasis(const btMatrix3x3& a, const btMatrix3x3& b) {
    return sameVector(a[0], b[0]) && sameVector(a[1], b[1]) && sameVector(a[2], b[2]);
}

// Every sync reads the layer and the transform version of every body; the reads are requested a
// few bodies ahead. The addresses are layout guesses (the version is near the transform's start,
// the layer follows the tag): a wrong guess costs time, never correctness.
constexpr size_t kPrefetchAhead = 32;
inline void prefetchPollFields(const GameObject* go) {
#if defined(__GNUC__)
    __builtin_prefetch(reinterpret_cast<const char*>(&go->transform()) + 64);
    __builtin_prefetch(reinterpret_cast<const char*>(&go->tag()) + sizeof(std::string));
#else
    (void)go;
#endif
}

// Pairs that may collide: the layers allow it, at least one side can move, and both have shapes.
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
        const Actor* a0 = actorOf(o0);
        const Actor* a1 = actorOf(o1);
        return (!a0 || a0->collides) && (!a1 || a1->collides);
    }
};

// Closest hit among objects whose layer bit is in the mask; remembers the compound child it hit.
struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
    LayerRayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask)
        : ClosestRayResultCallback(from, to), layers(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & layers) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    std::uint32_t layers;
    int childIndex = -1;
};

// Bullet's world, with one addition: a dynamic body that game code moved by its transform (the
// walking dinosaur) lands up to a frame's motion deep in what it walked into. Bullet's contact
// correction (0.2 of the depth per step) would leave it resting about five frames deep; its deep
// contact points get a stronger one instead. Deep points are resolved by split impulses, which
// move bodies apart without adding speed, so nothing bounces; everything else keeps Bullet's
// settings, which keep stacks calm.
//
// A second one: colliders that game code has not moved (the props of a city, thousands of them)
// are only in the broadphase, not in the world's list of objects. They collide and rays hit them
// as before, but Bullet's loops over that list in every step (kinematic states, boxes of active
// objects, simulation islands) skip them. One that game code moves joins the list.
class GameDynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool teleportedThisStep = false;

    // What addCollisionObject does, but for the list.
    void addFixedObject(btCollisionObject* o, int group, int mask) {
        btVector3 min, max;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), min, max);
        o->setBroadphaseHandle(getBroadphase()->createProxy(min, max, o->getCollisionShape()->getShapeType(),
                                                            o, group, mask, getDispatcher()));
    }
    void listFixedObject(btCollisionObject* o) {
        o->setWorldArrayIndex(m_collisionObjects.size());
        m_collisionObjects.push_back(o);
    }

    void solveConstraints(btContactSolverInfo& info) override {
        if (teleportedThisStep || boostedLastStep_) boostTeleportedContacts(info);
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

  private:
    static constexpr float kTeleportedContactErp = 0.8f;
    bool boostedLastStep_ = false;

    void boostTeleportedContacts(const btContactSolverInfo& info) {
        bool any = false;
        btDispatcher* d = getDispatcher();
        for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
            btPersistentManifold* m = d->getManifoldByIndexInternal(i);
            const Actor* a0 = actorOf(m->getBody0());
            const Actor* a1 = actorOf(m->getBody1());
            const bool moved = (a0 && a0->teleported) || (a1 && a1->teleported);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                btManifoldPoint& pt = m->getContactPoint(k);
                if (moved && info.m_splitImpulse &&
                    pt.getDistance() < info.m_splitImpulsePenetrationThreshold) {
                    pt.m_contactPointFlags |= BT_CONTACT_FLAG_HAS_CONTACT_ERP;
                    pt.m_contactERP = kTeleportedContactErp;
                    any = true;
                } else {
                    pt.m_contactPointFlags &= ~BT_CONTACT_FLAG_HAS_CONTACT_ERP;
                }
            }
        }
        boostedLastStep_ = any;
    }
};

// Pairs of contact owners and the step in which they last touched. Open addressing; pairs that
// stopped touching stay until the table grows, which drops them.
class PairTable {
  public:
    struct Slot {
        const GameObject* a = nullptr;  // a < b by address; null: empty
        const GameObject* b = nullptr;
        std::uint32_t touched = 0;  // last step in which the pair was in contact (0: never)
        bool touchingBefore() const { return (visited_ & kBefore) != 0; }
        // First manifold of the pair in `step`: remembers whether it touched in the step before.
        void visit(std::uint32_t step) {
            if ((visited_ & ~kBefore) == (step & ~kBefore)) return;
            visited_ = (step & ~kBefore) | (touched != 0 && touched + 1 == step ? kBefore : 0u);
        }
        void clear() { touched = visited_ = 0; }

      private:
        static constexpr std::uint32_t kBefore = 1u << 31;
        std::uint32_t visited_ = 0;  // last step in which a manifold was seen, and kBefore
    };

    PairTable() : slots_(1024) {}

    // The slot of a pair (a < b), made if new; `step` is the current step (> 0).
    Slot& find(const GameObject* a, const GameObject* b, std::uint32_t step) {
        size_t i = probe(a, b);
        if (slots_[i].a) return slots_[i];
        if ((used_ + 1) * 2 > slots_.size()) {
            grow(step);
            i = probe(a, b);
        }
        slots_[i].a = a;
        slots_[i].b = b;
        ++used_;
        return slots_[i];
    }

    // An object died: its pairs no longer count as touching (its address may be reused).
    void forget(const GameObject* o) {
        for (Slot& s : slots_) {
            if (s.a == o || s.b == o) s.clear();
        }
    }

  private:
    size_t probe(const GameObject* a, const GameObject* b) const {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(a) * 0x9E3779B97F4A7C15ull;
        h ^= reinterpret_cast<std::uintptr_t>(b) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        const size_t mask = slots_.size() - 1;
        size_t i = static_cast<size_t>(h) & mask;
        while (slots_[i].a && (slots_[i].a != a || slots_[i].b != b)) i = (i + 1) & mask;
        return i;
    }
    // Keeps the pairs that touched in this step or the one before, in a table at most a third full.
    void grow(std::uint32_t step) {
        std::vector<Slot> old;
        old.swap(slots_);
        auto live = [step](const Slot& s) { return s.a && s.touched != 0 && s.touched + 1 >= step; };
        size_t n = 0;
        for (const Slot& s : old) n += live(s);
        size_t cap = 1024;
        while (cap < (n + 1) * 3) cap *= 2;
        slots_.assign(cap, Slot{});
        used_ = 0;
        for (const Slot& s : old) {
            if (!live(s)) continue;
            slots_[probe(s.a, s.b)] = s;
            ++used_;
        }
    }
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

struct ContactEvent {
    Ref<GameObject> a, b;
    glm::vec3 point, normalA, relVelA;
};

}  // namespace

// ---- the world's state --------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    GameDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    CollisionObjectPool objectPool;  // outlives the entries below, which hold its objects
    std::uint32_t collideMask[32];   // bit b of collideMask[a]: layers a and b collide

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    // Entries with a collision object of their own. Each watches its transform (the transform's
    // watcher is the first of its entries, chained by nextOnTransform), so a sync looks only at
    // those whose transform or layer changed.
    std::vector<ColliderEntry*> statics;
    std::vector<Transform*> changedTransforms;   // scratch of sync()
    std::vector<ColliderEntry*> changedStatics;  // scratch of sync()
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<ColliderEntry*> unassigned;
    std::vector<BodyEntry*> freshBodies;
    bool structureDirty = false;

    PairTable pairs;
    std::vector<ContactEvent> events;
    std::vector<ColliderEntry*> reassign;
    std::vector<ColliderEntry*> movedNow;  // statics moved in this sync
    long long steps = 0;

    Impl() {
        std::fill(std::begin(collideMask), std::end(collideMask), kAllLayers);
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // Static props never move by themselves: Bullet need not refresh their boxes every step.
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // A moving box is stretched ahead in the direction it moves (by half its size), so a
        // walker leaves its box every few frames rather than every frame; only the broadphase's
        // bookkeeping changes, never which shapes touch.
        broadphase.m_prediction = 1.0f;
    }

    int groupOf(int layer) const { return static_cast<int>(1u << layer); }
    int maskOf(int layer) const { return static_cast<int>(collideMask[layer]); }

    // ---- structure ---------------------------------------------------------------------------

    BodyEntry* findOwnerBody(const Collider& c) const {
        for (const Transform* t = &c.gameObject()->transform(); t; t = t->parent()) {
            for (const auto& comp : t->gameObject()->components()) {
                if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->entry_) return rb->entry_;
            }
        }
        return nullptr;
    }

    // Wakes every body whose box overlaps `obj` (before obj goes away or after game code moved it).
    void wakePartners(btCollisionObject* obj) {
        btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
        if (!proxy) return;
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphaseProxy* other = pairs[i].m_pProxy0 == proxy   ? pairs[i].m_pProxy1
                                       : pairs[i].m_pProxy1 == proxy ? pairs[i].m_pProxy0
                                                                     : nullptr;
            if (!other) continue;
            auto* o = static_cast<btCollisionObject*>(other->m_clientObject);
            if (Actor* a = actorOf(o); a && a->type == Actor::Type::Body)
                wakeBody(*static_cast<BodyEntry*>(a));
        }
    }

    static void watch(ColliderEntry& e) {
        Transform& t = e.go->transform();
        e.nextOnTransform = static_cast<ColliderEntry*>(t.watcher());
        t.setWatcher(&e);
    }
    static void unwatch(ColliderEntry& e) {
        Transform& t = e.go->transform();
        auto* head = static_cast<ColliderEntry*>(t.watcher());
        if (head == &e) {
            t.setWatcher(e.nextOnTransform);
        } else {
            for (ColliderEntry* p = head; p; p = p->nextOnTransform) {
                if (p->nextOnTransform == &e) {
                    p->nextOnTransform = e.nextOnTransform;
                    break;
                }
            }
        }
        e.nextOnTransform = nullptr;
    }

    void removeStaticAt(ColliderEntry& e) {
        if (e.staticIndex == kNoIndex) return;
        unwatch(e);
        ColliderEntry* last = statics.back();
        statics[e.staticIndex] = last;
        last->staticIndex = e.staticIndex;
        statics.pop_back();
        e.staticIndex = kNoIndex;
    }

    // Takes the collider out of Bullet and out of its body; it then belongs to nothing.
    void detach(ColliderEntry& e) {
        if (e.object) {
            wakePartners(e.object.get());
            world.removeCollisionObject(e.object.get());
            e.object.reset();
            e.shape.reset();
            removeStaticAt(e);
        }
        if (BodyEntry* b = e.body) {
            if (std::erase(b->members, &e) > 0) {
                b->needsRebuild = true;
                // The body's compound may still point at the shape until it is rebuilt.
                if (e.shape) b->retired.push_back(std::move(e.shape));
            }
            std::erase(b->triggers, &e);
            e.body = nullptr;
        }
        structureDirty = true;
    }

    void unassign(ColliderEntry& e) {
        detach(e);
        if (!e.pending) {
            e.pending = true;
            unassigned.push_back(&e);
        }
    }

    void makeOwnObject(ColliderEntry& e, bool trigger) {
        Transform& t = e.go->transform();
        float volume = 0.0f;
        e.seenScale = t.lossyScale();
        e.shape = makeShape(*e.collider, e.seenScale, volume);
        e.object = objectPool.make();
        e.object->setCollisionShape(e.shape.get());
        e.object->setWorldTransform(makeTransform(t.transformPoint(e.collider->center()), t.rotation()));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object->setCollisionFlags(flags);
        e.object->setUserPointer(static_cast<Actor*>(&e));
        e.type = trigger ? Actor::Type::Trigger : Actor::Type::Static;
        e.owner = e.body ? e.body->rb->gameObject() : e.go;
        e.layer = e.go->layer();
        e.seenVersion = t.version();
        e.seenParent = t.parent();
        world.addFixedObject(e.object.get(), groupOf(e.layer), maskOf(e.layer));
        // Asleep, as Bullet keeps fixed objects; we refresh its box when the transform moves.
        e.object->forceActivationState(ISLAND_SLEEPING);
        e.mobile = false;
        e.staticIndex = statics.size();
        statics.push_back(&e);
        watch(e);
    }

    void assign(ColliderEntry& e) {
        e.pending = false;
        BodyEntry* b = findOwnerBody(*e.collider);
        e.body = b;
        if (b && !e.collider->isTrigger()) {
            b->members.push_back(&e);
            b->needsRebuild = true;
            e.type = Actor::Type::Body;
            e.owner = b->rb->gameObject();
            return;
        }
        makeOwnObject(e, e.collider->isTrigger());
        if (b) b->triggers.push_back(&e);
    }

    void removeBodyFromWorld(BodyEntry& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    void rebuildBody(BodyEntry& b) {
        RigidBody& rb = *b.rb;
        Transform& t = rb.gameObject()->transform();
        const bool hadBody = b.body != nullptr;
        btVector3 linVel = toBt(rb.velocity_), angVel = toBt(rb.angularVelocity_);
        if (hadBody) {
            linVel = b.body->getLinearVelocity();
            angVel = b.body->getAngularVelocity();
        }
        removeBodyFromWorld(b);
        b.compound.reset();
        b.retired.clear();
        for (ColliderEntry* m : b.members) m->shape.reset();

        const glm::vec3 p = t.position();
        const glm::quat r = t.rotation();
        const glm::quat invR = glm::inverse(r);
        glm::vec3 comSum(0.0f);
        float totalVolume = 0.0f;
        for (ColliderEntry* m : b.members) {
            Transform& ct = m->go->transform();
            float volume = 0.0f;
            m->seenScale = ct.lossyScale();
            m->shape = makeShape(*m->collider, m->seenScale, volume);
            m->relPos = invR * (ct.transformPoint(m->collider->center()) - p);
            m->relRot = glm::normalize(invR * ct.rotation());
            m->seenVersion = ct.version();
            m->seenParent = ct.parent();
            comSum += volume * m->relPos;
            totalVolume += volume;
        }
        glm::vec3 com = totalVolume > 0.0f ? comSum / totalVolume : glm::vec3(0.0f);

        btCollisionShape* shape = &b.empty;
        if (b.members.size() == 1 && nearlyEqual(b.members[0]->relRot, glm::quat(1, 0, 0, 0))) {
            shape = b.members[0]->shape.get();
            com = b.members[0]->relPos;
        } else if (!b.members.empty()) {
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
            for (ColliderEntry* m : b.members)
                b.compound->addChildShape(makeTransform(m->relPos - com, m->relRot), m->shape.get());
            shape = b.compound.get();
        }
        b.com = com;
        b.kinematic = rb.kinematic_;
        b.collides = !b.members.empty();
        b.childMembers = std::any_of(b.members.begin(), b.members.end(),
                                     [&t](const ColliderEntry* m) { return &m->go->transform() != &t; });

        const float mass = rb.kinematic_ ? 0.0f : rb.mass_;
        btVector3 inertia(0, 0, 0);
        if (!rb.kinematic_) {
            if (b.members.empty()) {
                inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
            } else {
                shape->calculateLocalInertia(mass, inertia);
            }
        }
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserPointer(static_cast<Actor*>(&b));
        } else {
            b.body->setCollisionShape(shape);
            b.body->setMassProps(mass, inertia);
        }
        int flags = b.body->getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (rb.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.members.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.body->setCollisionFlags(flags);
        const btTransform pose = makeTransform(p + r * com, r);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.written = pose;
        b.writtenRotation = r;
        b.body->updateInertiaTensor();

        b.owner = rb.gameObject();
        b.layer = b.owner->layer();
        b.seenVersion = t.version();
        world.addRigidBody(b.body.get(), groupOf(b.layer), maskOf(b.layer));
        b.inWorld = true;
        applyBodySettings(b, world.getGravity());

        if (rb.kinematic_) {
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            b.body->setLinearVelocity(linVel * b.body->getLinearFactor());
            b.body->setAngularVelocity(angVel * b.body->getAngularFactor());
        }
        if (!hadBody) {
            // What game code did to the RigidBody before it entered the world.
            if (!rb.kinematic_) {
                b.body->applyCentralForce(toBt(rb.pendingForce_));
                b.body->applyTorque(toBt(rb.pendingTorque_));
                b.body->applyTorqueImpulse(toBt(rb.pendingAngularImpulse_));
            }
            rb.pendingForce_ = rb.pendingTorque_ = rb.pendingAngularImpulse_ = glm::vec3(0.0f);
            if (rb.startAsleep_ && !rb.kinematic_) b.body->forceActivationState(ISLAND_SLEEPING);
            rb.startAsleep_ = false;
        } else {
            wakeBody(b);  // its shape or mass changed under it
        }
        b.needsRebuild = false;
    }

    void syncStructure() {
        while (structureDirty) {
            structureDirty = false;
            // A new body takes over the colliders below it (static ones, or an outer body's).
            std::vector<BodyEntry*> fresh;
            fresh.swap(freshBodies);
            for (BodyEntry* b : fresh) {
                b->fresh = false;
                b->needsRebuild = true;
                for (Collider* c : b->rb->gameObject()->getComponentsInChildren<Collider>())
                    if (c->entry_ && c->entry_->body != b) unassign(*c->entry_);
            }
            std::vector<ColliderEntry*> list;
            list.swap(unassigned);
            for (ColliderEntry* e : list) assign(*e);
            for (auto& b : bodies)
                if (b->needsRebuild) rebuildBody(*b);
        }
    }

    // ---- poses -------------------------------------------------------------------------------

    void teleport(BodyEntry& b) {
        Transform& t = b.owner->transform();
        const glm::quat r = t.rotation();
        const btTransform pose = makeTransform(t.position() + r * b.com, r);
        b.body->setWorldTransform(pose);
        b.written = pose;
        b.writtenRotation = r;
        if (!b.kinematic) {
            b.body->setInterpolationWorldTransform(pose);
            wakeBody(b);
            b.teleported = true;
            world.teleportedThisStep = true;
        }
        world.updateSingleAabb(b.body.get());
    }

    // True when a member on a child transform has moved relative to its body, or changed scale.
    bool memberChanged(BodyEntry& b, const Transform& bodyTransform) {
        bool changed = false;
        for (ColliderEntry* m : b.members) {
            const Transform& ct = m->go->transform();
            if (ct.version() == m->seenVersion) continue;
            if (&ct == &bodyTransform) {
                if (!nearlyEqual(ct.lossyScale(), m->seenScale)) changed = true;
            } else {
                const glm::quat invR = glm::inverse(bodyTransform.rotation());
                const glm::vec3 rel =
                    invR * (ct.transformPoint(m->collider->center()) - bodyTransform.position());
                if (ct.parent() != m->seenParent) {
                    reassign.push_back(m);  // may have left the body's subtree
                    changed = true;
                } else if (!nearlyEqual(rel, m->relPos) ||
                           !nearlyEqual(glm::normalize(invR * ct.rotation()), m->relRot) ||
                           !nearlyEqual(ct.lossyScale(), m->seenScale)) {
                    changed = true;
                }
            }
            m->seenVersion = ct.version();
        }
        return changed;
    }

    // New collision filter for an object's layer; what rested on it or against it wakes up.
    void refilter(btCollisionObject& o, int layer) {
        btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        wakePartners(&o);
        if (Actor* a = actorOf(&o); a && a->type == Actor::Type::Body) wakeBody(*static_cast<BodyEntry*>(a));
        proxy->m_collisionFilterGroup = groupOf(layer);
        proxy->m_collisionFilterMask = maskOf(layer);
        world.refreshBroadphaseProxy(&o);
    }

    // Pushes to Bullet what game code changed since the last sync.
    void sync() {
        syncStructure();
        reassign.clear();
        for (size_t i = 0, n = bodies.size(); i < n; ++i) {
            prefetchBodies(i, n);
            BodyEntry& b = *bodies[i];
            if (!b.inWorld) continue;
            b.preStepVelocity = b.body->getLinearVelocity();  // for the contacts of the coming step
            Transform& t = b.owner->transform();
            if (b.owner->layer() != b.layer) {
                b.layer = b.owner->layer();
                refilter(*b.body, b.layer);
            }
            const bool moved = t.version() != b.seenVersion;
            if ((moved || b.childMembers) && !b.members.empty() && memberChanged(b, t)) {
                if (!reassign.empty() && reassign.back()->body == &b) continue;  // rebuilt below
                rebuildBody(b);
                continue;
            }
            if (moved) {
                teleport(b);
                b.seenVersion = t.version();
            }
        }
        // The statics whose transform or layer changed, in the order of the statics list.
        Transform::takeWatchedChanges(changedTransforms);
        changedStatics.clear();
        for (Transform* t : changedTransforms)
            for (auto* e = static_cast<ColliderEntry*>(t->watcher()); e; e = e->nextOnTransform)
                changedStatics.push_back(e);
        std::sort(
            changedStatics.begin(), changedStatics.end(),
            [](const ColliderEntry* a, const ColliderEntry* b) { return a->staticIndex < b->staticIndex; });
        for (ColliderEntry* e : changedStatics) {
            if (const int layer = e->go->layer(); layer != e->layer) {
                e->layer = layer;
                refilter(*e->object, layer);
            }
            const Transform& t = e->go->transform();
            if (t.version() == e->seenVersion) continue;
            e->seenVersion = t.version();
            if (t.parent() != e->seenParent || !nearlyEqual(t.lossyScale(), e->seenScale)) {
                reassign.push_back(e);  // may now belong to a body, or needs a new shape
                continue;
            }
            const btTransform pose = makeTransform(t.transformPoint(e->collider->center()), t.rotation());
            // Set again where it was (a behaviour writing the same pose every frame): nothing moved.
            const btTransform& was = e->object->getWorldTransform();
            if (pose.getOrigin() == was.getOrigin() && pose.getBasis() == was.getBasis()) continue;
            e->object->setWorldTransform(pose);
            if (!e->mobile) {
                // A collider that game code moves: Bullet's broadphase moves a resting box out of
                // its tree of fixed boxes and back each time, which costs more than the move. Kept
                // awake (and so refreshed by Bullet every step) it stays among the moving boxes.
                e->mobile = true;
                e->object->setCollisionFlags(e->object->getCollisionFlags() |
                                             btCollisionObject::CF_KINEMATIC_OBJECT);
                e->object->forceActivationState(DISABLE_DEACTIVATION);
                world.listFixedObject(e->object.get());
            }
            world.updateSingleAabb(e->object.get());
            e->moved = true;
            movedNow.push_back(e);
        }
        if (!movedNow.empty()) {
            // Bodies resting against a collider that game code moved must notice.
            btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
            for (int i = 0; i < pairs.size(); ++i) {
                Actor* a0 = actorOf(static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject));
                Actor* a1 = actorOf(static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject));
                if (!a0 || !a1) continue;
                if (a0->moved && a1->type == Actor::Type::Body) wakeBody(*static_cast<BodyEntry*>(a1));
                if (a1->moved && a0->type == Actor::Type::Body) wakeBody(*static_cast<BodyEntry*>(a0));
            }
            for (ColliderEntry* e : movedNow) e->moved = false;
            movedNow.clear();
        }
        if (!reassign.empty()) {
            for (ColliderEntry* e : reassign) unassign(*e);
            reassign.clear();
            syncStructure();
        }
    }

    // Requests the records of the bodies a little ahead of a loop over them, then their objects.
    void prefetchBodies(size_t i, size_t n) const {
#if defined(__GNUC__)
        if (i + kPrefetchAhead < n) __builtin_prefetch(bodies[i + kPrefetchAhead].get());
#endif
        if (i + kPrefetchAhead / 2 < n) {
            const BodyEntry& ahead = *bodies[i + kPrefetchAhead / 2];
            prefetchPollFields(ahead.owner);
#if defined(__GNUC__)
            if (ahead.body) __builtin_prefetch(ahead.body.get());
#endif
        }
    }

    void writeBack() {
        for (size_t i = 0, n = bodies.size(); i < n; ++i) {
            prefetchBodies(i, n);
            BodyEntry& b = *bodies[i];
            if (!b.inWorld || b.kinematic || !b.body->isActive()) continue;
            const btTransform& pose = b.body->getWorldTransform();
            // Awake bodies at rest still creep by rounding errors, and sliding ones do not turn:
            // the transform follows only what really changed.
            const bool turned = !sameBasis(pose.getBasis(), b.written.getBasis());
            if (!turned && sameVector(pose.getOrigin(), b.written.getOrigin())) continue;
            Transform& t = b.owner->transform();
            if (turned) {
                b.written = pose;
                b.writtenRotation = glm::normalize(toGlm(pose.getRotation()));
                t.setPosition(toGlm(pose.getOrigin()) - b.writtenRotation * b.com);
                t.setRotation(b.writtenRotation);
            } else {
                // Same basis as written: the rotation in the transform still holds.
                b.written.setOrigin(pose.getOrigin());
                t.setPosition(toGlm(pose.getOrigin()) - b.writtenRotation * b.com);
            }
            b.seenVersion = t.version();
            for (ColliderEntry* m : b.members) m->seenVersion = m->go->transform().version();
        }
    }

    glm::vec3 preStepVelocity(const Actor* a) const {
        if (a->type != Actor::Type::Body) return glm::vec3(0.0f);
        return toGlm(static_cast<const BodyEntry*>(a)->preStepVelocity);
    }

    // Finds the pairs that began to touch in this step. A pair is in contact while any of its
    // manifolds has a point at distance <= 0; once in contact it stays so while points within
    // Bullet's contact margin remain, so that a resting body that hovers a hair above the ground
    // is not reported again and again.
    void collectContacts() {
        const int n = dispatcher.getNumManifolds();
        const auto step = static_cast<std::uint32_t>(steps);
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const Actor* a0 = actorOf(m->getBody0());
            const Actor* a1 = actorOf(m->getBody1());
            if (!a0 || !a1 || a0->owner == a1->owner) continue;
            const bool lowFirst = std::less<const GameObject*>()(a0->owner, a1->owner);
            PairTable::Slot& slot =
                lowFirst ? pairs.find(a0->owner, a1->owner, step) : pairs.find(a1->owner, a0->owner, step);
            slot.visit(step);
            bool touchingNow = false;
            for (int k = 0; k < points && !touchingNow; ++k)
                touchingNow = m->getContactPoint(k).getDistance() <= 0.0f;
            if (!touchingNow && !slot.touchingBefore()) continue;
            if (touchingNow && !slot.touchingBefore() && slot.touched != step) {
                int deepest = 0;
                for (int k = 1; k < points; ++k)
                    if (m->getContactPoint(k).getDistance() < m->getContactPoint(deepest).getDistance())
                        deepest = k;
                const btManifoldPoint& pt = m->getContactPoint(deepest);
                // Bullet's normal points from body 1 toward body 0.
                const glm::vec3 n0 = toGlm(pt.m_normalWorldOnB);
                const glm::vec3 rel0 = preStepVelocity(a0) - preStepVelocity(a1);
                ContactEvent e;
                e.a = lowFirst ? a0->owner : a1->owner;
                e.b = lowFirst ? a1->owner : a0->owner;
                e.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                e.normalA = lowFirst ? n0 : -n0;
                e.relVelA = lowFirst ? rel0 : -rel0;
                events.push_back(std::move(e));
            }
            slot.touched = step;
        }
    }

    static void deliver(GameObject* self, GameObject* other, const glm::vec3& point, const glm::vec3& normal,
                        const glm::vec3& relVel) {
        Ref<GameObject> selfRef(self), otherRef(other);
        Contact c;
        c.other = other;
        c.otherTransform = &other->transform();
        c.point = point;
        c.normal = normal;
        c.relativeVelocity = relVel;
        const size_t n = self->components().size();
        for (size_t i = 0; i < n && selfRef.alive() && otherRef.alive() && i < self->components().size();
             ++i) {
            auto* b = dynamic_cast<Behaviour*>(self->components()[i].get());
            if (b && b->isActiveAndEnabled()) b->onContact(c);
        }
    }

    void dispatchContacts() {
        std::vector<ContactEvent> list;
        list.swap(events);
        for (const ContactEvent& e : list) {
            if (!e.a.alive() || !e.b.alive()) continue;
            deliver(e.a.get(), e.b.get(), e.point, e.normalA, e.relVelA);
            if (!e.a.alive() || !e.b.alive()) continue;
            deliver(e.b.get(), e.a.get(), e.point, -e.normalA, -e.relVelA);
        }
    }

    void step(float dt) {
        sync();
        world.stepSimulation(dt, 0);
        ++steps;
        if (world.teleportedThisStep) {
            for (auto& b : bodies) b->teleported = false;
            world.teleportedThisStep = false;
        }
        writeBack();
        collectContacts();
        dispatchContacts();
    }
};

// ---- the system ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // The engine frees objects before systems, so nothing should be left; if something is, let go
    // of it cleanly and make its component forget us.
    Impl& w = *impl_;
    for (auto& b : w.bodies) {
        w.removeBodyFromWorld(*b);
        b->rb->entry_ = nullptr;
        b->rb->world_ = nullptr;
    }
    for (auto& c : w.colliders) {
        if (c->object) {
            w.world.removeCollisionObject(c->object.get());
            w.unwatch(*c);
        }
        c->collider->entry_ = nullptr;
        c->collider->world_ = nullptr;
    }
    w.bodies.clear();
    w.colliders.clear();
}

PhysicsWorld* PhysicsWorld::find() {
    PhysicsWorld* w = Engine::exists() ? Engine::current().system<PhysicsWorld>() : nullptr;
    if (!w && !gMissingWorldLogged) {
        gMissingWorldLogged = true;
        logWarning("no PhysicsWorld in the engine: colliders and rigid bodies do nothing");
    }
    return w;
}

void PhysicsWorld::fixedStep(float fixedDt) {
    impl_->step(fixedDt);
}

void PhysicsWorld::objectDestroyed(GameObject& object) {
    impl_->pairs.forget(&object);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, std::uint32_t layerMask) {
    const float len = glm::length(direction);
    if (!(maxDistance > 0.0f) || !(len > 1e-8f) || !std::isfinite(len)) return std::nullopt;
    Impl& w = *impl_;
    w.sync();
    const float dist = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = toBt(origin), to = toBt(origin + direction / len * dist);
    LayerRayCallback cb(from, to, layerMask);
    w.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    const Actor* a = actorOf(cb.m_collisionObject);
    if (!a) return std::nullopt;
    const ColliderEntry* ce = nullptr;
    if (a->type == Actor::Type::Body) {
        const auto* b = static_cast<const BodyEntry*>(a);
        if (b->members.size() == 1) {
            ce = b->members[0];
        } else if (b->compound && cb.childIndex >= 0 &&
                   static_cast<size_t>(cb.childIndex) < b->members.size()) {
            ce = b->members[static_cast<size_t>(cb.childIndex)];
        }
    } else {
        ce = static_cast<const ColliderEntry*>(a);
    }
    RaycastHit hit;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * dist;
    hit.object = ce ? ce->go : a->owner;
    hit.collider = ce ? ce->collider : nullptr;
    return hit;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!DS_CHECK(a >= 0 && a < 32 && b >= 0 && b < 32, "layers are 0 to 31")) return;
    Impl& w = *impl_;
    const std::uint32_t before = w.collideMask[a];
    if (ignore) {
        w.collideMask[a] &= ~(1u << b);
        w.collideMask[b] &= ~(1u << a);
    } else {
        w.collideMask[a] |= 1u << b;
        w.collideMask[b] |= 1u << a;
    }
    if (w.collideMask[a] == before) return;
    for (auto& body : w.bodies)
        if (body->inWorld) w.refilter(*body->body, body->layer);
    for (ColliderEntry* e : w.statics) w.refilter(*e->object, e->layer);
}

bool PhysicsWorld::layerCollisionIgnored(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (impl_->collideMask[a] & (1u << b)) == 0;
}

glm::vec3 PhysicsWorld::gravity() const {
    return toGlm(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
    impl_->world.setGravity(toBt(g));  // also every body that uses world gravity
    for (auto& b : impl_->bodies)
        if (b->inWorld && !b->rb->kinematic_ && b->rb->useGravity_) wakeBody(*b);
}

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const auto& b) { return b->inWorld; }));
}
std::size_t PhysicsWorld::staticColliderCount() const {
    return impl_->statics.size();
}
std::size_t PhysicsWorld::bulletObjectCount() const {
    return bulletObjects().size();
}
std::vector<const btCollisionObject*> PhysicsWorld::bulletObjects() const {
    const btCollisionObjectArray& listed = impl_->world.getCollisionObjectArray();
    std::vector<const btCollisionObject*> out;
    for (int i = 0; i < listed.size(); ++i) out.push_back(listed[i]);
    for (const ColliderEntry* e : impl_->statics)
        if (!e->mobile) out.push_back(e->object.get());
    return out;
}
long long PhysicsWorld::stepCount() const {
    return impl_->steps;
}
const btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() const {
    return impl_->world;
}

// ---- registration (from the components' enabled / disabled hooks) --------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    Impl& w = *impl_;
    auto e = std::make_unique<ColliderEntry>(c, c.gameObject());
    e->index = w.colliders.size();
    e->pending = true;
    c.entry_ = e.get();
    w.unassigned.push_back(e.get());
    w.colliders.push_back(std::move(e));
    w.structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    Impl& w = *impl_;
    ColliderEntry* e = c.entry_;
    if (!e) return;
    w.detach(*e);
    if (e->pending) std::erase(w.unassigned, e);
    const size_t i = e->index;
    if (i != w.colliders.size() - 1) {
        std::swap(w.colliders[i], w.colliders.back());
        w.colliders[i]->index = i;
    }
    w.colliders.pop_back();
    c.entry_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (c.entry_) impl_->unassign(*c.entry_);
}

void PhysicsWorld::addBody(RigidBody& rb) {
    Impl& w = *impl_;
    auto b = std::make_unique<BodyEntry>(rb);
    b->owner = rb.gameObject();
    b->index = w.bodies.size();
    rb.entry_ = b.get();
    w.freshBodies.push_back(b.get());
    w.bodies.push_back(std::move(b));
    w.structureDirty = true;
}

void PhysicsWorld::removeBody(RigidBody& rb) {
    Impl& w = *impl_;
    BodyEntry* b = rb.entry_;
    if (!b) return;
    if (b->body) {
        // Keep the motion for a later return (re-enabled component or reactivated object).
        rb.velocity_ = toGlm(b->body->getLinearVelocity());
        rb.angularVelocity_ = toGlm(b->body->getAngularVelocity());
        if (b->inWorld) w.wakePartners(b->body.get());
        w.removeBodyFromWorld(*b);
    }
    // Its colliders become static where physics left them (or join a body further up).
    for (ColliderEntry* m : std::vector<ColliderEntry*>(b->members)) w.unassign(*m);
    for (ColliderEntry* t : std::vector<ColliderEntry*>(b->triggers)) w.unassign(*t);
    std::erase(w.freshBodies, b);
    rb.entry_ = nullptr;  // before the ancestor search of the colliders' new owners
    const size_t i = b->index;
    if (i != w.bodies.size() - 1) {
        std::swap(w.bodies[i], w.bodies.back());
        w.bodies[i]->index = i;
    }
    w.bodies.pop_back();
    w.structureDirty = true;
}

void PhysicsWorld::bodyChanged(RigidBody& rb) {
    if (!rb.entry_) return;
    rb.entry_->needsRebuild = true;
    impl_->structureDirty = true;
}

}  // namespace engine
