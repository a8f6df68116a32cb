#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"

using namespace engine;
using uitest::UiEngine;

namespace {

// A page that routes all its buttons to one handler, as the game's pages do.
struct Page {
    std::vector<std::string> pressed;
    void ButtonClicks(GameObject* b) { pressed.push_back(b->name()); }
};

struct Fixture {
    UiEngine t;
    Page page;
    GameObject* canvas = makeCanvas("HUD");
    // "Retrylevel" at the centre, "Nextlevel" at the left, both 100 × 100.
    GameObject* retry = makeButton(canvas, "Retrylevel", SpriteFactory::roundedRect(64, 64, 12), {0.5f, 0.5f},
                                   {0, 0}, {100, 100}, "Retry");
    GameObject* next = makeButton(canvas, "Nextlevel", SpriteFactory::roundedRect(64, 64, 12), {0.5f, 0.5f},
                                  {-300, 0}, {100, 100});
    Fixture() {
        for (GameObject* b : {retry, next})
            b->getComponent<Button>()->addOnClick([this](GameObject* o) { page.ButtonClicks(o); });
    }
};

TEST(Button, OneHandlerGetsThePressedObject) {
    Fixture f;
    f.t.tap({640, 400});
    f.t.tap({340, 400}, 2);
    f.t.tap({900, 100});  // on nothing
    EXPECT_EQ(f.page.pressed, (std::vector<std::string>{"Retrylevel", "Nextlevel"}));

    // The mouse is a pointer of its own.
    f.t.input().setMousePosition({645, 405});
    f.t.input().mouseButtonDown(0);
    f.t.frame();
    EXPECT_TRUE(f.retry->getComponent<Button>()->pressed());
    EXPECT_EQ(f.page.pressed.size(), 2u) << "a click needs the release";
    f.t.input().mouseButtonUp(0);
    f.t.frame();
    EXPECT_EQ(f.page.pressed.back(), "Retrylevel");
    EXPECT_EQ(f.page.pressed.size(), 3u);

    // The window mirrors the left button as touch 0 at the same spot: still one click.
    f.t.input().setMousePosition({345, 400});
    f.t.input().mouseButtonDown(0);
    f.t.input().touchDown(0, {345, 400});
    f.t.frame();
    f.t.input().mouseButtonUp(0);
    f.t.input().touchUp(0, {345, 400});
    f.t.frame();
    EXPECT_EQ(f.page.pressed,
              (std::vector<std::string>{"Retrylevel", "Nextlevel", "Retrylevel", "Nextlevel"}));
}

TEST(Button, IgnoredWhenNotInteractableHiddenOrReleasedElsewhere) {
    Fixture f;
    auto* retry = f.retry->getComponent<Button>();
    retry->interactable = false;
    f.t.tap({640, 400});
    EXPECT_TRUE(f.page.pressed.empty());
    EXPECT_FALSE(retry->click()) << "nor by code";

    retry->interactable = true;
    f.retry->setActive(false);
    f.t.tap({640, 400});
    EXPECT_TRUE(f.page.pressed.empty());

    // Down on the button, up somewhere else: no click.
    f.retry->setActive(true);
    f.t.input().touchDown(3, {640, 400});
    f.t.frame();
    f.t.input().touchMove(3, {1000, 700});
    f.t.frame();
    f.t.input().touchUp(3, {1000, 700});
    f.t.frame();
    EXPECT_TRUE(f.page.pressed.empty());
    EXPECT_FALSE(retry->pressed());

    // A tap that begins and ends within one frame still clicks.
    f.t.input().touchDown(4, {640, 400});
    f.t.input().touchUp(4, {640, 400});
    f.t.frame();
    EXPECT_EQ(f.page.pressed, (std::vector<std::string>{"Retrylevel"}));
}

TEST(Button, TopmostTargetTakesThePointerAndBlocksWhatIsBelow) {
    Fixture f;
    // A pop-up panel over the whole screen, above the HUD.
    GameObject* popupCanvas = makeCanvas("Popup", 10);
    GameObject* panel =
        makeImage(popupCanvas, "Panel", {}, {0.5f, 0.5f}, {0, 0}, {1280, 800}, {0, 0, 0, 0.5f});
    GameObject* close = makeButton(panel, "closeBtn", {}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    close->getComponent<Button>()->addOnClick([&](GameObject* o) {
        f.page.ButtonClicks(o);
        o->transform().parent()->gameObject()->setActive(false);  // hides the pop-up
    });
    f.t.tap({340, 400});  // the panel blocks "Nextlevel"
    f.t.tap({640, 400});  // the pop-up's close button, not "Retrylevel" below it
    f.t.tap({340, 400});  // the pop-up is gone
    EXPECT_EQ(f.page.pressed, (std::vector<std::string>{"closeBtn", "Nextlevel"}));
}

TEST(Button, ClippedPartOfAListTakesNoInput) {
    Fixture f;
    f.retry->setActive(false);
    // A 200 × 100 viewport at the bottom left, clipping a list that runs past its right edge.
    GameObject* view = makeUiObject(f.canvas, "View", {0, 0}, {0, 0}, {200, 100});
    view->getComponent<UiElement>()->clipChildren = true;
    GameObject* item = makeButton(view, "charaselect", {}, {0, 0}, {150, 0}, {100, 100});
    item->getComponent<Button>()->addOnClick([&](GameObject* o) { f.page.ButtonClicks(o); });
    f.t.tap({220, 50});  // on the item, outside the viewport
    EXPECT_TRUE(f.page.pressed.empty());
    f.t.tap({180, 50});
    EXPECT_EQ(f.page.pressed, (std::vector<std::string>{"charaselect"}));
    const UiQuad& q = f.t.ui.drawList().quads.back();
    EXPECT_EQ(q.clip, glm::vec4(0, 0, 200, 100)) << "the renderer cuts the drawn part too";
}

TEST(Button, HandlerTiedToAnOwnerStopsWithIt) {
    Fixture f;
    GameObject* owner = GameObject::create("PageObject");
    int calls = 0;
    f.next->getComponent<Button>()->addOnClick(owner, [&](GameObject*) { ++calls; });
    f.t.tap({340, 400});
    EXPECT_EQ(calls, 1);
    GameObject::destroy(owner);
    f.t.frame();
    f.t.tap({340, 400});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(f.page.pressed.size(), 2u);
}

TEST(Button, TintShowsPressedAndDisabled) {
    Fixture f;
    auto* b = f.retry->getComponent<Button>();
    f.next->setActive(false);
    f.t.input().touchDown(1, {640, 400});
    f.t.frame();
    EXPECT_EQ(f.t.ui.drawList().quads.front().color, b->pressedColor);
    f.t.input().touchUp(1, {640, 400});
    f.t.frame();
    EXPECT_EQ(f.t.ui.drawList().quads.front().color, b->normalColor);
    b->interactable = false;
    f.t.frame();
    EXPECT_EQ(f.t.ui.drawList().quads.front().color, b->disabledColor);
}

}  // namespace
