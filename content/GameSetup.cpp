#include "content/GameSetup.h"

#include "content/GameSettingKeys.h"
#include "content/Scenes.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace content {

void setUpGame(engine::Engine& e, const GameSetupOptions& options) {
    declareGameSettings();
    auto& ui = e.addSystem<engine::UiSystem>();
    e.addSystem<engine::TweenSystem>();
    e.addSystem<engine::PhysicsWorld>();
    e.addSystem<engine::NavMeshSystem>();
    e.addSystem<engine::AnimationSystem>();
    if (options.audio)
        e.addSystem<engine::AudioSystem>(options.audioDevice ? engine::AudioOutput::Device
                                                             : engine::AudioOutput::Null);
    auto& render = e.addSystem<engine::RenderSystem>();
    render.setUiDrawList(&ui.drawList());
    render.setDrawingEnabled(options.drawing);
    e.random().seed(options.seed);
    registerGameScenes(e, {.navCache = options.navCache});
}

}  // namespace content
