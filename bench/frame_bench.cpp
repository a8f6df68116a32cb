// The whole simulation frame of the city play scene, headless (physics, navigation agents,
// animals, pedestrians and traffic, animation, cameras, HUD and game logic; nothing drawn),
// against a bare program doing the same scene's physics, crowd and animation on the bare
// libraries, and the play scene's load time.
//
// The game runs from its start scene through the menu and the briefing with the autoplay driver
// (the driver's own work is outside the timed frame) at a fixed 1/30 s frame. Once the level
// runs, the bare side copies what the game holds then:
//   physics    a plain btDiscreteDynamicsWorld with every collision object of the game's world
//              (the same shapes, flags, masses, collision groups and masks, the same tuning of
//              the world and its broadphase, and a pair filter
//              that skips pairs of two fixed objects, as the game's does); before each frame its
//              bodies take the pose, velocities and activation of the game's bodies, the
//              colliders the game moved (people and animals carry some) move the same way, and
//              it takes as many 0.02 s steps as the game's frame did;
//   crowd      a dtCrowd on the game's navigation mesh with the same avoidance settings, filters
//              and agents; each frame it gets the changes the game made (agents joining or
//              leaving, new parameters, targets), updates by the frame time and copies every
//              agent's position and heading out to plain arrays;
//   animation  for each character the game animates, the curves of the clip it plays, evaluated
//              at the same clip time and turned into each bone's local rotation and position in
//              plain arrays (far or unseen characters at a lower rate, by the game's rule).
// What the bare side copies from the game is read between frames, outside its timing. Both run
// in alternating chunks of frames; times are this thread's CPU time. The last line is the result:
//   frame ratio R (ours A, bare B)      A, B: median milliseconds per frame
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <btBulletDynamicsCommon.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ads/bannerAd.h"
#include "content/Autoplay.h"
#include "content/GameSetup.h"
#include "content/PlayScene.h"
#include "content/Scenes.h"
#include "level/PlayArea.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "state/MyGameprefs.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kLevel = 15;  // traffic, boats, people: the busiest streets
constexpr int kWarmupFrames = 150;
constexpr int kChunks = 40;
constexpr int kFramesPerChunk = 30;

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- physics ------------------------------------------------------------------------------------

// A copy of the game's Bullet world in a plain one.
class BarePhysics {
  public:
    struct BodyState {
        btRigidBody* body;
        btTransform pose;
        btVector3 linear, angular;
        int activation;
    };
    // A collider without a body that the game moved (people and animals carry them).
    struct Move {
        btCollisionObject* object;
        btTransform pose;
        int flags, activation;
    };

    BarePhysics() { world_.getPairCache()->setOverlapFilterCallback(&filter_); }
    ~BarePhysics() { clear(); }

