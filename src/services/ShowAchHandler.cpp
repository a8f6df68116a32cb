/*
 * Connects a button on the same object to the achievements screen: creation registers the click
 * listener, and a click is logged and forwarded to AdManager.
 */
#include "services/ShowAchHandler.h"

#include "ads/AdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

void ShowAchHandler::onCreated() {
    // An object without a Button gets no listener.
    if (auto* b = gameObject()->getComponent<engine::Button>())
        b->addOnClick(this, [this](engine::GameObject*) { BuyClicked(); });
}

void ShowAchHandler::BuyClicked() {
    engine::logInfo("--- Show Achievements click");
    if (AdManager::instance) AdManager::instance->ShowAchievements();
}
