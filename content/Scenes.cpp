/*
 * Gives the engine a builder for each of the game's scenes, tied to its name and build position.
 * The loading scene is small enough to be built here: a Loading_RS object and a canvas with a
 * backdrop and one line of text.
 */
#include "content/Scenes.h"

#include "content/MenuScene.h"
#include "content/PlayScene.h"
#include "content/StartScene.h"
#include "level/Loading_RS.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

namespace content {

namespace {

void buildLoading() {
    engine::GameObject::create("Loading_RS")->addComponent<Loading_RS>();
    engine::GameObject* canvas = engine::makeCanvas("LoadingCanvas", 0);
    engine::GameObject* back = engine::makeStretchedUiObject(canvas, "Backdrop");
    back->addComponent<engine::Image>()->color = {0.05f, 0.07f, 0.10f, 1.0f};
    engine::makeText(canvas, "LoadingText", "Loading...", 56, {0.5f, 0.5f}, {0, 0}, {600, 90},
                     engine::TextAnchor::MiddleCenter, {1.0f, 0.84f, 0.25f, 1.0f});
}

}  // namespace

void registerGameScenes(engine::Engine& e, const SceneOptions& options) {
    e.registerScene(kStartScene, 0, [] { buildStartScene(); });
    e.registerScene(kMenuScene, 1, [] { buildMenuScene(); });
    e.registerScene(kLoadingScene, 2, [] { buildLoading(); });
    // The flag is copied into the builder, because `options` may be a temporary (the default
    // argument is one) that is gone once this call ends.
    const bool navCache = options.navCache;
    e.registerScene(kPlayScene, 3, [navCache] { buildPlayScene({.navCache = navCache}); });
}

}  // namespace content
