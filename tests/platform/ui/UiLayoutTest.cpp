#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GuiTexture.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"

using namespace engine;
using uitest::UiEngine;

namespace {

void expectRect(const UiRect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

TEST(UiLayout, AnchorsFollowTheScreenSize) {
    struct Screen {
        int w, h;
    };
    for (Screen s : {Screen{1280, 800}, Screen{2560, 1440}, Screen{1024, 768}}) {
        UiEngine t(s.w, s.h);
        GameObject* canvas = makeCanvas("C");
        const float k = canvas->getComponent<Canvas>()->scaleFactor();
        // Equal weight to both ratios: at 1280 × 800 one unit is one pixel.
        EXPECT_NEAR(k, std::sqrt((s.w / 1280.0f) * (s.h / 800.0f)), 1e-4f);
        GameObject* corner = makeUiObject(canvas, "Pause", {1, 1}, {-20, -20}, {100, 50});
        expectRect(corner->getComponent<UiElement>()->screenRect(), s.w - 120 * k, s.h - 70 * k, 100 * k,
                   50 * k, "top-right corner");
        GameObject* full = makeStretchedUiObject(canvas, "Panel");
        expectRect(full->getComponent<UiElement>()->screenRect(), 0, 0, static_cast<float>(s.w),
                   static_cast<float>(s.h), "stretched");
        // Inset by 10 units on every side, under a centred parent.
        GameObject* box = makeUiObject(canvas, "Box", {0.5f, 0.5f}, {0, 0}, {400, 200});
        GameObject* inset = makeStretchedUiObject(box, "Inset");
        inset->getComponent<UiElement>()->size = {-20, -20};
        expectRect(inset->getComponent<UiElement>()->screenRect(), s.w * 0.5f - 190 * k, s.h * 0.5f - 90 * k,
                   380 * k, 180 * k, "inset child");
    }
}

TEST(UiLayout, ExpandKeepsTheWholeReferenceOnScreen) {
    struct Screen {
        int w, h;
        float scale;  // the smaller of the width and height ratios
    };
    for (Screen s : {Screen{1280, 800, 1.0f}, Screen{1024, 768, 0.8f}, Screen{1600, 1200, 1.25f},
                     Screen{1920, 1080, 1.35f}, Screen{2560, 1080, 1.35f}}) {
        UiEngine t(s.w, s.h);
        GameObject* canvasObj = makeCanvas("C");
        auto* canvas = canvasObj->getComponent<Canvas>();
        canvas->scaleMode = CanvasScaleMode::Expand;
        EXPECT_NEAR(canvas->scaleFactor(), s.scale, 1e-4f) << s.w << "x" << s.h;
        EXPECT_GE(canvas->size().x, 1280.0f - 0.01f);
        EXPECT_GE(canvas->size().y, 800.0f - 0.01f);
        // A corner element of a 1280 × 800 layout stays whole on screen.
        GameObject* corner = makeUiObject(canvasObj, "Corner", {1, 0}, {-10, 10}, {100, 50});
        const UiRect r = corner->getComponent<UiElement>()->screenRect();
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x + r.width, static_cast<float>(s.w) + 0.01f);
        EXPECT_NEAR(r.width, 100 * s.scale, 0.01f);
        // The copy keeps the mode.
        GameObject* copy = GameObject::instantiate(*canvasObj);
        EXPECT_EQ(copy->getComponent<Canvas>()->scaleMode, CanvasScaleMode::Expand);
    }
}

TEST(UiLayout, APortraitReferenceTakesOverOnTallScreensOnly) {
    struct Screen {
        int w, h;
        float scale;
    };
    // A 900 x 1280 portrait reference beside the 1280 x 800 one; square counts as wide.
    for (Screen s :
         {Screen{1280, 800, 1.0f}, Screen{1000, 1000, 1000.0f / 1280.0f}, Screen{800, 1280, 800.0f / 900.0f},
          Screen{1080, 1920, 1.2f}, Screen{1000, 1280, 1.0f}}) {
        UiEngine t(s.w, s.h);
        GameObject* canvasObj = makeCanvas("C");
        auto* canvas = canvasObj->getComponent<Canvas>();
        canvas->scaleMode = CanvasScaleMode::Expand;
        canvas->portraitReferenceResolution = {900.0f, 1280.0f};
        EXPECT_NEAR(canvas->scaleFactor(), s.scale, 1e-4f) << s.w << "x" << s.h;
        const glm::vec2 ref = s.h > s.w ? glm::vec2(900, 1280) : glm::vec2(1280, 800);
        EXPECT_GE(canvas->size().x, ref.x - 0.01f) << s.w << "x" << s.h;
        EXPECT_GE(canvas->size().y, ref.y - 0.01f) << s.w << "x" << s.h;
        GameObject* copy = GameObject::instantiate(*canvasObj);
        EXPECT_EQ(copy->getComponent<Canvas>()->portraitReferenceResolution, glm::vec2(900, 1280));
    }
}

TEST(UiLayout, PositionIsTheTransformsLocalPositionAndScaleWorksAboutThePivot) {
    UiEngine t;
    GameObject* canvas = makeCanvas("C");
    GameObject* page = makeUiObject(canvas, "Page", {0.5f, 0.5f}, {0, 0}, {200, 100});
    GameObject* child = makeUiObject(page, "Child", {0, 0}, {0, 0}, {20, 20});
    // What a position tween does: move the transform, in canvas units.
    page->transform().setLocalPosition({0, 500, 0});
    expectRect(page->getComponent<UiElement>()->screenRect(), 540, 850, 200, 100, "raised page");
    page->transform().setLocalPosition({0, 0, 0});
    page->transform().setLocalScale({0.5f, 0.5f, 1});
    expectRect(page->getComponent<UiElement>()->screenRect(), 590, 375, 100, 50, "half-scale page");
    expectRect(child->getComponent<UiElement>()->screenRect(), 590, 375, 10, 10, "its child scales with it");
    page->transform().setLocalScale({0, 0, 1});
    EXPECT_TRUE(page->getComponent<UiElement>()->screenRect().empty());
}

TEST(UiLayout, DrawOrderIsCanvasSortOrderThenHierarchyAndHiddenDrawsNothing) {
    UiEngine t;
    GameObject* top = makeCanvas("Top", 5);
    GameObject* bottom = makeCanvas("Bottom", 1);
    makeImage(top, "TopImage", {}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {0, 0, 1, 1});
    GameObject* parent = makeImage(bottom, "Parent", {}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {1, 0, 0, 1});
    makeImage(parent, "Child", {}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {0, 1, 0, 1});
    GameObject* hidden = makeImage(bottom, "Hidden", {}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {1, 1, 0, 1});
    makeImage(hidden, "UnderHidden", {}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {1, 1, 1, 1});
    hidden->setActive(false);
    // The older layer draws beneath every canvas, larger depth on top.
    GameObject* guiFront = GameObject::create("GuiFront");
    guiFront->transform().setPosition({0.5f, 0.5f, 2});
    guiFront->addComponent<GuiTexture>()->color = {0.5f, 0.5f, 0.5f, 1};
    guiFront->getComponent<GuiTexture>()->pixelInset = {-10, -10, 20, 20};
    GameObject* guiBack = GameObject::create("GuiBack");
    guiBack->transform().setPosition({0.5f, 0.5f, 1});
    guiBack->addComponent<GuiTexture>()->color = {0.25f, 0.25f, 0.25f, 1};
    guiBack->getComponent<GuiTexture>()->pixelInset = {-10, -10, 20, 20};
    t.frame();

    const auto& q = t.ui.drawList().quads;
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].color, glm::vec4(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(q[1].color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(q[2].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(q[3].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(q[4].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(q[0].min, glm::vec2(630, 390));
    EXPECT_EQ(q[0].max, glm::vec2(650, 410));

    hidden->setActive(true);
    bottom->getComponent<Canvas>()->sortOrder = 9;
    t.frame();
    ASSERT_EQ(q.size(), 7u);
    EXPECT_EQ(q[2].color, glm::vec4(0, 0, 1, 1));  // the top canvas now draws first
}

TEST(UiLayout, TextDrawsGlyphsWithMarkupColoursAndWraps) {
    UiEngine t;
    GameObject* canvas = makeCanvas("C");
    GameObject* label = makeText(canvas, "Label", "AB <color=#FF0000FF>C</color>", 36, {0.5f, 0.5f}, {0, 0},
                                 {400, 100}, TextAnchor::MiddleCenter);
    t.frame();
    const auto& q = t.ui.drawList().quads;
    ASSERT_EQ(q.size(), 3u) << "one quad per visible glyph";
    EXPECT_NE(q[0].texture, nullptr);
    EXPECT_EQ(q[0].color, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(q[2].color, glm::vec4(1, 0, 0, 1));
    // Centred in its box, about 36 pixels tall.
    float mnx = q[0].min.x, mxx = q[2].max.x, mny = 1e9f, mxy = -1e9f;
    for (const auto& g : q) mny = std::min(mny, g.min.y), mxy = std::max(mxy, g.max.y);
    EXPECT_NEAR((mnx + mxx) * 0.5f, 640.0f, 4.0f);
    EXPECT_NEAR((mny + mxy) * 0.5f, 400.0f, 6.0f);
    EXPECT_GT(mxy - mny, 20.0f);
    EXPECT_LT(mxy - mny, 40.0f);
    for (const auto& g : q) EXPECT_TRUE(uitest::inside(g, {440, 350}, {840, 450}));

    // Wrapped into a narrow box the words go on separate lines.
    auto* text = label->getComponent<Text>();
    text->text = "one two three";
    label->getComponent<UiElement>()->size = {120, 300};
    t.frame();
    std::vector<float> baselines;
    for (const auto& g : q)
        if (baselines.empty() || std::abs(baselines.back() - g.min.y) > 20) baselines.push_back(g.min.y);
    EXPECT_GE(baselines.size(), 2u);
    for (const auto& g : q) EXPECT_TRUE(uitest::inside(g, {580, 250}, {700, 550}, 1.0f));

    // Best fit shrinks a long line into its box.
    text->text = "A rather long mission line";
    text->wrap = false;
    text->bestFit = true;
    text->minSize = 8;
    text->maxSize = 60;
    label->getComponent<UiElement>()->size = {200, 60};
    t.frame();
    EXPECT_LT(text->resolvedFontSize(), 36);
    EXPECT_GE(text->resolvedFontSize(), 8);
    for (const auto& g : q) EXPECT_TRUE(uitest::inside(g, {540, 370}, {740, 430}, 1.0f));
}

TEST(UiLayout, ImageFills) {
    UiEngine t;
    GameObject* canvas = makeCanvas("C");
    GameObject* obj = makeImage(canvas, "Bar", SpriteFactory::white(), {0, 0}, {100, 100}, {200, 100});
    auto* img = obj->getComponent<Image>();
    const auto& q = t.ui.drawList().quads;

    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.25f;
    t.frame();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].min, glm::vec2(100, 100));
    EXPECT_EQ(q[0].max, glm::vec2(150, 200));
    EXPECT_FLOAT_EQ(q[0].uvMax.x, 0.25f);

    img->fillOrigin = 1;  // from the right
    t.frame();
    EXPECT_EQ(q[0].min, glm::vec2(250, 100));

    img->fillMethod = FillMethod::Vertical;
    img->fillOrigin = 0;
    img->fillAmount = 0.5f;
    t.frame();
    EXPECT_EQ(q[0].max, glm::vec2(300, 150));

    img->fillAmount = 0.0f;
    t.frame();
    EXPECT_TRUE(q.empty());

    // A quarter of a clockwise radial fill from the top covers the upper-right quarter.
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;
    img->fillAmount = 0.25f;
    obj->getComponent<UiElement>()->size = {100, 100};
    t.frame();
    ASSERT_FALSE(q.empty());
    float area = 0;
    for (const auto& g : q) {
        EXPECT_TRUE(uitest::inside(g, {150, 150}, {200, 200}));
        area += (g.max.x - g.min.x) * (g.max.y - g.min.y);
    }
    EXPECT_NEAR(area, 2500.0f, 150.0f);
}

}  // namespace