    // Copies every collision object of `physics`, with copies of their shapes (the game frees its
    // own when their objects go), into a plain world as a plain program adds them.
    void mirror(const engine::PhysicsWorld& physics) {
        clear();
        const btDiscreteDynamicsWorld& game = physics.bulletWorld();
        world_.setGravity(game.getGravity());
        world_.setForceUpdateAllAabbs(game.getForceUpdateAllAabbs());
        if (const auto* dbvt = dynamic_cast<const btDbvtBroadphase*>(game.getBroadphase()))
            broadphase_.m_prediction = dbvt->m_prediction;
        world_.getSolverInfo() = const_cast<btDiscreteDynamicsWorld&>(game).getSolverInfo();
        const std::vector<const btCollisionObject*> objects = physics.bulletObjects();
        for (const btCollisionObject* o : objects) {
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
            const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
            if (const btRigidBody* rb = btRigidBody::upcast(o)) {
                const float mass = rb->getInvMass() > 0.0f ? 1.0f / rb->getInvMass() : 0.0f;
                const btVector3 inv = rb->getInvInertiaDiagLocal();
                const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                                        inv.z() > 0 ? 1 / inv.z() : 0);
                btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, copyShape(*rb->getCollisionShape()),
                                                              inertia);
                info.m_startWorldTransform = rb->getWorldTransform();
                info.m_linearDamping = rb->getLinearDamping();
                info.m_angularDamping = rb->getAngularDamping();
                info.m_friction = rb->getFriction();
                info.m_restitution = rb->getRestitution();
                auto* copy = new btRigidBody(info);
                copy->setCollisionFlags(rb->getCollisionFlags());
                copy->setLinearFactor(rb->getLinearFactor());
                copy->setAngularFactor(rb->getAngularFactor());
                copy->setGravity(rb->getGravity());
                copy->setFlags(rb->getFlags());
                copy->forceActivationState(rb->getActivationState());
                world_.addRigidBody(copy, group, mask);
                if (!rb->isStaticObject()) byGame_.push_back({rb, copy});
            } else {
                auto* copy = new btCollisionObject();
                copy->setCollisionShape(copyShape(*o->getCollisionShape()));
                copy->setWorldTransform(o->getWorldTransform());
                copy->setCollisionFlags(o->getCollisionFlags());
                copy->setFriction(o->getFriction());
                copy->setRestitution(o->getRestitution());
                world_.addCollisionObject(copy, group, mask);
                copy->forceActivationState(o->getActivationState());
                colliders_.push_back({o, copy, o->getWorldTransform()});
            }
        }
        mirroredCount_ = objects.size();
    }
    bool stale(const engine::PhysicsWorld& physics) const { return physics.bulletObjectCount() != mirroredCount_; }

    // What the game's moving bodies are like now (between frames; untimed).
    void record(const engine::PhysicsWorld& physics, std::vector<BodyState>& out, std::vector<Move>& moves) {
        out.clear();
        moves.clear();
        // Only bodies the game still has (it frees those of destroyed objects).
        present_.clear();
        for (const btCollisionObject* o : physics.bulletObjects()) present_.insert(o);
        for (const auto& [game, copy] : byGame_)
            if (present_.count(game))
                out.push_back({copy, game->getWorldTransform(), game->getLinearVelocity(),
                               game->getAngularVelocity(), game->getActivationState()});
        for (Collider& c : colliders_) {
            if (!present_.count(c.game)) continue;
            const btTransform& pose = c.game->getWorldTransform();
            if (pose.getOrigin() == c.last.getOrigin() && pose.getBasis() == c.last.getBasis()) continue;
            c.last = pose;
            moves.push_back({c.copy, pose, c.game->getCollisionFlags(), c.game->getActivationState()});
        }
    }

    [[gnu::noinline]] void frame(const std::vector<BodyState>& states, const std::vector<Move>& moves, int steps) {
        for (const Move& m : moves) {
            m.object->setWorldTransform(m.pose);
            if (m.object->getCollisionFlags() != m.flags) m.object->setCollisionFlags(m.flags);
            if (m.object->getActivationState() != m.activation) m.object->forceActivationState(m.activation);
            world_.updateSingleAabb(m.object);
        }
        for (const BodyState& s : states) {
            btRigidBody* b = s.body;
            b->setWorldTransform(s.pose);
            b->setInterpolationWorldTransform(s.pose);
            b->setLinearVelocity(s.linear);
            b->setAngularVelocity(s.angular);
            if (b->getActivationState() != s.activation) b->forceActivationState(s.activation);
            if (s.activation != ISLAND_SLEEPING) world_.updateSingleAabb(b);
        }
        for (int i = 0; i < steps; ++i) world_.stepSimulation(engine::Engine::fixedDeltaTime(), 0);
    }

    int objects() const { return world_.getNumCollisionObjects(); }
    size_t bodies() const { return byGame_.size(); }

  private:
    void clear() {
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) {
            btCollisionObject* o = world_.getCollisionObjectArray()[i];
            world_.removeCollisionObject(o);
            delete o;
        }
        byGame_.clear();
        colliders_.clear();
        shapes_.clear();
    }
    // The game's shapes: boxes, spheres, capsules and compounds of them.
    btCollisionShape* copyShape(const btCollisionShape& shape) {
        std::unique_ptr<btCollisionShape> copy;
        switch (shape.getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                copy = std::make_unique<btBoxShape>(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                copy = std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(shape).getRadius());
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto& c = static_cast<const btCapsuleShape&>(shape);
                copy = std::make_unique<btCapsuleShape>(c.getRadius(), 2.0f * c.getHalfHeight());
                break;
            }
            case COMPOUND_SHAPE_PROXYTYPE: {
                const auto& c = static_cast<const btCompoundShape&>(shape);
                auto compound = std::make_unique<btCompoundShape>();
                for (int i = 0; i < c.getNumChildShapes(); ++i)
                    compound->addChildShape(c.getChildTransform(i), copyShape(*c.getChildShape(i)));
                copy = std::move(compound);
                break;
            }
            default:
                std::fprintf(stderr, "frame_bench: a shape of type %d is not copied\n", shape.getShapeType());
                std::abort();
        }
        copy->setMargin(shape.getMargin());
        copy->setLocalScaling(shape.getLocalScaling());
        shapes_.push_back(std::move(copy));
        return shapes_.back().get();
    }

    // The collision groups and masks, and no pairs of two objects that never move (Bullet's
    // default groups do the same; the game's are its layers).
    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            return !(static_cast<const btCollisionObject*>(p0->m_clientObject)->isStaticOrKinematicObject() &&
                     static_cast<const btCollisionObject*>(p1->m_clientObject)->isStaticOrKinematicObject());
        }
    } filter_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::pair<const btRigidBody*, btRigidBody*>> byGame_;
    struct Collider {
        const btCollisionObject* game;
        btCollisionObject* copy;
        btTransform last;
    };
    std::vector<Collider> colliders_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::unordered_set<const btCollisionObject*> present_;
    size_t mirroredCount_ = 0;
};

