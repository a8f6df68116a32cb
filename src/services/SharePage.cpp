/*
 * Runs a share offer on a panel that is built once at creation and then shown and hidden. Open
 * refreshes the text and reward from AdManager and animates the card and its close button.
 * ShareClick hands the share to AdManager and, only when that reports success, stores the flag,
 * schedules the coins and closes the panel.
 */
#include "services/SharePage.h"

#include "ads/AdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/Overlay.h"
#include "platform/services/SheetUi.h"
#include "platform/services/Toast.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "services/PopUpLook.h"

using namespace engine::services;

SharePage* SharePage::instance = nullptr;

SharePage::~SharePage() {
    // Another page may have registered since, and its pointer must survive this destructor.
    if (instance == this) instance = nullptr;
    if (root_) engine::GameObject::destroy(root_.get());
}

void SharePage::onCreated() {
    instance = this;
    build();
    // The panel is hidden only after build has assigned root_; Open later relies on that same
    // panel being there.
    root_->setActive(false);
}

void SharePage::build() {
    using namespace popup;
    engine::GameObject* panel = Overlay::openPanel(OverlayLayer::Popup, "SharePopup", {.modal = true});
    root_ = panel;
    engine::GameObject* card = popupCard(panel, "ShareCard", {820, 540});
    PopUp = card;
    reward_ = rewardChip(card);
    engine::GameObject* badge = engine::makeImage(card, "ShareBadge", engine::SpriteFactory::circle(128),
                                                  {0.5f, 1.0f}, {0, -40}, {120, 120}, sheet::kAccent);
    engine::makeImage(badge, "Icon", engine::SpriteFactory::icon(engine::Icon::Share), {0.5f, 0.5f}, {0, 0},
                      {70, 70}, sheet::kWhite);
    sheet::label(card, "Title", "Share the stomp!", 46, {0.5f, 1.0f}, {0, -196}, {700, 64},
                 engine::TextAnchor::MiddleCenter, kTitle, true);
    DescObj = sheet::label(card, "Desc", kBuiltInDesc, 27, {0.5f, 1.0f}, {0, -262}, {700, 96},
                           engine::TextAnchor::UpperCenter, kBody);
    // Cached so that Open can change the text without a component lookup; the pointer belongs to
    // DescObj and is valid only as long as that label.
    Desc = DescObj->getComponent<engine::Text>();
    sheet::button(card, "ShareBtn", "Share", {0.5f, 0.0f}, {0, 44}, {380, sheet::kButtonHeight},
                  sheet::Style::Primary, this, [this] { ShareClick(); });
    CloseBtn = sheet::closeButton(
        card, "CloseBtn", {1.0f, 1.0f}, {-20, -20}, this, [this] { Close(); }, true);
}

bool SharePage::isOpen() const {
    return root_ && root_->activeSelf();
}

void SharePage::Open() {
    root_->setActive(true);
    AdManager* ads = AdManager::instance;
    if (ads && !ads->ShareDesc.empty()) Desc->setText(ads->ShareDesc);
    // Without an AdManager the reward is passed as 0, the same value as a configuration that pays
    // nothing.
    popup::showReward(reward_.get(), ads ? ads->ShareCoins : 0);
    popup::slideIn(PopUp.get());
    // The close button grows in late, so the offer is read first.
    CloseBtn->transform().setLocalScale(glm::vec3(1.0f));
    // The scale is set to one just above because the tween is given only its starting scale, zero;
    // reopening during an earlier animation could otherwise leave a partly grown button as the end
    // size. With the 2.5 s delay and 0.5 s of growth it finishes about 3 s after opening, even
    // while game time is paused.
    engine::Tween::scaleFrom(CloseBtn.get(), glm::vec3(0.0f), 0.5f)
        .setDelay(2.5f)
        .setEase(engine::Ease::Spring)
        .setIgnoreTimeScale(true);
}

void SharePage::ShareClick() {
    // The share first: only a share that started counts as shared and pays.
    AdManager* ads = AdManager::instance;
    // With no AdManager nothing can be shared, so the player gets a toast and the panel stays open
    // without storing or paying anything.
    if (!ads) {
        showToast("Sharing is not available right now");
        return;
    }
    if (!ads->FacebookShare(0)) return;  // the orchestrator has told the player; the offer stays
    // Reached only after a successful start; storing the flag earlier would mark a failed share as
    // done.
    engine::Prefs::setString("IsFBShared", "true");
    if (ads->ShareCoins > 0)
        ads->AddCoinsWithDelay(2.0f, ads->ShareCoins, AdManager::RewardDescType::Sharing);
    Close();
}

void SharePage::Close() {
    if (root_) root_->setActive(false);
}
