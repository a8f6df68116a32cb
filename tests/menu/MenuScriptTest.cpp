// The menu as a player uses it: the path from the title page to play, the back-stack, the click
// lock, the dinosaur page's purchases and lock rule, the level page's bounds, the welcome gift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "menu/DinoData.h"
#include "missions/LevelCatalogue.h"
#include "platform/services/Toast.h"
#include "state/LevelData.h"
#include "tests/menu/MenuFlow.h"

using menu_test::MenuFlow;

namespace {

// Goes from the title to the level page by the buttons a player would press. The assertion at the
// end returns from this helper only, so a calling test goes on after a failure here.
void walkToLevelPage(MenuFlow& f) {
    f.go("MenuPlay");
    f.go("DinoPlay");
    f.go("Evironment_Btn");
    f.go("SelectLevel_Btn");
    ASSERT_EQ(f.pageName(), "LevelSelection_Ui");
}

TEST(MenuPath, FromTheTitleThroughEveryPageToPlay) {
    MenuFlow f;
    EXPECT_EQ(f.pageName(), "Menu_Ui");
    f.go("MenuPlay");
    EXPECT_EQ(f.pageName(), "Upgrade_Ui");
    EXPECT_EQ(f.text("DinoName"), dinoDataTable()[0].name);
    f.go("DinoPlay");
    EXPECT_EQ(f.pageName(), "Mode_Ui");
    // The default of -1 tells a stored 0 from no entry at all. Without it, the first dinosaur
    // would look chosen even if nothing had been written.
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::SelectedDino, -1), 0);
    f.go("Evironment_Btn");
    EXPECT_EQ(f.pageName(), "Environment_Ui");
    f.go("Mode_Btn");
    EXPECT_EQ(f.pageName(), "Mode_Ui");
    f.go("Evironment_Btn");
    f.go("SelectLevel_Btn");
    EXPECT_EQ(f.pageName(), "LevelSelection_Ui");
    EXPECT_EQ(f.text("MissionNum"), "Mission 1");

    // Play does not open the game scene directly: it loads the Loading scene and leaves the name
    // of the real target in Loading_RS::levelName. The level, the theme and the mission lines must
    // be in place by then.
    f.tap("LevelPlay");
    EXPECT_EQ(f.e.sceneName(), "Loading");
    EXPECT_EQ(Loading_RS::levelName, "GamePlay");
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Current1Level), 1);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::GameTheme), 1);
    // The table is indexed from 0 and levels are counted from 1, so row 0 is level 1.
    const Leveldata& data = levelDataTable()[0];
    for (size_t i = 0; i < 4; ++i) {
        // The entry is checked before it is dereferenced in the next line, because reading an
        // empty optional is undefined.
        ASSERT_TRUE(MenuScript::TaskTextt[i].has_value()) << i;
        EXPECT_EQ(*MenuScript::TaskTextt[i], data.MissionData[i]) << i;
    }
}

// The way back is shorter than the way in. The walk passes Mode_Ui, but going back leads from the
// level page to Environment_Ui, then Upgrade_Ui, then Menu_Ui, after which the stack is empty. The
// settings page shows that a new entry can be pushed and popped after that.
TEST(MenuPath, BackReopensEachPageItPopsAndAnEmptyStackOpensTheTitle) {
    MenuFlow f;
    walkToLevelPage(f);
    const std::vector<std::string> expected = {"Environment_Ui", "Upgrade_Ui", "Menu_Ui"};
    for (const std::string& page : expected) {
        f.go("Back_btn");
        EXPECT_EQ(f.pageName(), page);
    }
    EXPECT_TRUE(f.menu().lastPage_opened.empty());
    f.go("set_btn");
    EXPECT_EQ(f.pageName(), "Settings_Ui");
    f.go("Back_btn");
    EXPECT_EQ(f.pageName(), "Menu_Ui");

    // Nothing left to go back to: the title page, never a covered screen.
    f.go("MenuPlay");
    // The stack is emptied by hand while the dinosaur page is open, which leaves Back with nothing
    // to pop.
    f.menu().lastPage_opened.clear();
    f.go("Back_btn");
    EXPECT_EQ(f.pageName(), "Menu_Ui");
    EXPECT_TRUE(f.menu().screenOpen());
}

