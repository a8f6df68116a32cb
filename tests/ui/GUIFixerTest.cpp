/*
 * Checks that the two GUI fixers resize textures and texts from the 1280 x 800 design screen to
 * the current one. Each test builds a small scene, runs one frame in which the fixer starts and a
 * second in which the resizing happens, and then compares the insets. Later frames show that the
 * resizing is not repeated.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiTypes.h"
#include "ui/GUIFixerArray.h"
#include "ui/GUIFixerNew.h"

using namespace engine;

namespace {

// A power of two, so adding up frame times brings no rounding error.
constexpr float kDt = 1.0f / 64.0f;

// GuiTexture is given a plain pointer, so the static list keeps the pictures alive until the
// process ends.
UiTexture* picture(int w, int h) {
    static std::vector<std::unique_ptr<UiTexture>> keep;
    auto t = std::make_unique<UiTexture>();
    t->width = w;
    t->height = h;
    t->rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    t->id = newUiTextureId();
    keep.push_back(std::move(t));
    return keep.back().get();
}

GuiTexture* texture(GameObject* parent, const char* name, int w, int h, glm::vec3 at = {0.2f, 0.3f, 1}) {
    GameObject* o = GameObject::create(name, parent ? &parent->transform() : nullptr);
    o->transform().setPosition(at);
    auto* t = o->addComponent<GuiTexture>();
    t->texture.texture = picture(w, h);
    // An odd starting inset that differs from the sizes the tests expect, so an untouched texture
    // can be told from a resized one.
    t->pixelInset = {-1, -2, 3, 4};
    return t;
}

TEST(GUIFixer, SizesTexturesAndTextsForTheScreen) {
    struct Case {
        int w, h;
        UiRect expected128x80;
        int fontSize;
    };
    // Width scales by w / 1280 and height by h / 800, each on its own: at 1920 x 1080, 128 x 80
    // becomes 192 x 108. The font sizes match the screen width divided by 35 and cut to a whole
    // number: 1920 / 35 = 54.9 gives 54.
    const Case cases[] = {
        {1280, 800, {0, 0, 128, 80}, 36},    // the design screen keeps pixel sizes
        {2560, 1440, {0, 0, 256, 144}, 73},  // 16:9: stretched, not letter-boxed
        {1024, 768, {0, 0, 102.4f, 76.8f}, 29},
        {1920, 1080, {0, 0, 192, 108}, 54},
    };
    for (const Case& c : cases) {
        Engine e;
        e.setScreenSize(c.w, c.h);
        GuiTexture* listed = texture(nullptr, "Listed", 128, 80);
        GuiTexture* full = texture(nullptr, "Backdrop", 64, 64, {0.4f, 0.6f, 3});
        GameObject* label = GameObject::create("Label");
        auto* text = label->addComponent<GuiText>();
        GameObject* fixerObj = GameObject::create("Fixer");
        auto* fixer = fixerObj->addComponent<GUIFixerArray>();
        fixer->MyGUITextures = {listed};
        fixer->Texts = {text};
        fixer->FullScreenTex = {full};
        e.frame(kDt);  // starts, asks for GUIFixing
        EXPECT_EQ(fixer->TextValue, c.w);
        EXPECT_EQ(listed->pixelInset, (UiRect{-1, -2, 3, 4})) << "not before the delayed call";
        e.frame(kDt);
        EXPECT_NEAR(listed->pixelInset.width, c.expected128x80.width, 1e-3f) << c.w;
        EXPECT_NEAR(listed->pixelInset.height, c.expected128x80.height, 1e-3f) << c.w;
        EXPECT_EQ(listed->pixelInset.x, 0.0f);
        EXPECT_EQ(listed->pixelInset.y, 0.0f);
        EXPECT_EQ(text->fontSize, c.fontSize) << c.w;
        EXPECT_EQ(full->transform().position(), glm::vec3(0, 0, 3)) << "depth kept";
        EXPECT_EQ(full->screenRect(), (UiRect{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}));

        // Once only: a later screen change does not resize again.
        e.setScreenSize(800, 600);
        // Half a second is ample for another delayed call; a second resize would bring the width
        // down to 80.
        e.runFor(0.5f, kDt);
        EXPECT_NEAR(listed->pixelInset.width, c.expected128x80.width, 1e-3f);
    }
}

TEST(GUIFixer, NewFixerTakesTheActiveTexturesUnderItsRoot) {
    Engine e;
    e.setScreenSize(2560, 1440);
    GameObject* root = GameObject::create("Screen");
    GuiTexture* a = texture(root, "A", 128, 80);
    GameObject* group = GameObject::create("Group", &root->transform());
    GuiTexture* b = texture(group, "B", 64, 40);
    GameObject* hiddenGroup = GameObject::create("Hidden", &root->transform());
    GuiTexture* c = texture(hiddenGroup, "C", 128, 80);
    // Switched off before the first frame, because the fixer collects its textures when it starts.
    hiddenGroup->setActive(false);
    GuiTexture* listed = texture(nullptr, "Listed", 10, 10);

    auto* fixer = GameObject::create("Fixer")->addComponent<GUIFixerNew>();
    fixer->GUIObj = root;
    fixer->MyGUITextures = {listed};
    e.frame(kDt);
    e.frame(kDt);
    // A and B, found at different depths under the root. The hidden C is left out, and the listed
    // texture is resized without being counted here.
    ASSERT_EQ(fixer->GUIObjs.size(), 2u);
    EXPECT_EQ(a->pixelInset, (UiRect{0, 0, 256, 144}));
    // The factors are 2 across and 1.8 down, so 64 x 40 becomes 128 x 72 and the listed 10 x 10
    // becomes 20 x 18.
    EXPECT_EQ(b->pixelInset, (UiRect{0, 0, 128, 72}));
    EXPECT_EQ(c->pixelInset, (UiRect{-1, -2, 3, 4})) << "inactive at start: left alone";
    EXPECT_EQ(listed->pixelInset, (UiRect{0, 0, 20, 18}));
    // Switching the group on later must not bring C in, as the collection is not repeated.
    hiddenGroup->setActive(true);
    e.runFor(0.2f, kDt);
    EXPECT_EQ(c->pixelInset, (UiRect{-1, -2, 3, 4}));
}

}  // namespace
