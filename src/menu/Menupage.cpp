/*
 * Keeps the title page's coin label current and animates the page's entry. Each enabling puts the
 * title back, rereads the balance, starts the entry movements and decides whether the rate button
 * shows; the start step also asks for the banner. The movements go out in four playPageEntry
 * calls, with an empty list in the unused places, so that the groups can differ in timing and
 * easing.
 */
#include "menu/Menupage.h"

#include "ads/bannerAd.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"
#include "state/MyGameprefs.h"

void Menupage::onStarted() {
    if (bannerAd::instance) bannerAd::instance->showBanner();
    if (engine::Text* t = CoinsTxt.get())
        t->text = engine::strCat(engine::Prefs::getInt(MyGameprefs::Coinns));
}

void Menupage::onEnabled() {
    // The title goes back to its rest place first, so a page reopened mid-animation settles
    // where it was laid out.
    if (!movefrom_obj.empty())
        if (engine::GameObject* title = movefrom_obj.front().get()) {
            // Recorded on the first enabling only: later the title may be caught mid-slide, and
            // that position must not become its rest place.
            if (!titleRestKnown_) {
                titleRest_ = title->transform().localPosition();
                titleRestKnown_ = true;
            }
            title->transform().setLocalPosition(titleRest_);
        }
    if (engine::Text* t = CoinsTxt.get())
        t->text = engine::strCat(engine::Prefs::getInt(MyGameprefs::Coinns));

    const PageElements none;
    // Title and left group: 0.2 s slides, one counter from 0.2 s.
    PageEntryTiming slide;
    slide.moveStart = 0.2f;
    slide.moveStep = 0.1f;
    // The left group waits for the title's steps: three title elements give 0.2 + 0.3 = 0.5 s.
    slide.leftStart = 0.2f + 0.1f * static_cast<float>(movefrom_obj.size());
    slide.leftStep = 0.1f;
    slide.duration = 0.2f;
    playPageEntry({val, movefrom_obj, none, none, none, none}, slide);
    PageEntryTiming left = slide;
    left.duration = 0.5f;
    playPageEntry({val, none, none, fromLeft_obj, none, none}, left);
    // Buttons grow with a small overshoot.
    PageEntryTiming grow;
    grow.moveStart = 0.3f;
    grow.moveStep = 0.1f;
    grow.ease = engine::Ease::OutBack;
    playPageEntry({val, none, scalefrom_obj, none, none, none}, grow);
    PageEntryTiming rest;
    rest.downStart = 0.3f;
    rest.downStep = 0.1f;
    rest.rightStart = 0.3f;
    rest.rightStep = 0.2f;
    playPageEntry({val, none, none, none, fromDown_obj, fromRight_obj}, rest);

    if (engine::GameObject* rate = rateBtn.get())
        rate->setActive(engine::Prefs::getString("IsRated", "false") != "true");
}