// Escape is the phone's back button: back through the pages, then the exit question on the title
// page, which a second Escape closes.
TEST(MenuPath, EscapeGoesBackAndAsksBeforeQuittingOnTheTitle) {
    MenuFlow f;
    walkToLevelPage(f);
    // One press of the key: it is held for a frame so that the menu sees it go down, then
    // released. Settling afterwards lets the page change finish before the next press.
    auto escape = [&] {
        f.e.input().keyDown(engine::Key::Escape);
        f.frame();
        f.e.input().keyUp(engine::Key::Escape);
        EXPECT_TRUE(f.settle());
    };
    for (const std::string page : {"Environment_Ui", "Upgrade_Ui", "Menu_Ui"}) {
        escape();
        EXPECT_EQ(f.pageName(), page);
    }
    // The Escape that arrives on the title page must not raise the question as well. It takes a
    // further press there.
    EXPECT_FALSE(f.shown("ExitPanel"));
    escape();
    EXPECT_TRUE(f.shown("ExitPanel")) << "the title page asks";
    f.run(0.8f);
    escape();
    EXPECT_FALSE(f.shown("ExitPanel"));
    EXPECT_EQ(f.pageName(), "Menu_Ui");
}

// The presses go straight to BUttonClick, so it is the lock inside the menu script that is tested.
// Of two presses in a row the first counts, giving 1. A third after 0.6 s is ignored, and after
// 0.8 s the lock is open and the next press gives 2.
TEST(MenuButtons, ASecondPressWithinTheClickLockIsIgnored) {
    MenuFlow f;
    f.go("MenuPlay");
    MenuScript& m = f.menu();
    engine::GameObject* next = f.find("NextDino");
    m.BUttonClick(next);
    m.BUttonClick(next);
    EXPECT_EQ(UpgardePage::mee->DinoCount, 1);
    EXPECT_FALSE(m.ClickWork);
    f.run(0.6f);
    m.BUttonClick(next);
    EXPECT_EQ(UpgardePage::mee->DinoCount, 1);
    // The ignored press at 0.6 s must not start the lock anew. If it did, the lock would still be
    // closed here, 0.2 s later.
    f.run(0.2f);
    EXPECT_TRUE(m.ClickWork);
    m.BUttonClick(next);
    EXPECT_EQ(UpgardePage::mee->DinoCount, 2);
}

TEST(MenuButtons, ExitQuestionAndLockMarker) {
    {
        // One engine at a time: this one goes before the next flow starts.
        MenuFlow f;
        f.tap("Exit_Btn");
        EXPECT_TRUE(f.shown("ExitPanel"));
        f.run(0.8f);
        f.tap("ExitNo_Btn");
        EXPECT_FALSE(f.shown("ExitPanel"));
        EXPECT_EQ(f.pageName(), "Menu_Ui");
    }

    // With one level unlocked, the first step forward already lands on a locked level, number 2.
    // The page shows it with its lock marker instead of refusing the step.
    MenuFlow locked([] { engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 1); });
    walkToLevelPage(locked);
    locked.go("NextLevel");
    EXPECT_TRUE(locked.shown("Lock"));
    locked.go("Lock");  // only the click sound
    EXPECT_EQ(locked.pageName(), "LevelSelection_Ui");
    EXPECT_EQ(LevelSelectionPage::CurrentLevel, 2);
}

// "charaselect" and "ls_selection" are the other names of "MenuPlay" and "DinoPlay".
TEST(MenuButtons, TheOtherNamesOfPlayAndChoose) {
    MenuFlow f;
    MenuScript& m = f.menu();
    // BUttonClick goes by the name of the object it is given, so a bare object with the right name
    // does for a button. Neither object needs an image or a place on the page.
    m.BUttonClick(engine::GameObject::create("charaselect", &m.Menu_Ui->transform()));
    EXPECT_TRUE(f.settle());
    EXPECT_EQ(f.pageName(), "Upgrade_Ui");
    // Opening a page pushes the page being left, so after the first step the stack holds just the
    // title page.
    ASSERT_EQ(m.lastPage_opened.size(), 1u);
    EXPECT_EQ(m.lastPage_opened.back().get(), m.Menu_Ui.get());
    // The index is set directly and CheckDinoStart then brings the page up to date with it.
    // Dinosaur 12 is open from the start, so it can be chosen without buying it.
    UpgardePage::mee->DinoCount = 12;
    UpgardePage::mee->CheckDinoStart();
    m.BUttonClick(engine::GameObject::create("ls_selection", &m.Upgrade_Ui->transform()));
    EXPECT_TRUE(f.settle());
    EXPECT_EQ(f.pageName(), "Mode_Ui");
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::SelectedDino), 12);
    EXPECT_EQ(m.lastPage_opened.size(), 2u);
}

