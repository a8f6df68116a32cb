/*
 * Keeps a rate button in step with the rating: it starts disabled if the stored preference says
 * the game is rated, opens the rating pop-up on a click, and is disabled when the success callback
 * arrives. It listens for that callback only while enabled.
 */
#include "services/RateBtnHandler.h"

#include "ads/AdManager.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "services/RatePage.h"

namespace {
void setInteractable(engine::GameObject* o, bool on) {
    if (auto* b = o->getComponent<engine::Button>()) b->interactable = on;
}
}  // namespace

// The registered callback captures this, so it must not outlive the handler.
RateBtnHandler::~RateBtnHandler() {
    RatePage::RateSuccessCallBack.remove(this);
}

void RateBtnHandler::onCreated() {
    setInteractable(gameObject(), engine::Prefs::getString("IsRated", "false") != "true");
    if (auto* b = gameObject()->getComponent<engine::Button>())
        b->addOnClick(this, [this](engine::GameObject*) { RateClicked(); });
}

void RateBtnHandler::onEnabled() {
    RatePage::RateSuccessCallBack.add(this, [this] { SuccessCallBack(); });
}
void RateBtnHandler::onDisabled() {
    RatePage::RateSuccessCallBack.remove(this);
}

void RateBtnHandler::RateClicked() {
    if (AdManager::instance) AdManager::instance->ShowRatePopUp();
}

void RateBtnHandler::SuccessCallBack() {
    setInteractable(gameObject(), false);
}
void RateBtnHandler::FailCallBack() {
    setInteractable(gameObject(), true);
}
