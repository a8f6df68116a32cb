/*
 * Supplies the building blocks the service sheets are made of: a root that adapts to the screen's
 * shape, cards, labels, buttons and badges. A sheet calls layoutRoot() first and places its pieces
 * under the returned root, in the units of the returned size. The builders create UI objects under
 * a given parent and return them, so callers can adjust them further. Two behaviours work after
 * building: one rescales a card as the canvas changes, the other answers a panel by itself when
 * automatic answers are on.
 */
#include "platform/services/SheetUi.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Answer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"

namespace engine::services::sheet {

Sprite roundedBox(glm::vec2 size, float radius) {
    // Half the canvas size in texture pixels is sharp enough on every screen and keeps the
    // number of distinct textures small (they are cached by size).
    const int w = std::max(8, static_cast<int>(std::lround(size.x * 0.5f)));
    const int h = std::max(8, static_cast<int>(std::lround(size.y * 0.5f)));
    // A 760 x 84 box with radius 42 becomes a 380 x 42 texture with radius 21, exactly half its
    // height, so the ends are round. The minimum of 8 on both sides keeps the upper limit at 4 or
    // more, as std::clamp needs a low bound that is not above the high one.
    const int r = std::clamp(static_cast<int>(std::lround(radius * 0.5f)), 1, std::min(w, h) / 2);
    return SpriteFactory::roundedRect(w, h, r);
}

Layout layoutRoot(GameObject* panel, float anchorY) {
    Layout l;
    Canvas* canvas = uiRootCanvas(*panel);
    const glm::vec2 screen = canvas ? canvas->size() : designScreen();
    // Tall starts above a ratio of 1.25: a 900 x 1280 canvas (1.42) is tall, while 1000 x 1200
    // (1.2) still gets the wide layout.
    l.tall = screen.y > screen.x * 1.25f;
    l.size = l.tall ? glm::vec2{designScreen().y, designScreen().x} : designScreen();
    // The tall layout is the design screen turned on its side, 800 x 1280, scaled by the tighter
    // direction so that it fits. A 900 x 1600 canvas gives min(1.125, 1.25) = 1.125; a 900 x 1280
    // one gives min(1.125, 1.0) = 1. The wide layout is not scaled here.
    const float scale = l.tall ? std::min(screen.x / l.size.x, screen.y / l.size.y) : 1.0f;
    const glm::vec2 anchor{0.5f, anchorY};
    l.root = makeUiObject(panel, "Content", anchor, {0, 0}, l.size);
    l.root->transform().setLocalScale({scale, scale, 1.0f});
    return l;
}

GameObject* card(GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                 glm::vec4 color, float radius) {
    GameObject* o =
        makeImage(parent, std::move(name), roundedBox(size, radius), anchor, position, size, color);
    // A card takes the presses that land on it, so a tap beside a button does not fall through.
    o->getComponent<Image>()->raycastTarget = true;
    return o;
}

GameObject* label(GameObject* parent, std::string name, std::string text, int fontSize, glm::vec2 anchor,
                  glm::vec2 position, glm::vec2 size, TextAnchor align, glm::vec4 color, bool bold) {
    GameObject* o =
        makeText(parent, std::move(name), std::move(text), fontSize, anchor, position, size, align, color);
    if (bold) o->getComponent<Text>()->fontStyle = FontStyle::Bold;
    return o;
}

GameObject* button(GameObject* parent, std::string name, std::string text, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, Style style, Object* owner,
                   std::function<void()> onClick) {
    // Primary keeps these defaults; the other styles replace the fill, and Secondary also needs
    // dark text on its light field.
    glm::vec4 fill = kAccent, ink = kWhite;
    switch (style) {
        case Style::Primary:
            break;
        case Style::Secondary:
            fill = kField;
            ink = kInk;
            break;
        case Style::Quiet:
            fill = {1.0f, 1.0f, 1.0f, 0.16f};
            break;
        case Style::Danger:
            fill = kRed;
            break;
        case Style::Good:
            fill = kGreen;
            break;
    }
    // Raised before the box and the font are worked out, so both follow the final height. A caller
    // asking for less than 64 gets a taller button than it laid out.
    size.y = std::max(size.y, 64.0f);
    GameObject* b = makeButton(parent, std::move(name), roundedBox(size, std::min(size.y * 0.5f, 30.0f)),
                               anchor, position, size, {}, fill);
    GameObject* t = makeStretchedUiObject(b, "Text");
    auto* txt = t->addComponent<Text>();
    txt->text = std::move(text);
    // A height of 64 gives 25 and 84 gives 33; from 90 upwards the size stays at 36.
    txt->fontSize = std::clamp(static_cast<int>(size.y * 0.4f), 22, 36);
    txt->fontStyle = FontStyle::Bold;
    txt->alignment = TextAnchor::MiddleCenter;
    txt->wrap = false;
    txt->color = ink;
    b->getComponent<Button>()->addOnClick(owner, [fn = std::move(onClick)](GameObject*) { fn(); });
    return b;
}

GameObject* closeButton(GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                        Object* owner, std::function<void()> onClick, bool onDark) {
    const glm::vec4 fill = onDark ? glm::vec4{1.0f, 1.0f, 1.0f, 0.92f} : kField;
    GameObject* b = makeButton(parent, std::move(name), SpriteFactory::circle(128), anchor, position,
                               {80.0f, 80.0f}, {}, fill);
    makeImage(b, "Icon", SpriteFactory::icon(Icon::Close, 128), {0.5f, 0.5f}, {0, 0}, {40.0f, 40.0f}, kInk);
    b->getComponent<Button>()->addOnClick(owner, [fn = std::move(onClick)](GameObject*) { fn(); });
    return b;
}

namespace {
class GrowOnNarrowScreens : public Cloneable<GrowOnNarrowScreens, Behaviour> {
  public:
    float maxScale = 1.5f;