// ---- crowd --------------------------------------------------------------------------------------

// A dtCrowd following the game's: the same agents, parameters and targets.
class BareCrowd {
  public:
    // One change the game made to agent `index` (by the game's crowd index).
    struct Change {
        enum class Kind { Join, Leave, Params, Target, Stop } kind;
        int index;
        dtCrowdAgentParams params;
        dtPolyRef ref;
        float pos[3];
    };

    BareCrowd(const dtCrowd& game, dtNavMesh* mesh, float maxAgentRadius) : crowd_(dtAllocCrowd()) {
        crowd_->init(game.getAgentCount(), maxAgentRadius, mesh);
        for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
            crowd_->setObstacleAvoidanceParams(i, game.getObstacleAvoidanceParams(i));
        for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) *crowd_->getEditableFilter(i) = *game.getFilter(i);
        bareIndex_.assign(static_cast<size_t>(game.getAgentCount()), -1);
        seen_.resize(static_cast<size_t>(game.getAgentCount()));
        std::vector<Change> joins;
        record(game, joins);
        apply(joins);
    }
    ~BareCrowd() { dtFreeCrowd(crowd_); }

    // The changes since the last call (between frames; untimed).
    void record(const dtCrowd& game, std::vector<Change>& out) {
        out.clear();
        // This Detour's getAgent is not const; nothing is changed through it.
        dtCrowd& crowd = const_cast<dtCrowd&>(game);
        for (int i = 0; i < game.getAgentCount(); ++i) {
            const dtCrowdAgent* a = crowd.getAgent(i);
            Seen& s = seen_[static_cast<size_t>(i)];
            Change c{};
            c.index = i;
            if (a->active != s.active) {
                c.kind = a->active ? Change::Kind::Join : Change::Kind::Leave;
                c.params = a->params;
                dtVcopy(c.pos, a->npos);
                out.push_back(c);
                s = {};
                s.active = a->active;
                s.params = a->params;
                if (!a->active) continue;
            } else if (!a->active) {
                continue;
            } else if (std::memcmp(&a->params, &s.params, sizeof a->params) != 0) {
                c.kind = Change::Kind::Params;
                c.params = a->params;
                out.push_back(c);
                s.params = a->params;
            }
            const bool moving = a->targetState != DT_CROWDAGENT_TARGET_NONE;
            if (moving && (a->targetRef != s.targetRef || dtVdistSqr(a->targetPos, s.targetPos) > 1e-6f)) {
                c.kind = Change::Kind::Target;
                c.ref = a->targetRef;
                dtVcopy(c.pos, a->targetPos);
                out.push_back(c);
                s.targetRef = a->targetRef;
                dtVcopy(s.targetPos, a->targetPos);
            } else if (!moving && s.targetRef != 0) {
                c.kind = Change::Kind::Stop;
                out.push_back(c);
                s.targetRef = 0;
            }
        }
    }

    [[gnu::noinline]] void frame(const std::vector<Change>& changes, float dt) {
        apply(changes);
        crowd_->update(dt, nullptr);
        // What a game does with the result: every agent's position and heading.
        const int n = crowd_->getAgentCount();
        positions_.resize(static_cast<size_t>(n));
        headings_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const dtCrowdAgent* a = crowd_->getAgent(i);
            if (!a->active) continue;
            positions_[static_cast<size_t>(i)] = {a->npos[0], a->npos[1], a->npos[2]};
            if (a->vel[0] * a->vel[0] + a->vel[2] * a->vel[2] > 0.01f)
                headings_[static_cast<size_t>(i)] = std::atan2(a->vel[0], a->vel[2]);
        }
    }
    // How far the copy's agents are from the game's, and how many move on each side.
    std::string compare(const dtCrowd& game) const {
        dtCrowd& g = const_cast<dtCrowd&>(game);
        double sum = 0.0;
        int n = 0, movingGame = 0, movingBare = 0;
        for (int i = 0; i < game.getAgentCount(); ++i) {
            const dtCrowdAgent* a = g.getAgent(i);
            const int b = bareIndex_[static_cast<size_t>(i)];
            if (!a->active || b < 0) continue;
            const dtCrowdAgent* c = crowd_->getAgent(b);
            sum += std::sqrt(dtVdistSqr(a->npos, c->npos));
            ++n;
            movingGame += dtVlenSqr(a->vel) > 0.01f ? 1 : 0;
            movingBare += dtVlenSqr(c->vel) > 0.01f ? 1 : 0;
        }
        char buf[160];
        std::snprintf(buf, sizeof buf, "%d agents %.2f m apart on average; moving: %d in the game, %d in the copy", n,
                      n ? sum / n : 0.0, movingGame, movingBare);
        return buf;
    }
    int agents() const {
        int n = 0;
        for (int i = 0; i < crowd_->getAgentCount(); ++i) n += crowd_->getAgent(i)->active ? 1 : 0;
        return n;
    }

  private:
    struct Seen {
        bool active = false;
        dtCrowdAgentParams params{};
        dtPolyRef targetRef = 0;
        float targetPos[3] = {0, 0, 0};
    };
    void apply(const std::vector<Change>& changes) {
        for (const Change& c : changes) {
            int& b = bareIndex_[static_cast<size_t>(c.index)];
            switch (c.kind) {
                case Change::Kind::Join:
                    b = crowd_->addAgent(c.pos, &c.params);
                    break;
                case Change::Kind::Leave:
                    if (b >= 0) crowd_->removeAgent(b);
                    b = -1;
                    break;
                case Change::Kind::Params:
                    if (b >= 0) crowd_->updateAgentParameters(b, &c.params);
                    break;
                case Change::Kind::Target:
                    if (b >= 0) crowd_->requestMoveTarget(b, c.ref, c.pos);
                    break;
                case Change::Kind::Stop:
                    // As a game's arrival does: no target, standing still.
                    if (b >= 0) {
                        crowd_->resetMoveTarget(b);
                        dtCrowdAgent* a = crowd_->getEditableAgent(b);
                        dtVset(a->vel, 0, 0, 0);
                        dtVset(a->nvel, 0, 0, 0);
                        dtVset(a->dvel, 0, 0, 0);
                    }
                    break;
            }
        }
    }
    dtCrowd* crowd_;
    std::vector<int> bareIndex_;
    std::vector<Seen> seen_;
    std::vector<glm::vec3> positions_;
    std::vector<float> headings_;
};

