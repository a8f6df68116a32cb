#pragma once
// The game's own scenes (start, menu, loading, play) in a headless engine, driven through the
// screen like a player: taps go through the finger's input path. The store is a fresh one in
// memory; `prepare` may fill it before the start scene runs. Nothing is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/bannerAd.h"
#include "content/GameSetup.h"
#include "content/MenuScene.h"
#include "level/Loading_RS.h"
#include "menu/LevelSelectionPage.h"
#include "menu/MenuScript.h"
#include "menu/Sound_RS.h"
#include "menu/UpgardePage.h"
#include "menu/WelcomeGiftPage.h"
#include "missions/DinoCollider.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"
#include "state/MyGameprefs.h"

namespace menu_test {

struct MenuFlow {
    static constexpr float kDt = 1.0f / 30.0f;
    engine::Engine e;

    // `giftClaimed`: the welcome gift was taken on an earlier run (the menu opens at once).
    explicit MenuFlow(const std::function<void()>& prepare = {}, bool giftClaimed = true, int w = 1280,
                      int h = 800) {
        engine::setLogLevel(engine::LogLevel::Error);
        engine::Prefs::installInMemory();
        Loading_RS::levelName = "Menu";
        MenuScript::ComingForLevels = false;
        MenuScript::TaskTextt = {};
        LevelSelectionPage::CurrentLevel = 0;
        DinoCollider::Is_LeveComplete = false;
        bannerAd::instance = nullptr;
        if (giftClaimed) {  // an earlier run: the gift taken, the first-run balance reset done
            engine::Prefs::setString("IsGotWelcomeGift", "true");
            engine::Prefs::setInt(MyGameprefs::UnLckdLevels, 1);
        }
        if (prepare) prepare();
        content::setUpGame(e, {.audio = false, .navCache = false});
        // The menu on its own: no configuration documents, so no menu advert or interstitial
        // comes over the pages (the start scene then waits its 8 s for the menu).
        engine::Settings::get().set("config.common_url", "file:none.xml");
        engine::Settings::get().set("config.category_base_url", "file:none/");
        e.setScreenSize(w, h);
        e.loadSceneNow("Start");
        frame();
        if (giftClaimed) settle();
    }

    ~MenuFlow() {
        engine::Settings& s = engine::Settings::get();
        for (const char* key : {"config.common_url", "config.category_base_url"})
            for (const engine::SettingKey* k : s.keys())
                if (std::string(k->name) == key) s.set(key, k->defaultValue);
    }

    void frame() { e.frame(kDt); }
    void run(float seconds) { e.runFor(seconds, kDt); }

    MenuScript& menu() {
        EXPECT_NE(MenuScript::myScript, nullptr);
        return *MenuScript::myScript;
    }
    engine::GameObject* page() {
        return MenuScript::myScript ? MenuScript::myScript->currentPage() : nullptr;
    }
    std::string pageName() {
        engine::GameObject* p = page();
        return p ? p->name() : std::string("(none)");
    }

    // Runs until the page can be used (wipe open, no loading cover, buttons accepted) and its
    // entry animation is over. False when that never happens within `seconds`.
    bool settle(float seconds = 12.0f) {
        for (float t = 0.0f; t < seconds; t += kDt) {
            MenuScript* m = MenuScript::myScript;
            if (e.sceneName() == "Menu" && m && m->screenOpen() && m->ClickWork) {
                run(1.2f);  // the last entry animations (they start up to 1 s after the page)
                return true;
            }
            frame();
        }
        return false;
    }

    engine::GameObject* find(const std::string& name) {
        if (e.sceneName() == "Start" && WelcomeGiftPage::instance) {
            for (engine::GameObject* o : engine::GameObject::findAll(name))
                if (o->activeInHierarchy()) return o;
        }
        return content::lastMenuScene().find(name);
    }

    // A finger taps the centre of the named widget, which must be on screen.
    void tap(const std::string& name) {
        engine::GameObject* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name << " is not on screen (page " << pageName() << ")";
        const engine::UiRect r = engine::uiScreenRect(*o);
        e.input().touchDown(21, r.center());
        frame();
        e.input().touchUp(21, r.center());
        frame();
    }
    // Taps and waits for the screen to settle again.
    void go(const std::string& name) {
        tap(name);
        EXPECT_TRUE(settle()) << "after " << name << " the screen did not open again";
    }
    bool interactable(const std::string& name) {
        engine::GameObject* o = find(name);
        auto* b = o ? o->getComponent<engine::Button>() : nullptr;
        return b && b->interactable;
    }
    bool shown(const std::string& name) {
        engine::GameObject* o = find(name);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& name) {
        engine::GameObject* o = find(name);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->plainText() : std::string("(no text)");
    }
    static int coins() { return engine::Prefs::getInt(MyGameprefs::Coinns); }
};

}  // namespace menu_test
