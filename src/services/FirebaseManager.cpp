#include "services/FirebaseManager.h"

#include "platform/core/Log.h"

FirebaseManager* FirebaseManager::instance = nullptr;

FirebaseManager::~FirebaseManager() {
    if (instance == this) instance = nullptr;
}

void FirebaseManager::onStarted() {
    instance = this;
}

void FirebaseManager::Levelstart(int num) {
    logEvent(engine::strCat("Levelstart_", num));
}
void FirebaseManager::Levelcomplete(int num) {
    logEvent(engine::strCat("LevelCompleted_", num));
}
void FirebaseManager::Levelfail(int num) {
    logEvent(engine::strCat("LevelFailed_", num));
}
void FirebaseManager::RatePopup(bool clicked) {
    logEvent(clicked ? "RatePopupClicked" : "RatePopupClosed");
}
void FirebaseManager::buttonClick(const std::string&) {}

void FirebaseManager::logEvent(const std::string& name) {
    engine::logDebug(engine::strCat("analytics: ", name));
}
