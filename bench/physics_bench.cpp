// Physics step cost of our layer against bare Bullet stepping the same world: a city-sized ground
// with 2,000 static box props, 300 dynamic boxes kept awake, and one capsule "dinosaur" pushed by a
// force every step along a turning path. Both worlds are built from the same list and stepped in
// short alternating chunks after a warm-up. The last line is the result:
//   physics ratio R (ours A, bare B)      A, B: mean CPU milliseconds per step
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <time.h>
#include <vector>

namespace {

constexpr float kDt = engine::Engine::fixedDeltaTime();
constexpr int kStaticProps = 2000;
constexpr int kDynamicBodies = 300;
constexpr float kCityHalf = 183.0f;  // a 366 m square
constexpr float kDinoMass = 100.0f;
constexpr float kDinoDrag = 1.0f;         // per second
constexpr float kBoxAngularDrag = 0.05f;  // the RigidBody default
constexpr int kWarmupSteps = 150;
// Short alternating chunks, so that both worlds see the same load from the rest of the machine.
constexpr int kRounds = 6;
constexpr int kChunksPerRound = 10;
constexpr int kStepsPerChunk = 25;
constexpr int kStepsPerRound = kChunksPerRound * kStepsPerChunk;

struct Box {
    glm::vec3 pos, size;
};

struct City {
    std::vector<Box> props, crates;
    glm::vec3 dinoStart{0.0f, 2.0f, 0.0f};
};

City makeCity() {
    City c;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> side(1.0f, 3.0f), height(1.0f, 6.0f), jitter(-1.5f, 1.5f);
    const int perRow = 45;
    const float spacing = (2.0f * kCityHalf - 20.0f) / perRow;
    for (int i = 0; c.props.size() < kStaticProps; ++i) {
        const float x = -kCityHalf + 10.0f + spacing * (i % perRow) + jitter(rng);
        const float z = -kCityHalf + 10.0f + spacing * (i / perRow) + jitter(rng);
        if (std::abs(x) < 6.0f && std::abs(z) < 6.0f) continue;  // room for the dinosaur to start
        const glm::vec3 size(side(rng), height(rng), side(rng));
        c.props.push_back({{x, size.y * 0.5f, z}, size});
    }
    // Crates in the streets around the dinosaur's path, dropped from a little height.
    std::uniform_real_distribution<float> ring(8.0f, 40.0f), angle(0.0f, 6.2831853f);
    for (int i = 0; i < kDynamicBodies; ++i) {
        const float r = ring(rng), a = angle(rng);
        c.crates.push_back({{r * std::cos(a), 0.6f + 0.9f * (i % 3), r * std::sin(a)}, glm::vec3(0.8f)});
    }
    return c;
}

// The dinosaur's push for step n: a constant force along a slowly turning heading.
glm::vec3 dinoForce(long long step) {
    const float heading = 0.01f * static_cast<float>(step);
    return glm::vec3(std::cos(heading), 0.0f, std::sin(heading)) * (kDinoMass * 30.0f);
}

float bulletDamping(float drag) {
    if (drag <= 0.0f) return 0.0f;
    return static_cast<float>(1.0 - std::pow(1.0 / (1.0 + drag * kDt), 1.0 / kDt));
}

// ---- our layer ------------------------------------------------------------------------------------

class Pusher : public engine::Cloneable<Pusher, engine::Behaviour> {
public:
    long long step = 0;
    void onFixedUpdate() override { gameObject()->getComponent<engine::RigidBody>()->addForce(dinoForce(step++)); }
};

class OurWorld {
public:
    explicit OurWorld(const City& c) {
        engine_.addSystem<engine::PhysicsWorld>();
        engine::Engine::BuildScope scope(engine_);
        auto* ground = engine::GameObject::create("Ground");
        ground->transform().setPosition({0.0f, -0.5f, 0.0f});
        ground->addComponent<engine::BoxCollider>(glm::vec3(2.0f * kCityHalf, 1.0f, 2.0f * kCityHalf));
        for (const Box& b : c.props) {
            auto* o = engine::GameObject::create("Prop");
            o->transform().setPosition(b.pos);
            o->addComponent<engine::BoxCollider>(b.size);
        }
        for (const Box& b : c.crates) {
            auto* o = engine::GameObject::create("Crate");
            o->transform().setPosition(b.pos);
            o->addComponent<engine::BoxCollider>(b.size);
            o->addComponent<engine::RigidBody>(1.0f)->setSleepThreshold(0.0f);
        }
        dino_ = engine::GameObject::create("Dino");
        dino_->transform().setPosition(c.dinoStart);
        dino_->addComponent<engine::CapsuleCollider>(1.0f, 4.0f);
        auto* rb = dino_->addComponent<engine::RigidBody>(kDinoMass);
        rb->setDrag(kDinoDrag);
        rb->setConstraints(engine::RigidBodyConstraints::FreezeRotation);
        rb->setSleepThreshold(0.0f);
        dino_->addComponent<Pusher>();
    }
    void step() { engine_.frame(kDt); }  // exactly one fixed step
    glm::vec3 dino() const { return dino_->transform().position(); }
    size_t objects() const { return engine_.system<engine::PhysicsWorld>()->bulletObjectCount(); }

private:
    engine::Engine engine_;
    engine::GameObject* dino_ = nullptr;
};

// ---- bare Bullet ------------------------------------------------------------------------------------

class BareWorld {
public:
    explicit BareWorld(const City& c) {
        world_.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // The same tuning as ours: props' boxes are not refreshed every step, and moving boxes
        // are stretched ahead by half their size.
        world_.setForceUpdateAllAabbs(false);
        broadphase_.m_prediction = 1.0f;
        addStatic({{0.0f, -0.5f, 0.0f}, {2.0f * kCityHalf, 1.0f, 2.0f * kCityHalf}});
        for (const Box& b : c.props) addStatic(b);
        for (const Box& b : c.crates) {
            btRigidBody* body = addBody(std::make_unique<btBoxShape>(toBt(b.size * 0.5f)), b.pos, 1.0f);
            body->setDamping(0.0f, bulletDamping(kBoxAngularDrag));
        }
        dino_ = addBody(std::make_unique<btCapsuleShape>(1.0f, 2.0f), c.dinoStart, kDinoMass);
        dino_->setDamping(bulletDamping(kDinoDrag), bulletDamping(kBoxAngularDrag));
        dino_->setAngularFactor(btVector3(0, 0, 0));
    }
    ~BareWorld() {
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) {
            btCollisionObject* o = world_.getCollisionObjectArray()[i];
            world_.removeCollisionObject(o);
            delete o;
        }
    }
    void step() {
        dino_->applyCentralForce(toBt(dinoForce(step_++)));
        world_.stepSimulation(kDt, 0);
    }
    glm::vec3 dino() const {
        const btVector3& p = dino_->getWorldTransform().getOrigin();
        return {p.x(), p.y(), p.z()};
    }
    size_t objects() const { return static_cast<size_t>(world_.getNumCollisionObjects()); }

private:
    static btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
    void addStatic(const Box& b) {
        shapes_.push_back(std::make_unique<btBoxShape>(toBt(b.size * 0.5f)));
        auto* o = new btCollisionObject();
        o->setCollisionShape(shapes_.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(b.pos)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(o, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        o->forceActivationState(ISLAND_SLEEPING);
    }
    btRigidBody* addBody(std::unique_ptr<btCollisionShape> shape, const glm::vec3& pos, float mass) {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), toBt(pos));
        auto* body = new btRigidBody(info);
        shapes_.push_back(std::move(shape));
        world_.addRigidBody(body);
        body->forceActivationState(DISABLE_DEACTIVATION);
        return body;
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    btRigidBody* dino_ = nullptr;
    long long step_ = 0;
};

// Milliseconds of this thread's CPU time: time the machine gave to other work is left out.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

template <typename W>
double timeSteps(W& w, int steps) {
    const double t0 = cpuMs();
    for (int i = 0; i < steps; ++i) w.step();
    return cpuMs() - t0;
}

}  // namespace