// The lock state of a dinosaur is the text of "dino" + its number: exactly "false" locks.
TEST(DinoPage, LockRule) {
    struct Case {
        const char* stored;  // nullptr: no entry
        bool locked;
    };
    const Case cases[] = {{nullptr, false}, {"false", true}, {"False", false},
                          {"FALSE", false}, {"true", false}, {"", false}};
    engine::Prefs::installInMemory();
    for (const Case& c : cases) {
        // A new store for each case removes the previous case's entry. The first case depends on
        // it, as it needs the key to be absent.
        engine::Prefs::installInMemory();
        if (c.stored) engine::Prefs::setString("dino7", c.stored);
        EXPECT_EQ(UpgardePage::isLocked(7), c.locked) << (c.stored ? c.stored : "(absent)");
    }
    // A fresh installation after the first menu start: 0 and 11 to 15 open, 1 to 10 locked.
    MenuFlow f;
    for (int n = 0; n < 16; ++n) EXPECT_EQ(UpgardePage::isLocked(n), n >= 1 && n <= 10) << n;
}

// The three balances lie around the price: one coin short, exactly enough, and 250 over. The first
// is refused and keeps its coins, the second ends at 0 and the third at 250. Exact payment is the
// edge case, since a strict comparison would refuse it.
TEST(DinoPage, BuyingWithCoins) {
    // The price comes from the data table, so the test follows a change of price. It has to be
    // above zero, or the balance one coin short would be negative.
    const int price = dinoDataTable()[2].price;
    ASSERT_GT(price, 0);
    struct Case {
        int coins;
        bool bought;
    };
    for (const Case& c : {Case{price - 1, false}, Case{price, true}, Case{price + 250, true}}) {
        SCOPED_TRACE(c.coins);
        // The setup function runs before the menu starts, so the coins are already in the store
        // when the pages first read them.
        MenuFlow f([&] { engine::Prefs::setInt(MyGameprefs::Coinns, c.coins); });
        f.go("MenuPlay");
        f.go("NextDino");
        f.go("NextDino");
        ASSERT_EQ(UpgardePage::mee->DinoCount, 2);
        EXPECT_TRUE(f.shown("DinoBuy"));
        EXPECT_TRUE(f.shown("PriceTag"));
        EXPECT_FALSE(f.shown("DinoPlay"));
        EXPECT_EQ(f.text("DinoPrice"), std::to_string(price));
        f.go("DinoBuy");
        EXPECT_EQ(UpgardePage::isLocked(2), !c.bought);
        const int left = c.bought ? c.coins - price : c.coins;
        EXPECT_EQ(MenuFlow::coins(), left);
        EXPECT_EQ(f.text("coinns"), std::to_string(left));  // the page's balance label, refreshed
        EXPECT_EQ(f.shown("DinoPlay"), c.bought);
        EXPECT_EQ(f.shown("DinoBuy"), !c.bought);
        if (!c.bought) {
            // The refusal is told in a toast. The search is for a part of its text, so the words
            // around it may change.
            EXPECT_NE(engine::services::currentToast().find("Not enough coins"), std::string::npos);
        }
        // An owned dinosaur costs nothing more.
        if (c.bought) {
            // Calling the purchase directly gets past the hidden buy button. A second payment
            // would show up as a lower balance.
            UpgardePage::mee->checkBuy();
            EXPECT_EQ(MenuFlow::coins(), left);
        }
    }
}