// ---- animation ----------------------------------------------------------------------------------

// The clips the game's characters play, posed into plain arrays.
class BareAnimation {
  public:
    struct Pose {
        const engine::AnimationClip* clip;
        const std::vector<int>* slots;  // per track, its bone in the arrays below
        float time;
        float rigScale;
    };

    // The characters animated now (untimed).
    void collect() {
        animators_.clear();
        animations_.clear();
        for (engine::GameObject* o : engine::GameObject::allObjects()) {
            if (auto* a = o->getComponent<engine::Animator>()) animators_.emplace_back(a);
            if (auto* a = o->getComponent<engine::Animation>()) animations_.emplace_back(a);
        }
    }

    // What each character plays now and whether the game poses it this frame (untimed), by the
    // game's own rule (far or out of view: at a lower rate; at once on coming into view).
    void record(std::vector<Pose>& out) {
        out.clear();
        ++frame_;
        const engine::AnimationSystem::View view = engine::AnimationSystem::mainView();
        size_t i = 0;
        auto add = [&](const engine::Component& c, const engine::AnimationClip* clip, float normalized, float rig) {
            const size_t slot = i++;
            if (!clip || clip->tracks.empty()) return;
            bool& seen = seen_[&c];
            if (!engine::AnimationSystem::posesNow(view, c.transform().position(), frame_, slot, seen)) return;
            float t = normalized * clip->length;
            if (clip->wrapMode == engine::WrapMode::Loop) t = std::fmod(t, clip->length);
            out.push_back({clip, &slotsFor(c, *clip), std::min(t, clip->length), rig});
        };
        for (const auto& ref : animators_) {
            const engine::Animator* a = ref.get();
            if (!a || !a->isActiveAndEnabled() || !a->controller()) continue;
            const engine::AnimatorState* s = a->controller()->state(a->currentState());
            add(*a, s ? s->clip.get() : nullptr, a->normalizedTime(), a->rigScale());
        }
        for (const auto& ref : animations_) {
            const engine::Animation* a = ref.get();
            if (!a || !a->isActiveAndEnabled() || !a->isPlaying()) continue;
            const engine::ClipPtr clip = a->clip(a->current());
            add(*a, clip.get(), clip ? a->time() / clip->length : 0.0f, a->rigScale());
        }
    }

