#pragma once
// The game's four scenes, by name and build position:
//   0 "Start"     the service objects that live for the whole run (orchestrator, analytics,
//                 game services, banner; kept across scene loads), then the menu by position
//   1 "Menu"      the menu (content/MenuScene.h)
//   2 "Loading"   the loading scene: opens Loading_RS::levelName
//   3 "GamePlay"  the city play scene (content/PlayScene.h)
#include "platform/core/Engine.h"

namespace content {

inline constexpr const char* kStartScene = "Start";
inline constexpr const char* kMenuScene = "Menu";
inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kPlayScene = "GamePlay";

struct SceneOptions {
    bool navCache = true;  // the play scene loads / saves its baked navigation mesh
};

void registerGameScenes(engine::Engine& engine, const SceneOptions& options = {});

}  // namespace content
