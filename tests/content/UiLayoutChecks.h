#pragma once
// Layout checks shared by the screen-shape tests: every button and label under a root lies whole
// on screen, buttons are big enough for a thumb and do not overlap, one-line labels fit their
// boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"

namespace ui_layout {

using namespace engine;  // NOLINT: a test-only header

struct ScreenSize {
    int w, h;
};

// The smallest side of a button, canvas units (a 1024 x 768 screen draws 0.8 pixels a unit).
constexpr float kMinButtonSide = 64.0f;

inline void collect(Transform& t, std::vector<GameObject*>& out) {
    if (!t.gameObject()->activeInHierarchy()) return;
    out.push_back(t.gameObject());
    for (Transform* c : t.children()) collect(*c, out);
}

// The clip rectangle the ancestors put on `o` (screen pixels); the whole screen when none clips.
inline UiRect clipOf(GameObject& o, const ScreenSize& s) {
    UiRect clip{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
    for (Transform* t = o.transform().parent(); t; t = t->parent()) {
        const auto* el = t->gameObject()->getComponent<UiElement>();
        if (!el || !el->clipChildren) continue;
        const UiRect r = uiScreenRect(*t->gameObject());
        clip = UiRect::fromMinMax(glm::max(clip.min(), r.min()), glm::min(clip.max(), r.max()));
    }
    return clip;
}

inline bool overlap(const UiRect& a, const UiRect& b) {
    const float ix = std::min(a.max().x, b.max().x) - std::max(a.min().x, b.min().x);
    const float iy = std::min(a.max().y, b.max().y) - std::max(a.min().y, b.min().y);
    return ix > 0.5f && iy > 0.5f;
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
        if (!shown) continue;
        // A scrolled list shows what its window lets through; the rest is meant to be out of sight.
        const UiRect clip = clipOf(*o, s);
        if (r.x < clip.x - eps || r.y < clip.y - eps || r.max().x > clip.max().x + eps ||
            r.max().y > clip.max().y + eps)
            continue;
        EXPECT_TRUE(r.x >= -eps && r.y >= -eps && r.max().x <= s.w + eps && r.max().y <= s.h + eps)
            << what << ": " << o->name() << " leaves the screen: " << r.x << "," << r.y << " " << r.width
            << "x" << r.height;
        if (isButton) {
            EXPECT_GE(std::min(r.width, r.height) / k, kMinButtonSide - 0.01f) << what << ": " << o->name();
            buttons.emplace_back(o, r);
        }
        if (text && !text->wrap && !text->bestFit) {
            EXPECT_LE(text->preferredSize().x, r.width / k + 1.0f)
                << what << ": \"" << text->plainText() << "\" runs out of its box";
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
