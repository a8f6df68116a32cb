#pragma once
// The player's dinosaur controller.
//
// MINIMAL FOR NOW: only what the mission, radar and level code call on it is here — the instance
// reference, the published movement vector, the selected model's body and the idle cross-fade.
// Placement at the level's start point, the control step, walking, running, turning and jumping
// are added in place by the dinosaur-control work; keep these names and meanings.
#include "dino/Dino_Obj.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

class DinoController : public engine::Cloneable<DinoController, engine::Behaviour> {
public:
    // The live controller; set when its object is created, cleared if that object dies.
    static DinoController* myScript;

    ~DinoController() override;

    // Movement per second of the current frame (world units), published at the end of every
    // control step. Hits push knocked objects along it.
    glm::vec3 DinoMovement{0.0f};
    // The selected model's body component; the radar reads its position.
    engine::Ref<Dino_Obj> MainDino_player;

    // Cross-fades the selected model to "IdleNew" over 0.5 s (the level has ended).
    void MakeIdle();

protected:
    void onCreated() override;
};
