#pragma once
// The sixteen playable dinosaurs, box-built. Each model follows the clip library's bone names
// ("Body", "Neck", "Head", "Tail", legs and arms; see platform/anim/ClipLibrary.h), so the
// standard walk, run and idle clips pose it, and carries:
//   - an Animation with "WalkNew", "RunNew", "IdleNew" (and "JumpNew"), rig scale = hip height;
//   - a Dino_Obj whose CamPos holds four camera anchors, children "CamPos0".."CamPos3":
//       0 the play camera's start pose, behind and above (as the follow camera keeps it);
//       1 high behind; 2 from the side; 3 from the front, low;
//   - a child "CamLookAt" at hip height: the point the map and follow cameras aim at.
// Like every rig, a model looks along its own +z; under the dinosaur controller's object (which
// faces its +x) it hangs turned by 90° (buildDinoModel does that when given that parent).
// Models carry no collider: the controller's object has the dinosaur's body.
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"

#include <string>

namespace content {

inline constexpr int kDinoModelCount = 16;

struct DinoModelInfo {
    const char* name;     // display name
    bool quadruped;
    float hipHeight;      // metres: the leg length, also the clips' rig scale
    engine::Bounds bounds;  // the standing model in its own space (metres)
};

// Facts about model `index` (0 to 15; other values wrap).
DinoModelInfo dinoModelInfo(int index);

// Builds model `index` under `controllerRoot` (turned so that it looks along the parent's +x),
// or at the scene root looking along +z when the parent is null. Active; the dinosaur controller
// switches off all but the selected one.
engine::GameObject* buildDinoModel(int index, engine::Transform* controllerRoot);

}  // namespace content
