#pragma once
// The play scene "GamePlay", assembled into the current scene: the city, the player's dinosaur
// (controller, body, scorer, the sixteen models, footsteps), the play camera with its follow
// behaviour and view switcher, the touch controls (joystick and jump button), the map's swipe
// and zoom, and the HUD, pages and level controllers of the play-scene UI.
//
// The dinosaur: object "Dinosaur" on the player layer (camera_math::kPlayerLayer), facing its
// +x, with a DinoController, a box body around the chosen model's torso and head (600 kg, no
// rotation, so the 3000 N*s jump rises about 1.3 m and lands as the 1 s jump lock ends) and a
// DinoCollider. Its first sixteen children are the models, all inactive until the controller
// switches on the chosen one.
#include "content/CityScene.h"
#include "content/PlaySceneUi.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class DinoController;
class JumpButton;
class CamScript;
class SwipeHandler;
class CameraSmoothFollowWithRotation;

namespace engine {
class Joystick;
}

namespace content {

struct PlaySceneOptions {
    bool navCache = true;  // load / save the baked navigation mesh in the per-user cache
    bool actors = true;    // people, traffic and animals
};

// What was built; every handle dies with the scene.
struct PlayScene {
    CityScene city;
    PlaySceneUi ui;
    engine::Ref<engine::GameObject> dinosaur, camera, controlsCanvas, jumpButton, camScriptObj, swipeObj;
    engine::Ref<DinoController> controller;
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<JumpButton> jump;
    engine::Ref<CameraSmoothFollowWithRotation> follow;
    double buildMilliseconds = 0.0;  // the whole scene, city and navigation mesh included
};

// Builds the play scene into the running engine's current scene (inside a build scope).
PlayScene buildPlayScene(const PlaySceneOptions& options = {});

// The play scene built last (its handles are dead once that scene has gone).
const PlayScene& lastPlayScene();

// Mass of the dinosaur's body, kg.
inline constexpr float kDinosaurMass = 600.0f;

}  // namespace content
