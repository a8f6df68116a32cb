#pragma once
// A person or vehicle that wanders over the navigation mesh.
//
// MINIMAL FOR NOW: the collision scorer only switches it off. The wandering is added in place by
// the world-actors work; keep the name and fields.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class NaviMeshManager : public engine::Cloneable<NaviMeshManager, engine::Behaviour> {
public:
    engine::Ref<engine::GameObject> goal;
    engine::Ref<engine::GameObject> RefPontObj;
    bool isHumann = false;
};