    [[gnu::noinline]] void frame(const std::vector<Pose>& poses) {
        for (const Pose& p : poses) {
            const std::vector<engine::BoneTrack>& tracks = p.clip->tracks;
            const std::vector<int>& slots = *p.slots;
            for (int s : slots) {
                euler_[static_cast<size_t>(s)] = glm::vec3(0.0f);
                offset_[static_cast<size_t>(s)] = glm::vec3(0.0f);
            }
            for (size_t k = 0; k < tracks.size(); ++k) {
                const size_t s = static_cast<size_t>(slots[k]);
                const float v = tracks[k].curve.evaluate(p.time);
                switch (tracks[k].channel) {
                    case engine::Channel::RotX: euler_[s].x += v; break;
                    case engine::Channel::RotY: euler_[s].y += v; break;
                    case engine::Channel::RotZ: euler_[s].z += v; break;
                    case engine::Channel::PosX: offset_[s].x += v; break;
                    case engine::Channel::PosY: offset_[s].y += v; break;
                    case engine::Channel::PosZ: offset_[s].z += v; break;
                }
            }
            for (int si : slots) {
                const size_t s = static_cast<size_t>(si);
                const glm::vec3 r = glm::radians(euler_[s]);
                // z, then x, then y, in the bone's rest frame.
                const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                    glm::angleAxis(r.z, glm::vec3(0, 0, 1));
                rotation_[s] = restRotation_[s] * q;
                position_[s] = restPosition_[s] + offset_[s] * p.rigScale;
            }
        }
    }
    size_t characters() const { return animators_.size() + animations_.size(); }

