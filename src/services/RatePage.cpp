/*
 * Runs a star-rating dialog and the owner-keyed listener signal that announces its result.
 * Creation builds the panel once and hides it; Open resets the picker and slides the card in,
 * StarClick fills stars and reveals one of two answer buttons, and either answer stores "IsRated",
 * raises RateSuccessCallBack and hides the panel. The same widgets serve each opening, so Open and
 * Close between them must restore the starting look.
 */
#include "services/RatePage.h"

#include "ads/AdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/Overlay.h"
#include "platform/services/SheetUi.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "services/AppShell.h"
#include "services/FirebaseManager.h"
#include "services/PopUpLook.h"

using namespace engine::services;

// ---- PageSignal --------------------------------------------------------------------------------

void PageSignal::add(const void* owner, std::function<void()> fn) {
    // Dropping the owner's earlier entry first keeps one listener per owner: adding twice replaces
    // the callback instead of calling both.
    remove(owner);
    listeners_.emplace_back(owner, std::move(fn));
}

void PageSignal::remove(const void* owner) {
    std::erase_if(listeners_, [owner](const auto& l) { return l.first == owner; });
}

// Iterates over a copy, since a listener that adds or removes entries would invalidate iterators
// into listeners_. The live list is searched before each call, so an owner removed by an earlier
// listener is skipped, while a newly added owner waits for the next raise.
void PageSignal::raise() {
    const auto copy = listeners_;
    for (const auto& [owner, fn] : copy)
        if (std::any_of(listeners_.begin(), listeners_.end(),
                        [o = owner](const auto& l) { return l.first == o; }))
            fn();
}

// ---- RatePage ----------------------------------------------------------------------------------

RatePage* RatePage::instance = nullptr;
PageSignal RatePage::RateSuccessCallBack;

RatePage::~RatePage() {
    // Cleared only when it still points here, so destroying an older page does not unregister a
    // newer one.
    if (instance == this) instance = nullptr;
    // The panel was opened through the overlay, so the page destroys it explicitly; root_ is null
    // if build never ran.
    if (root_) engine::GameObject::destroy(root_.get());
}

void RatePage::onCreated() {
    instance = this;
    build();
    root_->setActive(false);
}

void RatePage::build() {
    using namespace popup;
    engine::GameObject* panel = Overlay::openPanel(OverlayLayer::Popup, "RatePopup", {.modal = true});
    root_ = panel;
    engine::GameObject* card = popupCard(panel, "RateCard", {820, 560});
    PopUp = card;
    reward_ = rewardChip(card);
    sheet::label(card, "Title", "Enjoying Dinostomp?", 46, {0.5f, 1.0f}, {0, -54}, {700, 64},
                 engine::TextAnchor::MiddleCenter, kTitle, true);
    DescObj = sheet::label(card, "Desc", kBuiltInDesc, 27, {0.5f, 1.0f}, {0, -128}, {700, 96},
                           engine::TextAnchor::UpperCenter, kBody);
    Desc = DescObj->getComponent<engine::Text>();

    // StarClick indexes this list, so entry k - 1 must belong to star k; clearing first keeps that
    // true if build runs again.
    FillStars.clear();
    for (int k = 1; k <= kStars; ++k) {
        // Stars are centred on the third: the x offset runs from (1 - 3) * 128 = -256 to (5 - 3) *
        // 128 = 256, leaving 16 units between 112-wide stars.
        engine::GameObject* star = engine::makeButton(
            card, engine::strCat("Star", k), engine::SpriteFactory::icon(engine::Icon::Star), {0.5f, 1.0f},
            {(k - 3) * 128.0f, -250}, {112, 112}, {}, kStarEmpty);
        star->getComponent<engine::Button>()->addOnClick(this,
                                                         [this, k](engine::GameObject*) { StarClick(k); });
        engine::GameObject* fill = engine::makeImage(star, engine::strCat("FillStar", k),
                                                     engine::SpriteFactory::icon(engine::Icon::Star),
                                                     {0.5f, 0.5f}, {0, 0}, {112, 112}, kGold);
        // The fill covers its star completely, so it must let taps through to the button beneath;
        // otherwise a filled star could not be picked again.
        fill->getComponent<engine::Image>()->raycastTarget = false;
        FillStars.push_back(fill);
    }

    hint_ = sheet::label(card, "Hint", "Tap a star", 26, {0.5f, 0.0f}, {0, 72}, {500, 40},
                         engine::TextAnchor::MiddleCenter, kHint);
    RateBtn = sheet::button(card, "RateBtn", "Rate now", {0.5f, 0.0f}, {0, 44}, {380, sheet::kButtonHeight},
                            sheet::Style::Good, this, [this] { RateClick(); });
    // Shares its position with RateBtn, so at most one of the two may be active; Open hides both
    // and StarClick shows one.
    ThankYouBtn =
        sheet::button(card, "ThankYouBtn", "Thank you", {0.5f, 0.0f}, {0, 44}, {380, sheet::kButtonHeight},
                      sheet::Style::Primary, this, [this] { ThankYouClick(); });
    sheet::closeButton(
        card, "RateCloseBtn", {1.0f, 1.0f}, {-20, -20}, this, [this] { Close(); }, true);
}

