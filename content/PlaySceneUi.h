#pragma once
// The play scene's screens and level controllers, assembled into the current scene: the HUD
// (target and damage counters, countdown, mission list, pause / camera / map buttons, the corner
// mini-map and the full-screen map), the briefing, the time-up pop-up, the pause page, the
// complete and fail pages, the loading cover and the floating-score spawner, with the objects of
// the mission controller, the countdown, the level controller and the HUD controller wired to
// them. Laid out for a 1280 × 800 design screen (canvases scale to the real one).
//
// Call it inside the play scene's builder (an Engine::BuildScope), after the dinosaur exists and
// before the city's radar markers are handed to `tasks`. Needs a TweenSystem for the page
// animations, a UiSystem for input and drawing; the rest logs once when missing.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiTypes.h"

class CityTaskScript;
class DinoCollider;
class GameTimerHandler;
class GamePlayScript;
class LevelFailPage;
class LevelMissionpage;
class Levelcompletepage;
class PlayArea;
class Text_Up;

namespace content {

// Canvas sort orders: the HUD under the touch controls (50), the pages and pop-ups above them.
inline constexpr int kHudSortOrder = 10;
inline constexpr int kPageSortOrder = 60;
inline constexpr int kLoadingSortOrder = 90;

struct PlaySceneUiOptions {
    // The player's dinosaur (the object with DinoController and its DinoCollider). Its scorer
    // gets the damage label, the hit sounds and the blood template; the map's player marker
    // hangs under it. May be null (a scene without a dinosaur).
    engine::GameObject* dinosaur = nullptr;
    // The object under whose parent the map camera hangs (FollowDinoCam.Target). Default: the
    // dinosaur's first child (its model, whose parent moves), else the dinosaur itself.
    engine::GameObject* mapFollowTarget = nullptr;
};

// What was built; handles die with the scene.
struct PlaySceneUi {
    engine::Ref<engine::GameObject> hudCanvas, pageCanvas, loadingCanvas;
    CityTaskScript* tasks = nullptr;
    PlayArea* playArea = nullptr;
    GameTimerHandler* timer = nullptr;
    GamePlayScript* hud = nullptr;
    LevelMissionpage* briefing = nullptr;
    Levelcompletepage* completePage = nullptr;
    LevelFailPage* failPage = nullptr;
    Text_Up* textUp = nullptr;
    engine::Ref<engine::GameObject> briefingPage, completePageObj, failPageObj, pausePage, timeUpPopUp;
    engine::Ref<engine::GameObject> helpPopUp;  // instead of the briefing on the run's first level 1
    engine::Ref<engine::GameObject> loadingPanel, legendMap, missionList, minimapCam, dinoArrow;
    // What a scorer is given by wireDinoCollider.
    engine::Ref<engine::GameObject> damageLabel, hitSound, carSound, humanSound, bloodTemplate;
    std::vector<engine::Ref<engine::GameObject>> treeSounds;

    // The object of that name under the play scene's canvases, preferring one on screen (buttons
    // are found this way); null when there is none.
    engine::GameObject* find(const std::string& name) const;
};

PlaySceneUi buildPlaySceneUi(const PlaySceneUiOptions& options = {});

// The radar's art (Part of the play scene's look; the markers themselves are scene content):
// a white arrow pointing up the picture with a dark outline, and a white disc with a dark rim, both
// tinted by their sprites' colour (the outline stays dark). Made once, alive for the run.
std::shared_ptr<const engine::UiTexture> radarArrowTexture();
std::shared_ptr<const engine::UiTexture> radarIconTexture();

// Gives a dinosaur's scorer the HUD damage label, the hit sounds and the blood template of an
// assembled play scene (buildPlaySceneUi does it for options.dinosaur; extra collision bodies
// with DinoObjCollider use this).
void wireDinoCollider(DinoCollider& scorer, const PlaySceneUi& ui);

}  // namespace content