  private:
    // Bone slots of a character's clip tracks: one slot per (character, bone name).
    const std::vector<int>& slotsFor(const engine::Component& c, const engine::AnimationClip& clip) {
        std::vector<int>& slots = slots_[{&c, &clip}];
        if (slots.size() == clip.tracks.size()) return slots;
        slots.clear();
        for (const engine::BoneTrack& t : clip.tracks) {
            auto [it, fresh] = boneSlots_.try_emplace({&c, t.bone}, static_cast<int>(euler_.size()));
            if (fresh) {
                const engine::Transform* bone = findBone(c.transform(), t.bone);
                euler_.emplace_back(0.0f);
                offset_.emplace_back(0.0f);
                restPosition_.push_back(bone ? bone->localPosition() : glm::vec3(0.0f));
                restRotation_.push_back(bone ? bone->localRotation() : glm::quat(1, 0, 0, 0));
                rotation_.emplace_back(1, 0, 0, 0);
                position_.emplace_back(0.0f);
            }
            slots.push_back(it->second);
        }
        return slots;
    }
    static const engine::Transform* findBone(const engine::Transform& t, const std::string& name) {
        for (const engine::Transform* ch : t.children()) {
            if (ch->gameObject()->name() == name) return ch;
            if (const engine::Transform* f = findBone(*ch, name)) return f;
        }
        return nullptr;
    }

    std::vector<engine::Ref<engine::Animator>> animators_;
    std::vector<engine::Ref<engine::Animation>> animations_;
    std::map<std::pair<const engine::Component*, const engine::AnimationClip*>, std::vector<int>> slots_;
    std::map<std::pair<const engine::Component*, std::string>, int> boneSlots_;
    std::vector<glm::vec3> euler_, offset_, restPosition_, position_;
    std::vector<glm::quat> restRotation_, rotation_;
    std::map<const engine::Component*, bool> seen_;  // per character: in view when last asked
    unsigned frame_ = 0;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i =
        std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())) - 1));
    return v[i];
}

// Loads the play scene of kLevel from nothing and returns the milliseconds of that load.
double timeLoad(bool navCache, double* navMs) {
    bannerAd::instance = nullptr;
    engine::Prefs::installInMemory();
    engine::Prefs::setInt(MyGameprefs::Current1Level, kLevel);
    engine::Prefs::setInt(MyGameprefs::GameTheme, 1);
    engine::Engine e;
    content::setUpGame(e, {.navCache = navCache});
    const double t0 = wallMs();
    e.loadSceneNow(content::kPlayScene);
    const double ms = wallMs() - t0;
    *navMs = content::lastPlayScene().city.navMilliseconds;
    return ms;
}

// The timed frames of each side, as functions of their own so a profiler can pick them out
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*oursFrame*').
[[gnu::noinline]] void oursFrame(engine::Engine& e) { e.frame(kDt); }

}  // namespace

