#include "level/Loading_RS.h"

#include "platform/core/Engine.h"
#include "ads/bannerAd.h"

std::string Loading_RS::levelName = "Menu";

void Loading_RS::onStarted() {
    if (bannerAd::instance) bannerAd::instance->showMediumBanner();
}

void Loading_RS::onUpdate() {
    // A scene shipped with the game is always fully available; the check stays so a streamed
    // scene would wait here. The load runs on the frame after the one that found it available
    // (a delayed call of 0 s would wait on game time).
    if (loadNextFrame_) {
        loadNextFrame_ = false;
        LoadLevel();
    } else if (engine::Engine::current().sceneLoadFraction(levelName) == 1.0f) {
        loadNextFrame_ = true;
    }
}

void Loading_RS::LoadLevel() {
    engine::logInfo(engine::strCat("Loading_RS: opening \"", levelName, "\""));
    engine::SceneManager::loadScene(levelName);
}