// The player has far more coins than needed, so an unchanged balance at the end shows that
// sharing, and not a purchase, opened the dinosaur. The buy button serves both ways, and the badge
// shown tells which one applies.
TEST(DinoPage, TheSecondDinosaurIsSharedNotSold) {
    MenuFlow f([] { engine::Prefs::setInt(MyGameprefs::Coinns, 100000); });
    f.go("MenuPlay");
    f.go("NextDino");
    EXPECT_TRUE(f.shown("ShareBadge"));
    EXPECT_FALSE(f.shown("PriceTag"));
    f.tap("DinoBuy");
    EXPECT_TRUE(UpgardePage::isLocked(1));
    // The share sheet holds game time until it is answered (by itself after a moment here, as
    // nobody is at the window); the unlock follows 1.5 s later.
    f.run(2.4f);
    EXPECT_FALSE(UpgardePage::isLocked(1));
    // The unlock is stored as the text "true", although by the lock rule any text other than
    // "false" would open it.
    EXPECT_EQ(engine::Prefs::getString("dino1"), "true");
    EXPECT_EQ(MenuFlow::coins(), 100000);
    EXPECT_TRUE(f.shown("DinoPlay"));
    EXPECT_FALSE(f.shown("ShareBadge"));
}

TEST(DinoPage, ChoosingStoresTheDinosaurShownAndThePageReopensOnIt) {
    MenuFlow f;
    f.go("MenuPlay");
    for (int i = 0; i < 12; ++i) f.go("NextDino");  // 11 and 12 are open from the start
    ASSERT_EQ(UpgardePage::mee->DinoCount, 12);
    EXPECT_TRUE(f.shown("DinoPlay"));
    // The model shown has to change with the index: number 12 is active and the first one has been
    // switched off.
    EXPECT_TRUE(f.menu().Dinosaurs[12]->activeSelf());
    EXPECT_FALSE(f.menu().Dinosaurs[0]->activeSelf());
    f.go("DinoPlay");
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::SelectedDino), 12);
    // Coming back must keep the chosen index. A page that started again at 0 would show the first
    // dinosaur's name.
    f.go("Back_btn");
    EXPECT_EQ(f.pageName(), "Upgrade_Ui");
    EXPECT_EQ(f.text("DinoName"), dinoDataTable()[12].name);
    // From 12, three steps lead to 15, the last index of the 16 dinosaurs, where the button for
    // the next one is disabled.
    for (int i = 0; i < 3; ++i) f.go("NextDino");
    EXPECT_FALSE(f.interactable("NextDino"));  // the last one
}

// The page opens on the highest unlocked level, here 5. Two steps forward pass the locked level 6
// and reach 7, whose lines are in row 6 of the table. Four steps back give 3, an open level that
// can be started.
TEST(LevelPage, ShowsOpenAndLockedLevelsAndStaysWithinOneToTwenty) {
    MenuFlow f([] { engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 5); });
    walkToLevelPage(f);
    EXPECT_EQ(f.text("MissionNum"), "Mission 5");
    EXPECT_FALSE(f.shown("Lock"));
    EXPECT_TRUE(f.interactable("LevelPlay"));
    f.go("NextLevel");
    EXPECT_TRUE(f.shown("Lock"));
    EXPECT_FALSE(f.interactable("LevelPlay"));
    f.go("NextLevel");
    EXPECT_EQ(f.text("LevelReward"), "Level Reward  2100 coins");
    EXPECT_EQ(f.text("MissionLine0"), levelDataTable()[6].MissionData[0]);
    for (int i = 0; i < 4; ++i) f.go("prevLevel");
    EXPECT_EQ(f.text("MissionNum"), "Mission 3");
    // "LevelPlay" starts the level the page shows.
    f.tap("LevelPlay");
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Current1Level), 3);
}

// After level 20 is won the store holds 21, a level that does not exist. The shown level is held
// at 20, already when the menu starts, and only the way back stays enabled.
TEST(LevelPage, AfterTheLastLevelThePageShowsLevelTwentyAndStartsIt) {
    MenuFlow f([] { engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 21); });
    EXPECT_EQ(LevelSelectionPage::CurrentLevel, 20);
    walkToLevelPage(f);
    EXPECT_EQ(f.text("MissionNum"), "Mission 20");
    EXPECT_FALSE(f.interactable("NextLevel"));
    EXPECT_TRUE(f.interactable("prevLevel"));
    f.tap("LevelPlay");
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Current1Level), 20);
}

