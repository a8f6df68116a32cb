#pragma once
// The menu scene "Menu": the menu controller (src/menu/MenuScript.h) with its pages laid out on
// a 1280 × 800 design (Expand canvases, so every page keeps all of it on screen at any shape),
// the sixteen dinosaurs of the game on a turntable lit like the play scene, the wipe and the
// loading cover. Also the welcome gift page, which the start scene shows before the menu.
//
// Object names of the pages: "Menu_Ui", "Upgrade_Ui", "Mode_Ui", "Environment_Ui",
// "LevelSelection_Ui", "Settings_Ui", "ExitPanel", "DailyReward_Ui", "LoadingPanel", "Shuuter".
// Buttons carry the menu controller's names (see MenuScript.h). The title page leaves three
// buttons for the game services to attach their handlers to: "AchBtn" (achievements), "LBBtn"
// (leaderboard) and "RateBtn" (rating; hidden once the player has rated the game).
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class MenuScript;
class WelcomeGiftPage;

namespace content {

// Canvas sort orders of the menu: pages, pop-ups, then the wipe and the loading cover on top.
inline constexpr int kMenuSortOrder = 20;
inline constexpr int kMenuPopUpSortOrder = 40;
inline constexpr int kMenuWipeSortOrder = 80;
inline constexpr int kMenuLoadingSortOrder = 85;

struct MenuSceneObjects {
    MenuScript* menu = nullptr;
    engine::Ref<engine::GameObject> canvas, popUpCanvas, coverCanvas, stage, camera;

    // The object of that name under the menu's canvases, preferring one on screen; null when none.
    engine::GameObject* find(const std::string& name) const;
};

// Builds the menu into the current scene (call from the scene's builder).
MenuSceneObjects buildMenuScene();
// What the last buildMenuScene made (handles die with the scene).
const MenuSceneObjects& lastMenuScene();

// The welcome gift page on its own canvas in the current scene, hidden until Open(). The start
// scene sets its LoadFirstScene (the hand-over its close runs).
WelcomeGiftPage* buildWelcomeGiftPage();

}  // namespace content
