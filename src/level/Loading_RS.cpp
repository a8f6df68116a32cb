#include "level/Loading_RS.h"

#include "platform/core/Engine.h"
#include "ads/bannerAd.h"

std::string Loading_RS::levelName = "Menu";

Loading_RS::Loading_RS() { method("LoadLevel", &Loading_RS::LoadLevel); }

void Loading_RS::onStarted() {
    if (bannerAd::instance) bannerAd::instance->showMediumBanner();
}

void Loading_RS::onUpdate() {
    // A scene shipped with the game is always fully available; the check stays so a streamed
    // scene would wait here. Schedule once: the load runs on the next frame.
    if (engine::Engine::current().sceneLoadFraction(levelName) == 1.0f && !isInvoking("LoadLevel")) {
        invoke("LoadLevel", 0.0f);
    }
}

void Loading_RS::LoadLevel() {
    engine::logInfo(engine::strCat("Loading_RS: opening \"", levelName, "\""));
    engine::SceneManager::loadScene(levelName);
}