bool RatePage::isOpen() const {
    return root_ && root_->activeSelf();
}

void RatePage::Open() {
    // 1. Shown with every star empty and no answer button yet.
    root_->setActive(true);
    for (auto& star : FillStars) star->setActive(false);
    RateBtn->setActive(false);
    ThankYouBtn->setActive(false);
    // 2. The configuration's text, when it gave one.
    AdManager* ads = AdManager::instance;
    // An empty or unavailable configured text leaves the label as it is.
    if (ads && !ads->RateDesc.empty()) Desc->setText(ads->RateDesc);
    popup::showReward(reward_.get(), ads ? ads->RateCoins : 0);
    // 3. Slides in from above.
    popup::slideIn(PopUp.get());
}

void RatePage::StarClick(int StarCount) {
    if (StarCount < 1 || StarCount > kStars) {
        engine::logWarning(engine::strCat("rating: ignored a pick of ", StarCount, " stars"));
        return;
    }
    // Both are hidden before one is chosen, because a changed pick can switch the answer, as when
    // going from 5 stars to 2.
    RateBtn->setActive(false);
    ThankYouBtn->setActive(false);
    // Exactly the picked stars are filled: picking fewer after more empties the rest.
    for (int k = 0; k < kStars; ++k) FillStars[static_cast<size_t>(k)]->setActive(k < StarCount);
    hint_->setActive(false);
    // The split lies between 3 and 4: a pick of 3 gives false and shows ThankYouBtn, a pick of 4
    // gives true and shows RateBtn.
    const bool liked = StarCount > 3;
    (liked ? RateBtn : ThankYouBtn)->setActive(true);
    if (FirebaseManager::instance) FirebaseManager::instance->RatePopup(liked);
}

void RatePage::RateClick() {
    // Stored before the signal is raised, so a listener that reads "IsRated" already finds "true".
    engine::Prefs::setString("IsRated", "true");
    AppShell::OpenURL(AppShell::StorePageAddress(AppShell::ApplicationIdentifier()));
    if (AdManager* ads = AdManager::instance; ads && ads->RateCoins > 0)
        ads->AddCoinsWithDelay(2.0f, ads->RateCoins, AdManager::RewardDescType::Rating);
    RateSuccessCallBack.raise();
    Close();
}

void RatePage::ThankYouClick() {
    engine::Prefs::setString("IsRated", "true");
    RateSuccessCallBack.raise();
    Close();
}

void RatePage::Close() {
    if (root_) root_->setActive(false);
    // Open does not touch the hint, so it is brought back here after StarClick hid it, ready for
    // the next opening.
    if (hint_) hint_->setActive(true);
}
