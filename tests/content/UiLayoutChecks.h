#pragma once
// Layout checks shared by the screen-shape tests: every button and label under a root lies whole
// on screen, buttons are big enough for a thumb and text big enough to read (also on a tall
// screen, measured against its short side), buttons do not overlap, one-line labels fit their
// boxes, no label's text runs into a button, and nothing a player reads or presses, nor a page's
// panel, lies under the banner a screen is shown with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/UiElement.h"

namespace ui_layout {

using namespace engine;  // NOLINT: a test-only header

struct ScreenSize {
    int w, h;
};

// The smallest side of a button, canvas units (a 1024 x 768 screen draws 0.8 pixels a unit).
constexpr float kMinButtonSide = 64.0f;
// What a player reads and presses, in shares of the screen's short side (pixels): a page laid
// out for a wide screen and shrunk to a tall one's width falls below both.
constexpr float kMinButtonShare = 0.058f;
constexpr float kMinTextShare = 0.018f;

inline void collect(Transform& t, std::vector<GameObject*>& out) {
    if (!t.gameObject()->activeInHierarchy()) return;
    out.push_back(t.gameObject());
    for (Transform* c : t.children()) collect(*c, out);
}

// The clip rectangle the ancestors put on `o` (screen pixels); the whole screen when none clips.
// `clips` tells whether one does.
inline UiRect clipOf(GameObject& o, const ScreenSize& s, bool* clips = nullptr) {
    UiRect clip{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
    if (clips) *clips = false;
    for (Transform* t = o.transform().parent(); t; t = t->parent()) {
        const auto* el = t->gameObject()->getComponent<UiElement>();
        if (!el || !el->clipChildren) continue;
        const UiRect r = uiScreenRect(*t->gameObject());
        clip = UiRect::fromMinMax(glm::max(clip.min(), r.min()), glm::min(clip.max(), r.max()));
        if (clips) *clips = true;
    }
    return clip;
}

inline bool overlap(const UiRect& a, const UiRect& b) {
    const float ix = std::min(a.max().x, b.max().x) - std::max(a.min().x, b.min().x);
    const float iy = std::min(a.max().y, b.max().y) - std::max(a.min().y, b.min().y);
    return ix > 0.5f && iy > 0.5f;
}

inline bool underButton(GameObject& o) {
    for (Transform* t = &o.transform(); t; t = t->parent())
        if (t->gameObject()->getComponent<Button>()) return true;
    return false;
}

// Where a label's text is drawn (screen pixels): its lines laid out as the label lays them out,
// the block placed in the label's box by its alignment. `k` is the canvas's pixels per unit.
inline UiRect drawnTextRect(const Text& text, const UiRect& box, float k) {
    const auto runs =
        textengine::makeRuns(text.text, text.richText, text.color, text.fontStyle == FontStyle::Bold);
    const auto layout =
        textengine::layoutRuns(runs, textengine::pixelSizeFor(static_cast<float>(text.resolvedFontSize())),
                               text.lineSpacing, text.wrap ? box.width / k : 0.0f);
    const glm::vec2 size = glm::vec2(layout.width(), layout.height()) * k;
    const int a = static_cast<int>(text.alignment);
    const float fx = static_cast<float>(a % 3) * 0.5f;         // left, centre, right
    const float fy = 1.0f - static_cast<float>(a / 3) * 0.5f;  // upper, middle, lower (y grows up)
    return {box.x + (box.width - size.x) * fx, box.y + (box.height - size.y) * fy, size.x, size.y};
}

// Every shown button and label's text under `root` (screen pixels), with its object.
inline std::vector<std::pair<GameObject*, UiRect>> shownRects(GameObject* root) {
    std::vector<GameObject*> objects;
    collect(root->transform(), objects);
    std::vector<std::pair<GameObject*, UiRect>> out;
    for (GameObject* o : objects) {
        Canvas* canvas = nullptr;
        const UiRect r = uiScreenRect(*o, &canvas);
        if (r.empty() || !canvas) continue;
        if (o->getComponent<Button>()) {
            out.emplace_back(o, r);
        } else if (const auto* text = o->getComponent<Text>(); text && !text->plainText().empty()) {
            out.emplace_back(o, drawnTextRect(*text, r, canvas->scaleFactor()));
        }
    }
    return out;
}

// Opens the stand-in network's banner of `format` (the one the game shows) and returns where it
// lies on the current screen (screen pixels).
inline UiRect openBanner(services::BannerFormat format) {
    auto& net = services::StandInAdNetwork::get(2);
    net.hideBanner(format);
    net.showBanner(format);
    GameObject* b =
        GameObject::find(format == services::BannerFormat::Standard ? "AdBanner" : "AdMediumBanner");
    EXPECT_NE(b, nullptr);
    return b ? uiScreenRect(*b) : UiRect{};
}

// Nothing a player reads or presses under `root` lies under `banner` (screen pixels).
inline void expectClearOf(GameObject* root, const UiRect& banner, const std::string& what) {
    for (const auto& [o, r] : shownRects(root))
        EXPECT_FALSE(overlap(r, banner)) << what << ": " << o->name() << " lies under the banner";
}

// No panel under `root` (any picture: frames, backs, buttons) lies under `banner` (screen
// pixels); what spans the whole screen's width or height (the dim behind a page, the full map's
// border bars) may.
inline void expectPanelsClearOf(GameObject* root, const UiRect& banner, const std::string& what,
                                const ScreenSize& s) {
    std::vector<GameObject*> objects;
    collect(root->transform(), objects);
    for (GameObject* o : objects) {
        if (!o->getComponent<Image>()) continue;
        const UiRect r = uiScreenRect(*o);
        if (r.empty() || r.width >= s.w - 1 || r.height >= s.h - 1) continue;
        EXPECT_FALSE(overlap(r, banner)) << what << ": the panel " << o->name() << " lies under the banner";
    }
}

// Checks what is on screen under `root`; `what` names the screen in failures.
inline void expectFits(GameObject* root, const ScreenSize& s, const std::string& what) {
    std::vector<GameObject*> objects;
    collect(root->transform(), objects);
    std::vector<std::pair<GameObject*, UiRect>> buttons;
    const float eps = 0.5f;
    for (GameObject* o : objects) {
        Canvas* canvas = nullptr;
        const UiRect r = uiScreenRect(*o, &canvas);
        if (r.empty() || !canvas) continue;
        const float k = canvas->scaleFactor();
        const bool isButton = o->getComponent<Button>() != nullptr;
        const auto* text = o->getComponent<Text>();
        const bool shown = isButton || (text && !text->plainText().empty());
        // A scrolled list shows what its window lets through; the rest is meant to be out of sight.
        bool clips = false;
        const UiRect clip = clipOf(*o, s, &clips);
        const bool clipped = clips && (r.x < clip.x - eps || r.y < clip.y - eps ||
                                       r.max().x > clip.max().x + eps || r.max().y > clip.max().y + eps);
        // A page's panels (and their frames) lie whole on screen too.
        if (!shown && !clipped && o->getComponent<Image>() && o->name().find("Panel") != std::string::npos) {
            EXPECT_TRUE(r.x >= -eps && r.y >= -eps && r.max().x <= s.w + eps && r.max().y <= s.h + eps)
                << what << ": the panel " << o->name() << " leaves the screen: " << r.x << "," << r.y << " "
                << r.width << "x" << r.height;
        }
        if (!shown || clipped) continue;
        EXPECT_TRUE(r.x >= -eps && r.y >= -eps && r.max().x <= s.w + eps && r.max().y <= s.h + eps)
            << what << ": " << o->name() << " leaves the screen: " << r.x << "," << r.y << " " << r.width
            << "x" << r.height;
        const float shortSide = static_cast<float>(std::min(s.w, s.h));
        if (isButton) {
            EXPECT_GE(std::min(r.width, r.height) / k, kMinButtonSide - 0.01f) << what << ": " << o->name();
            EXPECT_GE(std::min(r.width, r.height), kMinButtonShare * shortSide)
                << what << ": " << o->name() << " is small for a thumb on this screen";
            buttons.emplace_back(o, r);
        }
        if (text && !text->plainText().empty()) {
            EXPECT_GE(static_cast<float>(text->resolvedFontSize()) * k, kMinTextShare * shortSide)
                << what << ": \"" << text->plainText() << "\" is small to read on this screen";
        }
        if (text && !text->wrap && !text->bestFit) {
            EXPECT_LE(text->preferredSize().x, r.width / k + 1.0f)
                << what << ": \"" << text->plainText() << "\" runs out of its box";
        }
    }
    // A label's text (not a caption inside a button) keeps off every button.
    for (const auto& [o, r] : shownRects(root)) {
        if (underButton(*o)) continue;
        for (const auto& [b, br] : buttons) {
            if (br.width >= s.w - 1) continue;
            EXPECT_FALSE(overlap(r, br))
                << what << ": the text of " << o->name() << " runs into " << b->name();
        }
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            // A full-screen press surface (the map's drag area) lies under its buttons on purpose.
            if (buttons[i].second.width >= s.w - 1 || buttons[j].second.width >= s.w - 1) continue;
            EXPECT_FALSE(overlap(buttons[i].second, buttons[j].second))
                << what << ": " << buttons[i].first->name() << " overlaps " << buttons[j].first->name();
        }
}

}  // namespace ui_layout
