// The menu's pages on screens of every shape: 16:10 (the 1280 x 800 design), 16:9, 4:3,
// ultra-wide and portrait. Once a page has settled, every button and label lies whole on screen,
// buttons are at least 64 units on a side and do not overlap, one-line labels fit their boxes,
// and nothing lies under the small banner at the top centre.
#include <gtest/gtest.h>

#include <string>

#include "tests/content/UiLayoutChecks.h"
#include "tests/menu/MenuFlow.h"

using menu_test::MenuFlow;
using ui_layout::expectFits;
using ui_layout::ScreenSize;

namespace {

const ScreenSize kScreens[] = {{1280, 800}, {1280, 720}, {1024, 768}, {2560, 1080}, {720, 1280}};

// The small banner's strip at the top centre (560 x 88 units, 8 below the top edge) covers
// nothing a player must read or press.
void expectClearOfTheBanner(engine::GameObject* root, const ScreenSize& s, const std::string& what) {
    std::vector<engine::GameObject*> objects;
    ui_layout::collect(root->transform(), objects);
    const float k = root->getComponent<engine::Canvas>()->scaleFactor();
    const engine::UiRect banner{s.w * 0.5f - 280.0f * k, s.h - 96.0f * k, 560.0f * k, 96.0f * k};
    for (engine::GameObject* o : objects) {
        const auto* text = o->getComponent<engine::Text>();
        const bool shown = o->getComponent<engine::Button>() || (text && !text->plainText().empty());
        if (!shown) continue;
        const engine::UiRect r = engine::uiScreenRect(*o);
        if (r.empty()) continue;
        EXPECT_FALSE(ui_layout::overlap(r, banner)) << what << ": " << o->name() << " lies under the banner";
    }
}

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
        auto check = [&](const std::string& what) {
            for (const auto& c : {content::lastMenuScene().canvas, content::lastMenuScene().popUpCanvas}) {
                expectFits(c.get(), s, what + " " + size);
                expectClearOfTheBanner(c.get(), s, what + " " + size);
            }
        };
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

}  // namespace
