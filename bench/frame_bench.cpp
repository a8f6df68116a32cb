// The whole simulation frame of the city play scene, headless (physics, navigation agents,
// animals, pedestrians and traffic, animation, cameras, HUD and game logic; nothing drawn),
// against bare Bullet stepping the same world, and the play scene's load time.
//
// The game runs from its start scene through the menu and the briefing with the autoplay driver
// (the driver's own work is outside the timed frame) at a fixed 1/30 s frame. Once the level
// runs, the bare world is made from what the game's physics holds then: every static collider
// where it stands and the dinosaur's body. Then both run in alternating chunks of frames: the
// game's frames are timed whole; for each of them the bare world teleports its dinosaur to where
// the game's dinosaur went in that frame and takes the same number of Bullet steps. Times are
// this thread's CPU time. The last line is the result:
//   frame ratio R (ours A, bare B)      A, B: median milliseconds per frame
#include <btBulletDynamicsCommon.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ads/bannerAd.h"
#include "content/Autoplay.h"
#include "content/GameSetup.h"
#include "content/PlayScene.h"
#include "content/Scenes.h"
#include "level/PlayArea.h"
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

btVector3 bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Bullet on its own, holding a copy of the game's physics world.
class BareWorld {
  public:
    explicit BareWorld(engine::GameObject* dinosaur) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world_.setForceUpdateAllAabbs(false);
        for (engine::GameObject* o : engine::GameObject::allObjects()) {
            if (!o->activeInHierarchy() || o == dinosaur) continue;
            for (engine::Collider* c : o->getComponents<engine::Collider>()) {
                if (!c->enabled() || c->isTrigger() || c->attachedRigidBody()) continue;
                if (auto shape = shapeOf(*c)) addStatic(std::move(shape), *o, c->center());
            }
        }
        auto* box = dinosaur->getComponent<engine::BoxCollider>();
        auto shape = std::make_unique<btBoxShape>(bt(box->size() * 0.5f));
        auto* compound = new btCompoundShape();
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(box->center())), shape.get());
        shapes_.push_back(std::move(shape));
        shapes_.emplace_back(compound);
        btVector3 inertia(0, 0, 0);
        compound->calculateLocalInertia(content::kDinosaurMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(content::kDinosaurMass, nullptr, compound, inertia);
        info.m_startWorldTransform = pose(dinosaur->transform());
        dino_ = new btRigidBody(info);
        dino_->setAngularFactor(btVector3(0, 0, 0));
        dino_->forceActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(dino_);
    }
    ~BareWorld() {
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) {
            btCollisionObject* o = world_.getCollisionObjectArray()[i];
            world_.removeCollisionObject(o);
            delete o;
        }
    }
    void frame(const btTransform& dinoPose, int steps) {
        dino_->setWorldTransform(dinoPose);
        dino_->setInterpolationWorldTransform(dinoPose);
        world_.updateSingleAabb(dino_);
        for (int i = 0; i < steps; ++i) world_.stepSimulation(engine::Engine::fixedDeltaTime(), 0);
    }
    int objects() const { return world_.getNumCollisionObjects(); }
    static btTransform pose(const engine::Transform& t) {
        return btTransform(bt(t.rotation()), bt(t.position()));
    }

  private:
    static std::unique_ptr<btCollisionShape> shapeOf(const engine::Collider& c) {
        const glm::vec3 s = glm::abs(c.gameObject()->transform().lossyScale());
        switch (c.kind()) {
            case engine::Collider::Kind::Box:
                return std::make_unique<btBoxShape>(
                    bt(static_cast<const engine::BoxCollider&>(c).size() * s * 0.5f));
            case engine::Collider::Kind::Sphere:
                return std::make_unique<btSphereShape>(
                    static_cast<const engine::SphereCollider&>(c).radius() * std::max({s.x, s.y, s.z}));
            case engine::Collider::Kind::Capsule: {
                const auto& cap = static_cast<const engine::CapsuleCollider&>(c);
                const float r = cap.radius() * std::max(s.x, s.z);
                const float h = std::max(0.0f, cap.height() * s.y - 2.0f * r);
                return std::make_unique<btCapsuleShape>(r, h);
            }
        }
        return nullptr;
    }
    void addStatic(std::unique_ptr<btCollisionShape> shape, const engine::GameObject& o,
                   const glm::vec3& centre) {
        const engine::Transform& t = o.transform();
        auto* obj = new btCollisionObject();
        obj->setCollisionShape(shape.get());
        obj->setWorldTransform(btTransform(bt(t.rotation()), bt(t.transformPoint(centre))));
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(obj, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        obj->forceActivationState(ISLAND_SLEEPING);
        shapes_.push_back(std::move(shape));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    btRigidBody* dino_ = nullptr;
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
    const content::PlayScene& scene = content::lastPlayScene();
    engine::GameObject* dino = scene.dinosaur.get();
    auto* physics = e.system<engine::PhysicsWorld>();
    BareWorld bare(dino);
    std::printf("world: %zu collision objects in ours (%zu bodies), %d in bare Bullet; %zu game objects\n",
                physics->bulletObjectCount(), physics->bodyCount(), bare.objects(), e.objectCount());

    std::vector<double> ours, theirs;
    struct Recorded {
        btTransform pose;
        int steps;
    };
    std::vector<Recorded> chunk;
    for (int c = 0; c < kChunks && !driver.finished(); ++c) {
        chunk.clear();
        for (int f = 0; f < kFramesPerChunk && !driver.finished(); ++f) {
            driver.beforeFrame(e);
            const long long stepsBefore = physics->stepCount();
            const double t0 = cpuMs();
            e.frame(kDt);
            ours.push_back(cpuMs() - t0);
            chunk.push_back(
                {BareWorld::pose(dino->transform()), static_cast<int>(physics->stepCount() - stepsBefore)});
        }
        for (const Recorded& r : chunk) {
            const double t0 = cpuMs();
            bare.frame(r.pose, r.steps);
            theirs.push_back(cpuMs() - t0);
        }
    }
    const double A = percentile(ours, 0.5), B = percentile(theirs, 0.5);
    std::printf("frames: %zu; ours median %.3f ms, p99 %.3f ms; bare Bullet median %.3f ms, p99 %.3f ms\n",
                ours.size(), A, percentile(ours, 0.99), B, percentile(theirs, 0.99));
    if (driver.finished())
        std::printf("(the level ended during the run: %s)\n", driver.result().line().c_str());
    std::printf("frame ratio %.2f (ours %.3f, bare %.3f)\n", B > 0.0 ? A / B : 0.0, A, B);
    return 0;
}
