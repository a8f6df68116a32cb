#include "ads/bannerAd.h"

bannerAd* bannerAd::instance = nullptr;

bannerAd::bannerAd() { method("bannerdelay", &bannerAd::bannerdelay); }

bannerAd::~bannerAd() {
    if (instance == this) instance = nullptr;
}

void bannerAd::onStarted() { instance = this; }

void bannerAd::showBanner() {
    HideMediumBanner();
    invoke("bannerdelay", 0.2f);
}

void bannerAd::bannerdelay() { bannerVisible_ = true; }

void bannerAd::showMediumBanner() {
    HideBanner();
    mediumVisible_ = true;
}

void bannerAd::HideBanner() {
    cancelInvoke("bannerdelay");
    bannerVisible_ = false;
}

void bannerAd::HideMediumBanner() { mediumVisible_ = false; }
void bannerAd::DestroyBanner() { HideBanner(); }
void bannerAd::DestroyMediumBanner() { HideMediumBanner(); }