// levelPlay is called directly, past the disabled play button, so it has to limit the level
// itself. With 5 unlocked, a request for 8 starts 5. With 21 in the store, 25 becomes 20, and -3
// becomes 1.
TEST(LevelPage, ALockedLevelIsNeverStarted) {
    {
        MenuFlow f([] { engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 5); });
        f.menu().levelPlay(8);
        EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Current1Level), 5);
    }
    MenuFlow g([] { engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 21); });
    g.menu().levelPlay(25);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Current1Level), 20);
    g.menu().levelPlay(-3);
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::Current1Level), 1);
}

// Both flags are static and are raised before the menu starts, as a level that was just left would
// leave them. The start has to lower both, so that neither affects a later one. Back leads to the
// title although this visit did not pass through it.
TEST(MenuStart, ComingBackFromALevelOpensTheDinosaurPage) {
    MenuFlow f([] {
        MenuScript::ComingForLevels = true;
        DinoCollider::Is_LeveComplete = true;  // left up by an interrupted level
    });
    EXPECT_EQ(f.pageName(), "Upgrade_Ui");
    EXPECT_FALSE(MenuScript::ComingForLevels);
    EXPECT_FALSE(DinoCollider::Is_LeveComplete);
    f.go("Back_btn");
    EXPECT_EQ(f.pageName(), "Menu_Ui");
}

TEST(WelcomeGift, GreetsANewPlayerPaysFiveHundredAndOpensTheMenu) {
    MenuFlow f({}, /*giftClaimed*/ false);
    f.run(0.6f);
    EXPECT_EQ(f.e.sceneName(), "Start");
    ASSERT_TRUE(f.shown("WelcomeGiftPage"));
    EXPECT_NE(f.text("Desc").find("500 coins"), std::string::npos);
    f.tap("ClaimBtn");
    EXPECT_EQ(engine::Prefs::getString("IsGotWelcomeGift"), "true");
    EXPECT_TRUE(f.settle());
    EXPECT_EQ(f.e.sceneName(), "Menu");
    // The menu's first-run fill must not take the gift away again.
    EXPECT_EQ(MenuFlow::coins(), 500);
    EXPECT_EQ(f.text("coinns"), "500");
    // The rest of the first-run fill must still happen: keeping the coins does not mean that the
    // fill is skipped. Level 1 is open and dinosaur 10 is locked.
    EXPECT_EQ(engine::Prefs::getInt(MyGameprefs::UnLckLevels1), 1);
    EXPECT_EQ(engine::Prefs::getString("dino10"), "false");
}

// Closing the page without a claim leaves the player in the Start scene. The page is up again
// after a single frame, so the menu cannot be reached this way.
TEST(WelcomeGift, ClosingWithoutAClaimShowsItAgain) {
    MenuFlow f({}, /*giftClaimed*/ false);
    f.run(0.6f);
    WelcomeGiftPage::instance->Close();
    f.frame();
    EXPECT_EQ(f.e.sceneName(), "Start");
    EXPECT_TRUE(f.shown("WelcomeGiftPage"));
}

TEST(DinoData, AShortOrBrokenListGetsSafeDefaults) {
    // The input below is broken on purpose, so logging is silenced. The level is global and is set
    // back at the end for the tests that follow.
    engine::setLogLevel(engine::LogLevel::Silent);
    // The list has one good entry, one with a number as its name and no price, and one that is no
    // object at all. Whatever is missing or of the wrong type gets a default, and the table is
    // filled up to 16 rows, so an index from 0 to 15 stays valid.
    const auto table =
        parseDinoData(R"({"dinos": [{"name": "Rex", "price": 10}, {"name": 3}, "x"]})", "test");
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[0].name, "Rex");
    EXPECT_EQ(table[0].price, 10);
    EXPECT_EQ(table[1].name, "");
    EXPECT_EQ(table[1].price, kFallbackDinoPrice);
    EXPECT_EQ(table[15].price, kFallbackDinoPrice);
    EXPECT_EQ(parseDinoData("not json", "test").size(), 16u);
    // A negative price is replaced as well. Used as it stands, it would pay the player for buying.
    EXPECT_EQ(parseDinoData(R"({"dinos": [{"name": "A", "price": -5}]})", "test")[0].price,
              kFallbackDinoPrice);
    // The shipped file is whole.
    for (const DinoRecord& d : dinoDataTable()) EXPECT_FALSE(d.name.empty());
    engine::setLogLevel(engine::LogLevel::Error);
}

}  // namespace
