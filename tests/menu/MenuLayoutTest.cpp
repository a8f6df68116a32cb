// The menu's pages on screens of every shape: 16:10 (the 1280 x 800 design), 16:9, 4:3,
// ultra-wide and three portrait shapes. Once a page has settled, every button and label lies whole on screen,
// buttons are at least 64 units on a side and do not overlap, one-line labels fit their boxes,
// no text runs into a button, and nothing (panels included) lies under the small banner at the top
// centre (the stand-in's own banner, shown over the menu as the title page shows it), which is
// drawn at the pages' scale.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/Overlay.h"
#include "platform/services/Toast.h"
#include "platform/ui/Canvas.h"
#include "tests/content/UiLayoutChecks.h"
#include "tests/menu/MenuFlow.h"

using menu_test::MenuFlow;
using ui_layout::expectFits;
using ui_layout::ScreenSize;

namespace {

// Portrait: a phone, a tall phone and a nearly square tablet held upright.
const ScreenSize kScreens[] = {{1280, 800}, {1280, 720},  {1024, 768},
                               {2560, 1080}, {720, 1280}, {1080, 2400}, {1000, 1200}};

TEST(MenuLayout, EveryPageFitsEveryScreenShape) {
    for (const ScreenSize& s : kScreens) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(size);
        {
            MenuFlow gift({}, /*giftClaimed*/ false, s.w, s.h);
            gift.run(1.0f);
            expectFits(gift.find("WelcomeGiftPage"), s, "welcome gift " + size);
        }
        MenuFlow f(
            [] {
                engine::Prefs::setInt(MyGameprefs::Coinns, 1234567);  // a long balance
                engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 3);
            },
            true, s.w, s.h);
        const engine::UiRect banner = ui_layout::openBanner(engine::services::BannerFormat::Standard);
        auto check = [&](const std::string& what) {
            for (const auto& c : {content::lastMenuScene().canvas, content::lastMenuScene().popUpCanvas}) {
                expectFits(c.get(), s, what + " " + size);
                ui_layout::expectClearOf(c.get(), banner, what + " " + size);
                ui_layout::expectPanelsClearOf(c.get(), banner, what + " " + size, s);
            }
        };
        // The stand-ins' layers are drawn at the pages' scale on every shape (on a tall phone the
        // banner and the pop-ups over the menu read as well as its own pages).
        EXPECT_FLOAT_EQ(
            engine::services::Overlay::layer(engine::services::OverlayLayer::Banner)
                ->getComponent<engine::Canvas>()
                ->scaleFactor(),
            content::lastMenuScene().canvas->getComponent<engine::Canvas>()->scaleFactor());
        check("title");
        f.tap("DailyRewardBtn");
        f.run(0.8f);
        check("daily reward");
        f.tap("CloseOBj");
        f.run(0.8f);
        f.tap("Exit_Btn");
        f.run(0.6f);
        check("exit question");
        f.run(0.3f);
        f.tap("ExitNo_Btn");
        f.run(0.8f);
        f.go("set_btn");
        check("settings");
        f.go("Back_btn");
        f.go("MenuPlay");
        check("dinosaur page");
        f.tap("DinoListBtn");
        f.run(0.8f);
        check("dinosaur list");
        f.tap("CloseOBj");
        f.run(0.8f);
        f.go("NextDino");
        check("dinosaur page, share badge");
        f.go("NextDino");
        check("dinosaur page, for sale");
        {
            // A note that the coins are short keeps off the buttons and the price it is about.
            engine::services::showToast("Not enough coins: 1000 more needed", 2.0f);
            engine::GameObject* toast = engine::GameObject::find("Toast");
            ASSERT_NE(toast, nullptr);
            const engine::UiRect note = engine::uiScreenRect(*toast);
            for (const char* name : {"DinoBuy", "PrevDino", "NextDino", "PriceTag"})
                EXPECT_FALSE(ui_layout::overlap(note, engine::uiScreenRect(*f.find(name))))
                    << "the toast covers " << name << " " << size;
            // On a tall screen the buttons stand in the lowest quarter, the arrows beside Unlock
            // (clear of the dinosaur, which fills the width above them).
            if (s.h > s.w) {
                const engine::UiRect buy = engine::uiScreenRect(*f.find("DinoBuy"));
                EXPECT_LT(buy.max().y, s.h * 0.25f) << size;
                for (const char* arrow : {"PrevDino", "NextDino"}) {
                    const engine::UiRect a = engine::uiScreenRect(*f.find(arrow));
                    EXPECT_NEAR(a.center().y, buy.center().y, buy.height * 0.5f) << arrow << " " << size;
                }
            }
        }
        f.go("PrevDino");
        f.go("PrevDino");
        f.go("DinoPlay");
        check("mode page");
        f.go("Evironment_Btn");
        check("environment page");
        f.go("SelectLevel_Btn");
        check("level page");
        f.go("NextLevel");
        check("level page, locked");
    }
}

// A phone turned while the menu is up: the pages take the tall layout and give it back.
TEST(MenuLayout, TurningTheScreenSwitchesTheLayout) {
    MenuFlow f([] { engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 3); }, true, 1280, 800);
    f.go("MenuPlay");
    f.go("DinoPlay");
    f.go("Evironment_Btn");
    f.go("SelectLevel_Btn");
    engine::GameObject* play = f.find("PreviewFrame");
    ASSERT_NE(play, nullptr);
    const engine::UiRect before = engine::uiScreenRect(*play);
    for (const ScreenSize& s : {ScreenSize{720, 1280}, ScreenSize{1280, 800}}) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        f.e.setScreenSize(s.w, s.h);
        f.run(0.5f);
        for (const auto& c : {content::lastMenuScene().canvas, content::lastMenuScene().popUpCanvas})
            expectFits(c.get(), s, "level page turned to " + size);
        // The picture stands above the targets when tall, beside them when wide.
        const engine::UiRect pic = engine::uiScreenRect(*play);
        const engine::UiRect targets = engine::uiScreenRect(*f.find("MissionPanel"));
        EXPECT_EQ(pic.y > targets.max().y, s.h > s.w) << size;
    }
    const engine::UiRect after = engine::uiScreenRect(*play);
    EXPECT_NEAR(after.x, before.x, 0.5f);
    EXPECT_NEAR(after.y, before.y, 0.5f);
}

}  // namespace
