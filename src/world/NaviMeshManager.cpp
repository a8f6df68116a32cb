/*
 * Sends an agent to a new random destination on a repeating timer. Each tick asks
 * RandomNavmeshLocation for a point: a person gets a sample on the mesh, anything else the
 * position of a reference point, which is also remembered in goal.
 */
#include "world/NaviMeshManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshSystem.h"

NaviMeshManager::NaviMeshManager() { method("ChangeDestination", &NaviMeshManager::ChangeDestination); }

void NaviMeshManager::onStarted() {
    m_agent = gameObject()->getComponent<engine::NavMeshAgent>();
    invokeRepeating("ChangeDestination", 1.0f, 10.0f);
}

void NaviMeshManager::ChangeDestination() {
    engine::NavMeshAgent* agent = m_agent.get();
    // Only this tick is skipped. The repeating call is not cancelled here, so an agent switched on
    // again gets a destination at the next tick.
    if (!agent || !agent->isActiveAndEnabled()) return;
    agent->setDestination(RandomNavmeshLocation(15.0f));
}

glm::vec3 NaviMeshManager::RandomNavmeshLocation(float radius) {
    engine::Random& rng = engine::Random::shared();
    if (isHumann) {
        glm::vec3 p;
        // Draws from the cube are repeated until one falls inside the unit sphere, which keeps the
        // points evenly spread instead of crowding towards the corners. About 52% of draws pass,
        // so the loop is short.
        do {
            p = {rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f)};
        } while (glm::dot(p, p) > 1.0f);
        const glm::vec3 around = p * radius + transform().position();
        if (auto hit = engine::NavMesh::samplePosition(around, radius, engine::kNavMaskWalkable)) return *hit;
        return glm::vec3(0.0f);
    }
    const int r = rng.range(0, kReferencePoints);
    engine::GameObject* refs = RefPontObj.get();
    // A short list shows up only on some ticks: with 10 children a draw of 3 finds its point,
    // while a draw of 12 finds none and takes the fallback below.
    engine::Transform* point = refs ? refs->transform().child(r) : nullptr;
    if (!point) {
        // A scene without its 14 reference points: stay where the vehicle is.
        if (!badRefsLogged_) {
            engine::logWarning(engine::strCat("NaviMeshManager on \"", gameObject()->name(),
                                              "\": RefPontObj needs ", kReferencePoints, " reference points"));
            badRefsLogged_ = true;
        }
        return transform().position();
    }
    goal = point->gameObject();
    return point->position();
}