int main() {
    engine::setLogLevel(engine::LogLevel::Error);

    // Load times: the first load of a run (every mesh generated, the navigation mesh built), then
    // a later one (meshes shared from the first, the navigation mesh read from its cache).
    double navBuilt = 0.0, navCached = 0.0;
    const double loadBuilt = timeLoad(false, &navBuilt);
    timeLoad(true, &navCached);  // writes the cache if it was missing
    const double loadCached = timeLoad(true, &navCached);
    std::printf(
        "play scene load: %.0f ms the first time in a run, navigation mesh built (%.0f ms of it); %.0f ms "
        "later, navigation mesh from its cache (%.1f ms)\n",
        loadBuilt, navBuilt, loadCached, navCached);

    bannerAd::instance = nullptr;
    engine::Prefs::installInMemory();
    engine::Prefs::setInt(MyGameprefs::UnLckLevels1, kLevel);
    engine::Engine e;
    content::setUpGame(e, {.seed = 7, .navCache = true});
    content::Autoplay driver(kLevel);
    e.loadSceneNow(content::kStartScene);
    auto playing = [] { return PlayArea::mYScript && PlayArea::mYScript->Is_GameStarted; };
    for (int i = 0; i < 3000 && !playing(); ++i) {
        driver.beforeFrame(e);
        e.frame(kDt);
    }
    if (!playing()) {
        std::printf("frame_bench: the level did not start\n");
        return 1;
    }
    for (int i = 0; i < kWarmupFrames; ++i) {
        driver.beforeFrame(e);
        e.frame(kDt);
    }
    auto* physics = e.system<engine::PhysicsWorld>();
    auto* nav = e.system<engine::NavMeshSystem>();
    if (!nav->detourCrowd()) {
        std::printf("frame_bench: the level has no crowd\n");
        return 1;
    }
    BarePhysics barePhysics;
    barePhysics.mirror(*physics);
    BareCrowd bareCrowd(*nav->detourCrowd(), nav->detourNavMesh(), engine::NavCrowdSettings{}.maxAgentRadius);
    BareAnimation bareAnimation;
    bareAnimation.collect();
    std::printf("scene: %zu game objects; physics %d collision objects (%zu moving bodies); crowd %d agents; "
                "%zu animated characters\n",
                e.objectCount(), barePhysics.objects(), barePhysics.bodies(), bareCrowd.agents(),
                bareAnimation.characters());
    std::printf("ours: the whole game frame; bare: the same physics, crowd and animation on Bullet, DetourCrowd "
                "and plain arrays (see the top of bench/frame_bench.cpp)\n");

    struct Recorded {
        std::vector<BarePhysics::BodyState> bodies;
        std::vector<BarePhysics::Move> moves;
        int steps = 0;
        std::vector<BareCrowd::Change> crowd;
        float dt = 0.0f;
        std::vector<BareAnimation::Pose> poses;
    };
    std::vector<Recorded> chunk(kFramesPerChunk);
    std::vector<double> ours, bare, barePhys, bareNav, bareAnim;
    for (int c = 0; c < kChunks && !driver.finished(); ++c) {
        // Bodies or colliders came or went: copy the world again (between chunks).
        if (barePhysics.stale(*physics)) barePhysics.mirror(*physics);
        bareAnimation.collect();
        int frames = 0;
        for (; frames < kFramesPerChunk && !driver.finished(); ++frames) {
            Recorded& r = chunk[static_cast<size_t>(frames)];
            driver.beforeFrame(e);
            barePhysics.record(*physics, r.bodies, r.moves);
            const long long stepsBefore = physics->stepCount();
            const double t0 = cpuMs();
            oursFrame(e);
            ours.push_back(cpuMs() - t0);
            r.steps = static_cast<int>(physics->stepCount() - stepsBefore);
            r.dt = e.deltaTime();
            if (nav->detourCrowd()) bareCrowd.record(*nav->detourCrowd(), r.crowd);
            bareAnimation.record(r.poses);
        }
        for (int f = 0; f < frames; ++f) {
            const Recorded& r = chunk[static_cast<size_t>(f)];
            const double t0 = cpuMs();
            barePhysics.frame(r.bodies, r.moves, r.steps);
            const double t1 = cpuMs();
            bareCrowd.frame(r.crowd, r.dt);
            const double t2 = cpuMs();
            bareAnimation.frame(r.poses);
            const double t3 = cpuMs();
            bare.push_back(t3 - t0);
            barePhys.push_back(t1 - t0);
            bareNav.push_back(t2 - t1);
            bareAnim.push_back(t3 - t2);
        }
    }
    const double A = percentile(ours, 0.5), B = percentile(bare, 0.5);
    std::printf("frames: %zu; ours median %.3f ms, p99 %.3f ms; bare median %.3f ms, p99 %.3f ms (physics %.3f, "
                "crowd %.3f, animation %.3f)\n",
                ours.size(), A, percentile(ours, 0.99), B, percentile(bare, 0.99), percentile(barePhys, 0.5),
                percentile(bareNav, 0.5), percentile(bareAnim, 0.5));
    if (nav->detourCrowd()) std::printf("crowd: %s\n", bareCrowd.compare(*nav->detourCrowd()).c_str());
    if (driver.finished())
        std::printf("(the level ended during the run: %s)\n", driver.result().line().c_str());
    std::printf("frame ratio %.2f (ours %.3f, bare %.3f)\n", B > 0.0 ? A / B : 0.0, A, B);
    return 0;
}