int main() {
    engine::setLogLevel(engine::LogLevel::Warning);
    const City city = makeCity();
    OurWorld ours(city);
    BareWorld bare(city);
    timeSteps(ours, kWarmupSteps);
    timeSteps(bare, kWarmupSteps);
    std::printf("world: %zu collision objects in ours, %zu in bare Bullet\n", ours.objects(), bare.objects());

    double oursMs = 0.0, bareMs = 0.0;
    for (int round = 0; round < kRounds; ++round) {
        // Alternate which goes first so that neither always runs on a warmer cache.
        double o = 0.0, b = 0.0;
        for (int chunk = 0; chunk < kChunksPerRound; ++chunk) {
            if (chunk % 2 == 0) {
                o += timeSteps(ours, kStepsPerChunk);
                b += timeSteps(bare, kStepsPerChunk);
            } else {
                b += timeSteps(bare, kStepsPerChunk);
                o += timeSteps(ours, kStepsPerChunk);
            }
        }
        oursMs += o;
        bareMs += b;
        std::printf("round %d: ours %.3f ms/step, bare %.3f ms/step\n", round + 1, o / kStepsPerRound,
                    b / kStepsPerRound);
    }
    const glm::vec3 a = ours.dino(), b = bare.dino();
    std::printf("dinosaur after the run: ours (%.1f, %.1f, %.1f), bare (%.1f, %.1f, %.1f)\n", a.x, a.y, a.z, b.x, b.y,
                b.z);
    const double steps = static_cast<double>(kRounds) * kStepsPerRound;
    const double A = oursMs / steps, B = bareMs / steps;
    std::printf("physics ratio %.3f (ours %.3f, bare %.3f)\n", A / B, A, B);
    return 0;
}
