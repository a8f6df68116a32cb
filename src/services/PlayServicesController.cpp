#include "services/PlayServicesController.h"

#include "platform/core/Log.h"

PlayServicesController* PlayServicesController::instance = nullptr;

PlayServicesController::~PlayServicesController() {
    if (instance == this) instance = nullptr;
}

void PlayServicesController::onCreated() {
    instance = this;
    IsCheckedSignIn = false;
}

void PlayServicesController::CheckAutoSignIn() {
    IsCheckedSignIn = true;
}
void PlayServicesController::SignIn() {}
void PlayServicesController::SignInCallback(bool success) {
    engine::logDebug(engine::strCat("game services: sign-in ", success ? "succeeded" : "failed"));
}
void PlayServicesController::ShowLeaderBoards() {
    engine::logDebug("ShowLeaderBoards called");
}
void PlayServicesController::ShowAchievements() {
    engine::logDebug("ShowAchievements called");
}
void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
    engine::logDebug(engine::strCat("--------------- CheckUnlockAchievement 1111 lvlno=", LvlNo));
}
void PlayServicesController::SubmitScoreToLB(int) {}
