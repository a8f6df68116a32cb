// The rating and sharing pop-ups with the analytics wrapper, the reward payer and the rate button
// of a menu page, pressed through the pointer as a player would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ads/AdManager.h"
#include "ads/CallbacksController.h"
#include "content/GameSettingKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/EventLog.h"
#include "platform/services/Toast.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"
#include "services/AppShell.h"
#include "services/FirebaseManager.h"
#include "services/RateBtnHandler.h"
#include "services/RatePage.h"
#include "services/SharePage.h"
#include "state/MyGameprefs.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Prefs;
using engine::services::EventLog;

// The orchestrator with a share that can be made to fail (a unit test of the pages).
class ShareAds : public engine::Cloneable<ShareAds, AdManager> {
  public:
    bool shareWorks = true;
    int shares = 0;
    bool FacebookShare(int) override {
        ++shares;
        if (!shareWorks) engine::services::showToast("Sharing is not available right now");
        return shareWorks;
    }
};

struct RatingSharingTest : ::testing::Test {
    engine::Engine e;
    ShareAds* ads = nullptr;
    GameObject* services = nullptr;
    std::vector<std::string> opened;
    std::string eventFile;

    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        content::declareGameSettings();
        Prefs::installInMemory();
        eventFile =
            (fs::temp_directory_path() / ("dinostomp-rating-" + std::to_string(::getpid()) + ".jsonl"))
                .string();
        fs::remove(eventFile);
        EventLog::setPath(eventFile);
        AppShell::setOpener([this](const std::string& a) { opened.push_back(a); });
        e.addSystem<engine::UiSystem>();
        e.addSystem<engine::TweenSystem>();
        e.setScreenSize(1280, 800);
        services = GameObject::create("AdManager");
        ads = services->addComponent<ShareAds>();
        services->addComponent<CallbacksController>();
        services->addComponent<FirebaseManager>();
        services->addComponent<RatePage>();
        services->addComponent<SharePage>();
        run(0.1f);
    }
    void TearDown() override {
        AppShell::setOpener({});
        EventLog::setPath("");
        fs::remove(eventFile);
        engine::Settings::get().reset();
        engine::setLogLevel(engine::LogLevel::Info);
    }
    void run(float seconds) { e.runFor(seconds, 1.0f / 60.0f); }
    // A finger taps the named widget; false when it is not on screen.
    bool tap(const std::string& name) {
        GameObject* o = nullptr;
        for (GameObject* c : GameObject::findAll(name))
            if (c->activeInHierarchy()) o = c;
        if (!o) return false;
        const glm::vec2 at = engine::uiScreenRect(*o).center();
        e.input().touchDown(3, at);
        e.frame(1.0f / 60.0f);
        e.input().touchUp(3, at);
        e.frame(1.0f / 60.0f);
        return true;
    }
    bool shown(const char* name) const {
        for (GameObject* c : GameObject::findAll(name))
            if (c->activeInHierarchy()) return true;
        return false;
    }
    int filledStars() const {
        int n = 0;
        for (auto& s : RatePage::instance->FillStars) n += s->activeInHierarchy() ? 1 : 0;
        return n;
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& ev : EventLog::readLast(eventFile, 100)) out.push_back(ev.name);
        return out;
    }
    void openRating() {
        RatePage::instance->Open();
        run(0.6f);  // the slide-in
    }
};

TEST_F(RatingSharingTest, EventNames) {
    FirebaseManager* fm = FirebaseManager::instance;
    ASSERT_NE(fm, nullptr);
    fm->Levelstart(1);
    fm->Levelcomplete(1);
    fm->Levelstart(5);
    fm->Levelfail(5);
    fm->Levelcomplete(20);
    fm->Levelfail(20);
    openRating();
    for (int stars = 1; stars <= 5; ++stars) ASSERT_TRUE(tap("Star" + std::to_string(stars)));
    EXPECT_EQ(events(), (std::vector<std::string>{"Levelstart_1", "LevelCompleted_1", "Levelstart_5",
                                                  "LevelFailed_5", "LevelCompleted_20", "LevelFailed_20",
                                                  "RatePopupClosed", "RatePopupClosed", "RatePopupClosed",
                                                  "RatePopupClicked", "RatePopupClicked"}));

    // No wrapper (the start scene was skipped): the pop-up still works and sends nothing.
    GameObject::destroy(fm);
    run(0.05f);
    ASSERT_EQ(FirebaseManager::instance, nullptr);
    ASSERT_TRUE(tap("Star2"));
    EXPECT_EQ(events().size(), 11u);
    EXPECT_TRUE(shown("ThankYouBtn"));
}

