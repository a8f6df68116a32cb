// The play scene's screens on screens of every shape (16:10, the 1280 x 800 they are laid out
// for, 16:9, 4:3, ultra-wide and portrait): every button and label of the HUD and of each page lies whole on
// screen once its entry animation is over, buttons are big enough for a thumb and do not overlap, one-line
// labels fit their boxes, no text runs into a button, nothing (panels included) lies under the banner the
// screen is shown with (the small strip at the top centre, or the medium rectangle top left on the pause,
// complete and fail pages) nor under the cards beside the complete and fail pages, and the corner map's
// camera draws inside its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/StartScene.h"
#include "level/Levelcompletepage.h"
#include "platform/input/OnScreenControls.h"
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

const ScreenSize kScreens[] = {{1280, 800},  {1920, 1080}, {1024, 768}, {1600, 1200},
                               {2560, 1080}, {800, 1280},  {1080, 2400}, {1000, 1200}};

TEST(PlaySceneUiLayout, EveryScreenFitsEveryScreenShape) {
    for (const ScreenSize& s : kScreens) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(size);
        PlayFlow f(13);  // four mission lines, the fullest briefing and mission list
        f.e.setScreenSize(s.w, s.h);
        f.run(2.5f);
        const UiRect strip = ui_layout::openBanner(services::BannerFormat::Standard);
        const UiRect medium = ui_layout::openBanner(services::BannerFormat::Medium);
        expectFits(f.ui.pageCanvas.get(), s, "briefing " + size);
        ui_layout::expectClearOf(f.ui.pageCanvas.get(), strip, "briefing " + size);

        f.ui.briefingPage->setActive(false);
        f.ui.hud->Mission_btn(f.ui.missionList.get());
        f.run(0.8f);
        expectFits(f.ui.hudCanvas.get(), s, "HUD " + size);
        ui_layout::expectClearOf(f.ui.hudCanvas.get(), strip, "HUD " + size);
        // The open mission list keeps off the stick in the lower-left corner (on the controls'
        // canvas, scaled as the HUD's).
        const float kh = f.ui.hudCanvas->getComponent<Canvas>()->scaleFactor();
        const float stickAt = OnScreenControls::kMargin * kh,
                    stickSide = OnScreenControls::kJoystickSize * kh;
        EXPECT_FALSE(
            ui_layout::overlap(uiScreenRect(*f.ui.missionList), {stickAt, stickAt, stickSide, stickSide}))
            << "the open mission list covers the stick " << size;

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

        // Each page with the banner it is shown with.
        const std::pair<Ref<GameObject>, UiRect> pages[] = {
            {f.ui.pausePage, medium},   {f.ui.timeUpPopUp, strip}, {f.ui.completePageObj, medium},
            {f.ui.failPageObj, medium}, {f.ui.legendMap, strip},   {f.ui.helpPopUp, strip}};
        // The cards at the right edge beside the complete page (more games) and the fail page
        // (follow us), their centres 20 and 40 units below the middle of the screen, or on a tall
        // screen in the top right corner level with the medium banner, in units of the overlay's
        // canvas (which fits the design screen whole, the portrait one on a tall screen).
        const bool tall = s.h > s.w;
        const float k = tall ? std::min(s.w / 900.0f, s.h / 1280.0f) : std::min(s.w / 1280.0f, s.h / 800.0f);
        auto rightCard = [&](glm::vec2 face, float margin, float below) {
            const glm::vec2 c = (face + content::kMoreGamesCardFrame) * k;
            const float y = tall ? s.h - services::kMediumBannerInset * k - c.y : s.h * 0.5f - below * k - c.y * 0.5f;
            return UiRect{s.w - margin * k - c.x, y, c.x, c.y};
        };
        const UiRect moreGames = rightCard({content::kMoreGamesCardWidth, content::kMoreGamesCardHeight},
                                           content::kMoreGamesCardMargin, 20.0f);
        const UiRect follow =
            rightCard({content::kFollowCardWidth, content::kFollowCardHeight}, content::kFollowCardMargin, 40.0f);
        for (const auto& [page, banner] : pages) {
            page->setActive(true);
            f.run(2.5f);
            const std::string what = page->name() + " " + size;
            expectFits(page.get(), s, what);
            ui_layout::expectClearOf(page.get(), banner, what);
            ui_layout::expectPanelsClearOf(page.get(), banner, what, s);
            const UiRect* card = page == f.ui.completePageObj ? &moreGames
                                 : page == f.ui.failPageObj   ? &follow
                                                              : nullptr;
            if (card) {
                ui_layout::expectClearOf(page.get(), *card, what + " (card at the right)");
                ui_layout::expectPanelsClearOf(page.get(), *card, what + " (card at the right)", s);
            }
            if (page == f.ui.completePageObj) {
                // The reward rows read as a table: each row's value starts in the same column.
                f.ui.completePage->LevelScore->text = "Damage Reward   30";
                f.ui.completePage->RewardCoins->text = "Level Reward    300";
                f.ui.completePage->Coinsearned->text = "Coins Earned    330";
                f.run(0.1f);
                std::vector<float> starts;
                for (Text* row : {f.ui.completePage->LevelScore.get(), f.ui.completePage->RewardCoins.get(),
                                  f.ui.completePage->Coinsearned.get()}) {
                    Transform* valueAt = row->gameObject()->transform().find("Value");
                    ASSERT_NE(valueAt, nullptr) << row->gameObject()->name();
                    GameObject* value = valueAt->gameObject();
                    EXPECT_EQ(value->getComponent<Text>()->text, row->text.substr(row->text.rfind(' ') + 1));
                    starts.push_back(uiScreenRect(*value).x);
                }
                EXPECT_FLOAT_EQ(starts[0], starts[1]) << what;
                EXPECT_FLOAT_EQ(starts[0], starts[2]) << what;
                expectFits(page.get(), s, what + " (rewards shown)");
            }
            page->setActive(false);
        }
        f.ui.briefingPage->setActive(true);
        f.ui.find("HelpPanel")->setActive(true);
        f.run(2.5f);
        expectFits(f.ui.find("HelpPanel"), s, "help " + size);
        ui_layout::expectClearOf(f.ui.find("HelpPanel"), strip, "help " + size);
    }
}

}  // namespace
