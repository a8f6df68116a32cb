#pragma once
// Banner adverts of the ad kit, on ad network 2: a standard strip at the top centre and a medium
// rectangle at the top-left corner. Lives with the start scene's services and publishes itself in
// `instance` when created (cleared again when its object dies); scene code tests
// `bannerAd::instance` before every call. Each show hides the other format first; the standard
// strip appears 0.2 s after showBanner (a delayed call a later showMediumBanner does not cancel).
#include <string>

#include "platform/core/Behaviour.h"

class bannerAd : public engine::Cloneable<bannerAd, engine::Behaviour> {
  public:
    static bannerAd* instance;

    std::string bannerId;  // the banner unit id

    bannerAd();
    ~bannerAd() override;
    void showBanner();
    void showMediumBanner();
    void HideBanner();
    void HideMediumBanner();
    void DestroyBanner();
    void DestroyMediumBanner();

    bool bannerVisible() const;
    bool mediumBannerVisible() const;

  protected:
    void onCreated() override;
    void onStarted() override;

  private:
    void bannerdelay();
    bool destroyed_ = false, mediumDestroyed_ = false;
};
