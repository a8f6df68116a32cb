// The play scene's screens on screens of other shapes than the 1280 x 800 they are laid out
// for: every button and label of the HUD and of each page lies whole on screen once its entry
// animation is over, buttons are big enough for a thumb and do not overlap, one-line labels fit
// their boxes, and the corner map's camera draws inside its frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"
#include "tests/level/PlayFlowScene.h"

using namespace engine;
using flow_test::PlayFlow;

namespace {

struct Screen {
    int w, h;
};
const Screen kScreens[] = {{1280, 800}, {1920, 1080}, {1024, 768}, {1600, 1200}, {2560, 1080}};

// The smallest side of a button, canvas units (a 1024 x 768 screen draws 0.8 pixels a unit).
constexpr float kMinButtonSide = 64.0f;

void collect(Transform& t, std::vector<GameObject*>& out) {
    if (!t.gameObject()->activeInHierarchy()) return;
    out.push_back(t.gameObject());
    for (Transform* c : t.children()) collect(*c, out);
}

bool overlap(const UiRect& a, const UiRect& b) {
    const float ix = std::min(a.max().x, b.max().x) - std::max(a.min().x, b.min().x);
    const float iy = std::min(a.max().y, b.max().y) - std::max(a.min().y, b.min().y);
    return ix > 0.5f && iy > 0.5f;
}

// Checks what is on screen under `root`; `what` names the screen in failures.
void expectFits(GameObject* root, const Screen& s, const std::string& what) {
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

TEST(PlaySceneUiLayout, EveryScreenFitsAt16by10And16by9And4by3AndUltraWide) {
    for (const Screen& s : kScreens) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(size);
        PlayFlow f(13);  // four mission lines, the fullest briefing and mission list
        f.e.setScreenSize(s.w, s.h);
        f.run(2.5f);
        expectFits(f.ui.pageCanvas.get(), s, "briefing " + size);

        f.ui.briefingPage->setActive(false);
        f.ui.hud->Mission_btn(f.ui.missionList.get());
        f.run(0.8f);
        expectFits(f.ui.hudCanvas.get(), s, "HUD " + size);

        // The corner map draws inside its frame.
        GameObject* frame = f.ui.find("miniMap_btn");
        ASSERT_NE(frame, nullptr);
        const UiRect fr = uiScreenRect(*frame);
        const glm::vec4 vp = f.ui.minimapCam->getComponent<Camera>()->viewportRect;
        EXPECT_GE(vp.x * s.w, fr.x - 0.5f);
        EXPECT_GE(vp.y * s.h, fr.y - 0.5f);
        EXPECT_LE((vp.x + vp.z) * s.w, fr.max().x + 0.5f);
        EXPECT_LE((vp.y + vp.w) * s.h, fr.max().y + 0.5f);
        EXPECT_GT(vp.z * s.w, fr.width * 0.9f);
        EXPECT_GT(vp.w * s.h, fr.height * 0.9f);

        for (const auto& page :
             {f.ui.pausePage, f.ui.timeUpPopUp, f.ui.completePageObj, f.ui.failPageObj, f.ui.legendMap}) {
            page->setActive(true);
            f.run(2.5f);
            expectFits(page.get(), s, page->name() + " " + size);
            page->setActive(false);
        }
        f.ui.briefingPage->setActive(true);
        f.ui.find("HelpPanel")->setActive(true);
        f.run(2.5f);
        expectFits(f.ui.find("HelpPanel"), s, "help " + size);
    }
}

}  // namespace
