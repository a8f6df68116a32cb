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
#include "tests/content/UiLayoutChecks.h"
#include "tests/level/PlayFlowScene.h"

using namespace engine;
using flow_test::PlayFlow;
using ui_layout::expectFits;
using ui_layout::ScreenSize;

namespace {

const ScreenSize kScreens[] = {{1280, 800}, {1920, 1080}, {1024, 768}, {1600, 1200}, {2560, 1080}};

TEST(PlaySceneUiLayout, EveryScreenFitsAt16by10And16by9And4by3AndUltraWide) {
    for (const ScreenSize& s : kScreens) {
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

        for (const auto& page : {f.ui.pausePage, f.ui.timeUpPopUp, f.ui.completePageObj, f.ui.failPageObj,
                                 f.ui.legendMap, f.ui.helpPopUp}) {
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
