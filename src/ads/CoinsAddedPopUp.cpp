/*
 * Shows the reward panel and runs its offer of another video. Open sets the texts and restarts
 * both entrance animations, so it can be called again while the pop-up is showing. WatchVideoClick
 * hands AdManager a callback: a watched video pays through CallbacksController and then closes the
 * page, an unwatched one changes nothing.
 */
#include "ads/CoinsAddedPopUp.h"

#include "ads/CallbacksController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

CoinsAddedPopUp* CoinsAddedPopUp::instance = nullptr;

CoinsAddedPopUp::~CoinsAddedPopUp() {
    if (instance == this) instance = nullptr;
}

void CoinsAddedPopUp::onCreated() {
    instance = this;
    if (engine::GameObject* p = Page.get()) p->setActive(false);
}

// An empty string blanks the line, while null makes Open keep the text already there; WelcomeGift
// takes the null path.
const char* CoinsAddedPopUp::thankYouText(AdManager::RewardDescType type) {
    switch (type) {
        case AdManager::RewardDescType::WatchVideo:
            return "Thank you for Watching!";
        case AdManager::RewardDescType::Sharing:
            return "Thank you for Sharing!";
        case AdManager::RewardDescType::Rating:
            return "Thank you for Rating!";
        case AdManager::RewardDescType::Notification:
        case AdManager::RewardDescType::Other:
            return "";
        default:
            return nullptr;
    }
}

bool CoinsAddedPopUp::isOpen() const {
    const engine::GameObject* p = Page.get();
    return p && p->activeInHierarchy();
}

void CoinsAddedPopUp::Open(int Coins, AdManager::RewardDescType rewardType) {
    if (engine::GameObject* p = Page.get()) p->setActive(true);
    if (const char* line = thankYouText(rewardType))
        if (engine::Text* t = Desc.get()) t->setText(line);
    if (engine::Text* t = RewardDesc.get()) t->setText(engine::strCat("Your reward ", Coins, " Coins"));
    if (engine::GameObject* panel = PopUp.get()) {
        // A second Open can come in mid-slide, so the running slide is stopped and the panel put
        // back at its rest position before the new one starts.
        engine::Tween::stop(panel);
        panel->transform().setLocalPosition(glm::vec3(0.0f));
        engine::Tween::moveLocalFrom(panel, glm::vec3(0.0f, 1000.0f, 0.0f), 0.4f)
            .setEase(engine::Ease::Spring)
            .setIgnoreTimeScale();
    }
    if (engine::GameObject* close = CloseBtn.get()) {
        engine::Tween::stop(close);
        close->transform().setLocalScale(glm::vec3(1.0f));
        // The growth waits 2.5 s and takes 0.5 s, so the button reaches full size 3.0 s after
        // Open.
        engine::Tween::scaleFrom(close, glm::vec3(0.0f), 0.5f)
            .setDelay(2.5f)
            .setEase(engine::Ease::Spring)
            .setIgnoreTimeScale();
    }
}

void CoinsAddedPopUp::Close() {
    if (engine::GameObject* p = Page.get()) p->setActive(false);
}

void CoinsAddedPopUp::WatchVideoClick() {
    AdManager* ads = AdManager::instance;
    if (!ads) return;
    // This object may be gone when the video ends, so the callback holds a Ref and tests it before
    // Close; paying does not depend on it.
    engine::Ref<CoinsAddedPopUp> self(this);
    ads->ShowRewardVideoWithCallback([self](bool rewarded) {
        if (!rewarded) return;
        AdManager* ads = AdManager::instance;
        // Without an AdManager the amount is 0, which AddCoins turns away.
        const int n = ads ? ads->RewardToWatchAnotherVideo : 0;
        if (CallbacksController::instance)
            CallbacksController::instance->AddCoins(n, AdManager::RewardDescType::WatchVideo,
                                                    AdManager::RewardType::WatchVideoAgain);
        if (ads) ads->ShowToast(engine::strCat(n, " coins added successfully"));
        if (CoinsAddedPopUp* p = self.get()) p->Close();
        if (ads) ads->ShowToast(engine::strCat(n, " Coins added successfully"));
    });
}
