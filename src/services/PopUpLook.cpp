/*
 * Builds the shared pop-up pieces from sheet and image helpers and animates them. A caller makes a
 * card, may add a chip to it, sets the reward and then slides the card in; no state is kept
 * between calls.
 */
#include "services/PopUpLook.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/SheetUi.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

namespace popup {

using namespace engine::services;

// The rim is a second card 8 units larger in each direction, so 4 show on every side: a 600 x 400
// card gets a 608 x 408 rim. The corner radii differ by the same 4 (34 and 30), which keeps the
// border even. The rim is returned, so moving it moves the whole card.
engine::GameObject* popupCard(engine::GameObject* panel, std::string name, glm::vec2 size) {
    engine::GameObject* rim = sheet::card(panel, std::move(name), {0.5f, 0.5f}, {0, 0},
                                          size + glm::vec2(8.0f), {kGold.r, kGold.g, kGold.b, 0.9f}, 34.0f);
    engine::GameObject* inner = sheet::card(rim, "Inner", {0.5f, 0.5f}, {0, 0}, size, kCard, 30.0f);
    inner->getComponent<engine::Image>()->raycastTarget = false;
    sheet::growOnNarrowScreens(rim);
    return rim;
}

engine::GameObject* rewardChip(engine::GameObject* card) {
    // The radius 28 is half the height of 56, which makes the ends fully round.
    engine::GameObject* chip =
        engine::makeImage(card, "Reward", sheet::roundedBox({170, 56}, 28.0f), {0.0f, 1.0f}, {24, -24},
                          {170, 56}, {0.22f, 0.20f, 0.12f, 1.0f});
    engine::makeImage(chip, "Coin", engine::SpriteFactory::icon(engine::Icon::Coin), {0.0f, 0.5f}, {10, 0},
                      {40, 40}, kGold);
    sheet::label(chip, "Coins", "", 28, {0.0f, 0.5f}, {58, 0}, {104, 44}, engine::TextAnchor::MiddleLeft,
                 kGold, true);
    chip->setActive(false);
    return chip;
}

// A null chip is ignored, and negative amounts hide it just as 0 does.
void showReward(engine::GameObject* chip, int coins) {
    if (!chip) return;
    chip->setActive(coins > 0);
    if (coins <= 0) return;
    for (engine::Text* t : chip->getComponentsInChildren<engine::Text>())
        t->setText(engine::strCat("+", coins));
}

void slideIn(engine::GameObject* card) {
    if (!card) return;
    // The tween is given only a start offset, so the resting place is set first; otherwise a card
    // shown again in mid-slide could settle off centre.
    card->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    engine::Tween::moveLocalFrom(card, {0.0f, 1000.0f, 0.0f}, 0.4f)
        .setEase(engine::Ease::Spring)
        .setIgnoreTimeScale(true);
}

}  // namespace popup
