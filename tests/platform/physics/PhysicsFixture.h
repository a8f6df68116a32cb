#pragma once
// A least scene for physics tests: an engine with a PhysicsWorld, stepped one fixed step per frame.
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

// Records every contact its object receives; `onHit` runs inside the callback.
class ContactLog : public engine::Cloneable<ContactLog, engine::Behaviour> {
public:
    struct Seen {
        std::string other;
        glm::vec3 point, normal, relativeVelocity;
    };
    std::vector<Seen> seen;
    std::function<void(const engine::Contact&)> onHit;

    int countWith(const std::string& name) const {
        int n = 0;
        for (const Seen& s : seen) n += s.other == name;
        return n;
    }
    void onContact(const engine::Contact& c) override {
        seen.push_back({c.other->name(), c.point, c.normal, c.relativeVelocity});
        if (onHit) onHit(c);
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() : world(engine.addSystem<engine::PhysicsWorld>()) { engine::setLogLevel(engine::LogLevel::Warning); }

    // Steps whole fixed steps (one per frame) for `seconds` of game time.
    void run(float seconds) {
        const int frames = static_cast<int>(seconds / engine::Engine::fixedDeltaTime() + 0.5f);
        for (int i = 0; i < frames; ++i) engine.frame(engine::Engine::fixedDeltaTime());
    }

    engine::GameObject* box(const std::string& name, const glm::vec3& pos, const glm::vec3& size = glm::vec3(1.0f)) {
        engine::GameObject* o = engine::GameObject::create(name);
        o->transform().setPosition(pos);
        o->addComponent<engine::BoxCollider>(size);
        return o;
    }
    engine::GameObject* dynamicBox(const std::string& name, const glm::vec3& pos, float mass = 1.0f) {
        engine::GameObject* o = box(name, pos);
        o->addComponent<engine::RigidBody>(mass);
        return o;
    }
    // A 40 m square slab whose top face is at y = 0.
    engine::GameObject* ground() { return box("Ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}); }

    engine::Engine engine;
    engine::PhysicsWorld& world;
};

}  // namespace physics_test