  protected:
    // Runs each frame, so the card follows a resized or turned screen. The scale is worked out
    // afresh from the element's laid-out size and set, not multiplied onto the last one, so it
    // does not build up.
    void onLateUpdate() override {
        UiElement* el = gameObject()->getComponent<UiElement>();
        Canvas* canvas = nullptr;
        // Called for the canvas it hands back; the rectangle itself is not used.
        uiScreenRect(*gameObject(), &canvas);
        // The size is divided by below, so a card with an empty side is left alone until it has
        // one.
        if (!el || !canvas || el->size.x <= 0.0f || el->size.y <= 0.0f) return;
        const glm::vec2 screen = canvas->size();
        if (screen.y <= screen.x) {  // wide and square screens keep the card as it was laid out
            gameObject()->transform().setLocalScale(glm::vec3(1.0f));
            return;
        }
        // Up to the room the screen has; a card laid out wider than a tall screen's design is
        // brought down to fit it.
        const float fit = std::min(screen.x * 0.94f / el->size.x, screen.y * 0.9f / el->size.y);
        // On a 900 x 1280 canvas with a limit of 1.5, a 700 x 500 card grows by min(846 / 700,
        // 1152 / 500), about 1.21. A 400 x 300 card could grow 2.1 times but stops at 1.5, and one
        // 1040 wide shrinks to about 0.81. A limit below 1 counts as 1, so shrinking comes from
        // the fit alone.
        const float s = std::min(fit, std::max(1.0f, maxScale));
        gameObject()->transform().setLocalScale(glm::vec3(s, s, 1.0f));
    }
};
}  // namespace

void growOnNarrowScreens(GameObject* card, float maxScale) {
    card->addComponent<GrowOnNarrowScreens>()->maxScale = maxScale;
}

GameObject* adBadge(GameObject* parent, glm::vec2 anchor, glm::vec2 position) {
    GameObject* b = makeImage(parent, "AdLabel", roundedBox({64.0f, 36.0f}, 10.0f), anchor, position,
                              {64.0f, 36.0f}, kAdYellow);
    label(b, "Text", "Ad", 24, {0.5f, 0.5f}, {0, 0}, {64.0f, 36.0f}, TextAnchor::MiddleCenter, kInk, true);
    return b;
}

GameObject* iconButton(GameObject* parent, std::string name, Icon icon, glm::vec2 anchor, glm::vec2 position,
                       float size, glm::vec4 fill, glm::vec4 ink, Object* owner,
                       std::function<void()> onClick) {
    // The icon below is sized from the raised value: a request for 50 gives a button of 64 with an
    // icon of about 35.
    size = std::max(size, 64.0f);
    GameObject* b = makeButton(parent, std::move(name), SpriteFactory::circle(128), anchor, position,
                               {size, size}, {}, fill);
    makeImage(b, "Icon", SpriteFactory::icon(icon, 128), {0.5f, 0.5f}, {0, 0}, {size * 0.55f, size * 0.55f},
              ink);
    b->getComponent<Button>()->addOnClick(owner, [fn = std::move(onClick)](GameObject*) { fn(); });
    return b;
}

namespace {
class AutomaticAnswer : public Cloneable<AutomaticAnswer, Behaviour> {
  public:
    std::function<void(bool)> answer;

  protected:
    void onUpdate() override {
        if (done_ || !answersAutomatically()) return;
        // Time counts only while automatic answers are on, and it is unscaled because the panel
        // itself may be holding game time suspended.
        waited_ += Engine::current().unscaledDeltaTime();
        if (waited_ < kAutomaticAnswerDelay) return;
        // Set before the call, so a panel that stays open after its answer is not answered again
        // on the next update.
        done_ = true;
        const auto fn = answer;  // the answer may destroy the panel
        fn(automaticAnswer() == Answer::Accept);
    }

  private:
    float waited_ = 0.0f;
    bool done_ = false;
};
}  // namespace

// The panel can still be closed by hand during the delay. The callback therefore has to cope with
// a panel that is already finishing, as the share sheet's finish() does with its flag.
void answerWhenNobodyIs(GameObject* panel, std::function<void(bool accept)> answer) {
    panel->addComponent<AutomaticAnswer>()->answer = std::move(answer);
}

}  // namespace engine::services::sheet
