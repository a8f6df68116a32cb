#pragma once
// Banner adverts of the ad kit. Lives with the start scene's services and publishes itself in
// `instance`; scene code tests `bannerAd::instance` before every call.
#include "platform/core/Behaviour.h"

class bannerAd : public engine::Cloneable<bannerAd, engine::Behaviour> {
public:
    static bannerAd* instance;

    bannerAd();
    ~bannerAd() override;
    void showBanner();
    void showMediumBanner();
    void HideBanner();
    void HideMediumBanner();
    void DestroyBanner();
    void DestroyMediumBanner();

    bool bannerVisible() const { return bannerVisible_; }
    bool mediumBannerVisible() const { return mediumVisible_; }

protected:
    void onStarted() override;

private:
    void bannerdelay();
    bool bannerVisible_ = false;
    bool mediumVisible_ = false;
};
