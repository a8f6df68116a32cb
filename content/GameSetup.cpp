#include "content/GameSetup.h"

#include "content/GameSettingKeys.h"
#include "content/HouseAdPictures.h"
#include "content/Scenes.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/net/Downloads.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/HouseGame.h"
#include "platform/services/Toast.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace content {

namespace {
constexpr float kSaveToastSeconds = 4.0f;

// The player hears of every save that failed (the store says when: at the first failure after
// saving worked, and at each level end or pause that still cannot save), and of a store that
// could not be opened for writing at all.
void reportSaveProblems() {
    engine::PrefsStore::setSaveFailureHandler(
        [](const std::string& message) { engine::services::showToast(message, kSaveToastSeconds); });
    engine::PrefsStore& store = engine::Prefs::store();
    if (store.mode() == engine::PrefsStore::Mode::ReadOnly)
        engine::services::showToast(
            engine::strCat("Progress cannot be saved this time: ", store.problem()), kSaveToastSeconds);
    else if (store.mode() == engine::PrefsStore::Mode::Unavailable)
        engine::services::showToast(
            engine::strCat("Progress could not be read and is not saved this time: ", store.problem()),
            kSaveToastSeconds);
}
}  // namespace

void setUpGame(engine::Engine& e, const GameSetupOptions& options) {
    declareGameSettings();
    reportSaveProblems();
    const engine::Settings& settings = engine::Settings::get();
    engine::services::setHouseGame({.appId = settings.text("app.id"), .shareLink = settings.text("share.url")});
    installHouseAdPictures();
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
    ui.setPainting(options.drawing);
    e.random().seed(options.seed);
    registerGameScenes(e, {.navCache = options.navCache});
    // The configuration documents load from the build's copy (content/config/ and the pictures
    // painted for it) unless the settings name a server.
    engine::net::setFileRoot(DS_CONFIG_ROOT);
}

}  // namespace content
