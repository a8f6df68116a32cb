#pragma once
// A wanderer on the navigation mesh, for a person or a vehicle that has a NavMeshAgent. A second
// after it starts, and every 10 s from then on, it gives the agent a new destination: a person
// heads for a random walkable point within 15 m, a vehicle for one of the first 14 reference
// points under RefPontObj. The destination changes whether or not the agent arrived. When the
// agent is switched off (the collision scorer does that on a hit) nothing more happens.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshAgent.h"

#include <glm/glm.hpp>

class NaviMeshManager : public engine::Cloneable<NaviMeshManager, engine::Behaviour> {
public:
    NaviMeshManager();

    engine::Ref<engine::GameObject> goal;        // the reference point last chosen (vehicles)
    engine::Ref<engine::GameObject> RefPontObj;  // parent of at least 14 reference points
    engine::Ref<engine::NavMeshAgent> m_agent;   // the object's agent, found at start
    bool isHumann = false;

    void ChangeDestination();
    // A person: the walkable point (area mask 1) nearest a random point of the sphere of
    // `radius` metres around the object, or (0, 0, 0) when there is none within `radius`.
    // A vehicle: the position of a random one of the first 14 reference points.
    glm::vec3 RandomNavmeshLocation(float radius);

    void onStarted() override;

    static constexpr int kReferencePoints = 14;

private:
    bool badRefsLogged_ = false;
};