TEST_F(RatingSharingTest, ThePopUpShowsExactlyTheStarsPicked) {
    openRating();
    EXPECT_EQ(filledStars(), 0);
    EXPECT_FALSE(shown("RateBtn"));
    EXPECT_FALSE(shown("ThankYouBtn"));
    ASSERT_TRUE(tap("Star5"));
    EXPECT_EQ(filledStars(), 5);
    EXPECT_TRUE(shown("RateBtn"));
    ASSERT_TRUE(tap("Star2"));  // fewer after more: the rest empty again
    EXPECT_EQ(filledStars(), 2);
    EXPECT_FALSE(shown("RateBtn"));
    EXPECT_TRUE(shown("ThankYouBtn"));
    EXPECT_EQ(events().back(), "RatePopupClosed");
    for (int outside : {0, 6, -1}) {
        RatePage::instance->StarClick(outside);
        EXPECT_EQ(filledStars(), 2) << outside;
        EXPECT_TRUE(shown("ThankYouBtn")) << outside;
    }
    EXPECT_EQ(events().size(), 2u);
    // Opened again: every star empty.
    RatePage::instance->Close();
    openRating();
    EXPECT_EQ(filledStars(), 0);
}

TEST_F(RatingSharingTest, RatingFlows) {
    struct Case {
        const char* name;
        int coins;
        int stars;
        bool storeOpens;
        int paid;
    } cases[] = {
        {"4 stars, rate, no coins", 0, 4, true, 0},
        {"5 stars, rate, 50 coins", 50, 5, true, 50},
        {"2 stars, thank you, 50 coins", 50, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::installInMemory();
        opened.clear();
        ads->RateCoins = c.coins;
        // The rate button of a menu page, listening while it is on screen.
        GameObject* menuBtn =
            engine::makeButton(engine::makeCanvas("Menu", 10), "RateUsBtn", engine::SpriteFactory::circle(64),
                               {0, 0}, {100, 100}, {100, 100});
        menuBtn->addComponent<RateBtnHandler>();
        run(0.05f);
        ASSERT_TRUE(menuBtn->getComponent<engine::Button>()->interactable);
        ASSERT_TRUE(tap("RateUsBtn"));
        run(0.6f);
        ASSERT_TRUE(RatePage::instance->isOpen());
        ASSERT_TRUE(tap("Star" + std::to_string(c.stars)));
        ASSERT_TRUE(tap(c.stars > 3 ? "RateBtn" : "ThankYouBtn"));
        EXPECT_FALSE(RatePage::instance->isOpen());
        EXPECT_EQ(Prefs::getString("IsRated"), "true");
        EXPECT_FALSE(menuBtn->getComponent<engine::Button>()->interactable)
            << "rated: the rate button is done";
        EXPECT_EQ(opened, c.storeOpens
                              ? std::vector<std::string>{"market://details?id=com.quillmoor.dinostomp"}
                              : std::vector<std::string>{});
        run(2.5f);
        EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns, 0), c.paid);
        // A rate button made after rating starts disabled.
        GameObject::destroy(menuBtn->transform().parent()->gameObject());
        GameObject* again =
            engine::makeButton(engine::makeCanvas("Menu2", 10), "RateUsBtn",
                               engine::SpriteFactory::circle(64), {0, 0}, {100, 100}, {100, 100});
        again->addComponent<RateBtnHandler>();
        run(0.05f);
        EXPECT_FALSE(again->getComponent<engine::Button>()->interactable);
        GameObject::destroy(again->transform().parent()->gameObject());
        run(0.05f);
    }
}

TEST_F(RatingSharingTest, SharingFlows) {
    struct Case {
        const char* name;
        int coins;
        bool works;
    } cases[] = {{"no coins", 0, true}, {"50 coins", 50, true}, {"failing share, 50 coins", 50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::installInMemory();
        ads->ShareCoins = c.coins;
        ads->shareWorks = c.works;
        SharePage::instance->Open();
        run(0.6f);
        EXPECT_TRUE(shown("ShareBtn"));
        ASSERT_TRUE(tap("ShareBtn"));
        EXPECT_EQ(SharePage::instance->isOpen(), !c.works);
        EXPECT_EQ(Prefs::hasKey("IsFBShared"), c.works);
        if (!c.works) {
            EXPECT_EQ(engine::services::currentToast(), "Sharing is not available right now");
        }
        run(2.5f);
        EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns, 0), c.works ? c.coins : 0);
        // The close button has grown in by now; it closes without sharing.
        if (SharePage::instance->isOpen()) {
            ASSERT_TRUE(tap("CloseBtn"));
            EXPECT_FALSE(SharePage::instance->isOpen());
        }
    }
}

TEST_F(RatingSharingTest, TheConfigurationsTextsReplaceTheBuiltInOnes) {
    RatePage::instance->Open();
    EXPECT_EQ(RatePage::instance->Desc->text, RatePage::kBuiltInDesc);
    RatePage::instance->Close();
    ads->RateDesc = "Rate us five stars!";
    ads->ShareDesc = "Tell a friend!";
    RatePage::instance->Open();
    SharePage::instance->Open();
    EXPECT_EQ(RatePage::instance->Desc->text, "Rate us five stars!");
    EXPECT_EQ(SharePage::instance->Desc->text, "Tell a friend!");
}

}  // namespace
