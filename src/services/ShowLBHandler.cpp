/*
 * Connects a button on the same object to the leaderboards: creation registers the click listener,
 * and a click is logged and forwarded to AdManager.
 */
#include "services/ShowLBHandler.h"

#include "ads/AdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

void ShowLBHandler::onCreated() {
    // An object without a Button gets no listener.
    if (auto* b = gameObject()->getComponent<engine::Button>())
        b->addOnClick(this, [this](engine::GameObject*) { BuyClicked(); });
}

void ShowLBHandler::BuyClicked() {
    engine::logInfo("--- Show Leaderboards click");
    if (AdManager::instance) AdManager::instance->ShowLeaderBoards();
}
