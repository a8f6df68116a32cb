#include "services/FirebaseManager.h"

#include "platform/core/Log.h"
#include "platform/services/EventLog.h"

FirebaseManager* FirebaseManager::instance = nullptr;

FirebaseManager::FirebaseManager() {
    method("CheckDependencies", &FirebaseManager::CheckDependencies);
}

FirebaseManager::~FirebaseManager() {
    if (instance == this) instance = nullptr;
}

void FirebaseManager::onStarted() {
    // Published at once; the back end's check finishes on a later frame.
    instance = this;
    invoke("CheckDependencies", 0.0f);
}

void FirebaseManager::CheckDependencies() {
    // Whatever the outcome, collection goes on: a log that cannot be written only costs log lines.
    if (!engine::services::EventLog::prepare())
        engine::logWarning("analytics: the event log cannot be written; events are dropped");
    collectionEnabled_ = true;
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
    engine::services::EventLog::append(name);
}
