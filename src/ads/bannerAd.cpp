/*
 * Switches between two banner formats whose visibility is kept by ad network 2, not here. Showing
 * either format first hides the other, and the standard strip follows through a delayed call by
 * name that HideBanner can cancel.
 */
#include "ads/bannerAd.h"

#include "platform/core/Log.h"
#include "platform/services/StandInAdNetwork.h"

bannerAd* bannerAd::instance = nullptr;

namespace {
using engine::services::BannerFormat;
engine::services::StandInAdNetwork& net2() { return engine::services::StandInAdNetwork::get(2); }
}  // namespace

// Registers the name that invoke and cancelInvoke use; the strings must match.
bannerAd::bannerAd() { method("bannerdelay", &bannerAd::bannerdelay); }

bannerAd::~bannerAd() {
    if (instance == this) instance = nullptr;
}

void bannerAd::onCreated() { instance = this; }

void bannerAd::onStarted() {
    instance = this;
    engine::logDebug(engine::strCat("banners ready for ", bannerId));
    net2().hideBanner(BannerFormat::Medium);
    net2().hideBanner(BannerFormat::Standard);
}

bool bannerAd::bannerVisible() const { return net2().bannerVisible(BannerFormat::Standard); }
bool bannerAd::mediumBannerVisible() const { return net2().bannerVisible(BannerFormat::Medium); }

void bannerAd::showBanner() {
    HideMediumBanner();
    invoke("bannerdelay", 0.2f);
}

void bannerAd::bannerdelay() {
    if (!destroyed_) net2().showBanner(BannerFormat::Standard);
}

void bannerAd::showMediumBanner() {
    // This also cancels a strip still waiting for its 0.2 s, so it cannot appear over the
    // rectangle.
    HideBanner();
    if (!mediumDestroyed_) net2().showBanner(BannerFormat::Medium);
}

void bannerAd::HideBanner() {
    // A pending delayed show would put the strip back over the page that asked for the hide.
    cancelInvoke("bannerdelay");
    net2().hideBanner(BannerFormat::Standard);
}
void bannerAd::HideMediumBanner() { net2().hideBanner(BannerFormat::Medium); }

void bannerAd::DestroyBanner() {
    HideBanner();
    // Nothing here resets the flag, so later shows only hide the other format.
    destroyed_ = true;
}
void bannerAd::DestroyMediumBanner() {
    HideMediumBanner();
    mediumDestroyed_ = true;
}
