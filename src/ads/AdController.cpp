/*
 * Passes load and show calls to three network ports and turns their events into flags, reloads and
 * a result for AdManager. A rewarded video starts in showRewardedOn(), which raises
 * IsRewardVideoRequested; the flag blocks other rewarded shows until the network reports a close
 * or a failed show. The outcome is collected in IsVideoRewarded and reported when the video ends.
 * Network 3's events are first folded into one ShowResult, whose handlers may fall back to the
 * other networks.
 */
#include "ads/AdController.h"

#include "ads/AdManager.h"
#include "ads/StandInPorts.h"
#include "platform/core/Log.h"

AdController* AdController::instance = nullptr;

namespace {
constexpr const char* kNotReady = "Video not ready to display";

void report(bool rewarded) {
    if (AdManager::instance) AdManager::instance->VideoWatchedSuccessfully(rewarded);
}
void toast(const char* msg) {
    if (AdManager::instance) AdManager::instance->ShowToast(msg);
}
}  // namespace

AdController::AdController() {
    // net() dereferences its slot unchecked, so each one is given a port here and setPorts() skips
    // null entries.
    for (int n = 1; n <= 3; ++n) ports_[static_cast<size_t>(n - 1)] = ads::standInPort(n);
}

// A clone shares the ports of its source, while its ids and flags start from their defaults.
AdController::AdController(const AdController& o) : Cloneable(o), ports_(o.ports_) {}

AdController::~AdController() {
    // The networks' listeners hold a Ref to this kit and go quiet with it; they are not cleared
    // here, as that would wake the networks while the engine is going away.
    if (instance == this) instance = nullptr;
}

void AdController::onCreated() {
    instance = this;
    listen();
}

void AdController::setPorts(std::array<std::shared_ptr<AdNetworkPort>, 3> ports) {
    for (size_t i = 0; i < 3; ++i)
        if (ports[i]) {
            // The replaced port may live on elsewhere, so its listener is emptied to keep its late
            // events out of this kit.
            if (ports_[i]) ports_[i]->setListener({});
            ports_[i] = std::move(ports[i]);
        }
    listen();
}

void AdController::listen() {
    // A port can outlive the kit, so each listener holds a Ref and drops the event once the kit is
    // gone, instead of calling through a dead pointer.
    engine::Ref<AdController> self(this);
    auto route = [self](int n) {
        return [self, n](Format f, Event e) {
            AdController* c = self.get();
            if (!c) return;
            if (n == 1) c->onNet1(f, e);
            if (n == 2) c->onNet2(f, e);
            if (n == 3) c->onNet3(f, e);
        };
    };
    for (int n = 1; n <= 3; ++n) net(n).setListener(route(n));
}

void AdController::onStarted() {
    IsNet2RewardRequested = false;
    IsRewardVideoRequested = false;
    engine::logInfo(engine::strCat("ad kit: networks up (net 1 ", Net1AppKey, ", net 2 ", Net2AdUnitId, ", net 3 ",
                                   Net3GameId, ")"));
    // Networks 1 and 3 keep a rewarded video loaded on their own; network 2 loads on request.
    net(1).load(Format::Rewarded);
    net(3).load(Format::Rewarded);
    // Loaded up front, since the later loads of this advert come from AdCallbackhandler(), after a
    // show has ended.
    net(3).load(Format::Interstitial);
}

// ---- preloading -----------------------------------------------------------------------------

bool AdController::IsNet1InterstitialReady() const { return net(1).isReady(Format::Interstitial); }
bool AdController::IsNet1RewardVideoReady() const { return net(1).isReady(Format::Rewarded); }

void AdController::LoadNet1Interstitial() {
    if (!IsNet1InterstitialReady()) net(1).load(Format::Interstitial);
}

void AdController::RequestNet2Interstitial() {
    if (Net2Interstitial) return;
    // Raised before the load and lowered by onNet2() on a close or failure, so repeated requests
    // start only one load.
    Net2Interstitial = true;
    net(2).load(Format::Interstitial);
}

void AdController::RequestNet2RewardVideo() {
    if (IsNet2RewardRequested) return;
    IsNet2RewardRequested = true;
    net(2).load(Format::Rewarded);
}

// ---- interstitials ----------------------------------------------------------------------------

void AdController::ShowNet1Interstitial() {
    // A show() that returns false falls through to the next network, just like one that is not
    // ready.
    if (IsNet1InterstitialReady() && net(1).show(Format::Interstitial)) return;
    if (Net2Interstitial && net(2).isReady(Format::Interstitial) && net(2).show(Format::Interstitial)) return;
    if (IsEnableNet3Interstitial) {
        ShowNet3Interstitial();
        return;
    }
    engine::logInfo("------- Interstital ads not ready to display");
}

void AdController::ShowNet2Interstitial() {
    if (Net2Interstitial && net(2).isReady(Format::Interstitial) && net(2).show(Format::Interstitial)) return;
    if (IsNet1InterstitialReady() && net(1).show(Format::Interstitial)) return;
    if (IsEnableNet3Interstitial) ShowNet3Interstitial();
}

void AdController::ShowNet3Interstitial() {
    if (IsNet3AdRequested || !net(3).isReady(Format::Interstitial)) return;
    // Only a show that started raises the flag; AdCallbackhandler() lowers it when the result
    // comes in.
    if (net(3).show(Format::Interstitial)) IsNet3AdRequested = true;
}

void AdController::AdCallbackhandler(ShowResult result) {
    IsNet3AdRequested = false;
    net(3).load(Format::Interstitial);
    // Only a failure tries the others, network 2 before network 1. Neither call leads back to
    // network 3, so a failure cannot loop.
    if (result != ShowResult::Failed) return;
    if (Net2Interstitial && net(2).isReady(Format::Interstitial) && net(2).show(Format::Interstitial)) return;
    if (IsNet1InterstitialReady() && net(1).show(Format::Interstitial)) return;
    engine::logInfo("ad kit: network 3 interstitial failed, nothing else ready");
}

// ---- rewarded videos -------------------------------------------------------------------------

bool AdController::showRewardedOn(int n) {
    if (!net(n).isReady(Format::Rewarded)) return false;
    IsRewardVideoRequested = true;
    // Cleared before each show because onNet3() has no case that resets it; a reward left from an
    // earlier video would turn a skipped one into Finished.
    IsVideoRewarded = false;
    if (net(n).show(Format::Rewarded)) return true;
    // A refused show must not leave the flag up, or ShowNet3RewardVideo() later in the same
    // waterfall would return at once.
    IsRewardVideoRequested = false;
    return false;
}

void AdController::notReady() { toast(kNotReady); }

bool AdController::ShowNet1RewardVideo() {
    if (IsRewardVideoRequested) return false;
    if (showRewardedOn(1) || showRewardedOn(2)) return true;
    if (IsEnableNet3Reward && ShowNet3RewardVideo()) return true;
    notReady();
    return false;
}

bool AdController::ShowNet2RewardVideo() {
    if (IsRewardVideoRequested) return false;
    if (showRewardedOn(2) || showRewardedOn(1)) return true;
    if (IsEnableNet3Reward && ShowNet3RewardVideo()) return true;
    notReady();
    return false;
}

bool AdController::ShowNet3RewardVideo() {
    if (IsNet3VideoRequested || IsRewardVideoRequested) return false;
    if (!showRewardedOn(3)) return false;
    IsNet3VideoRequested = true;
    return true;
}

void AdController::VideoAdCallbackhandler(ShowResult result) {
    // Both flags go down before the result is handled, as showRewardedOn() may raise the first
    // again for a fallback video, and a callback run by report() may ask for a new one.
    IsRewardVideoRequested = false;
    IsNet3VideoRequested = false;
    net(3).load(Format::Rewarded);
    switch (result) {
        case ShowResult::Finished:
            report(true);
            break;
        case ShowResult::Skipped:
            report(false);
            break;
        case ShowResult::Failed:
            // When a fallback video starts, nothing is reported yet; its own close or failed show
            // gives AdManager the result.
            if (showRewardedOn(1) || showRewardedOn(2)) break;
            notReady();
            // Nothing will call back: the request is over.
            if (AdManager::instance) AdManager::instance->VideoWatchedSuccessfully(false);
            break;
    }
}

// ---- network events --------------------------------------------------------------------------

void AdController::onNet1(Format f, Event e) {
    if (f == Format::Interstitial) {
        if (e == Event::Closed) net(1).load(Format::Interstitial);
        return;
    }
    switch (e) {
        case Event::Opened:
            IsVideoRewarded = false;
            break;
        case Event::Rewarded:
            IsVideoRewarded = true;
            break;
        case Event::Closed:
            IsRewardVideoRequested = false;
            // The reward is decided at the close: Rewarded followed by Closed reports true, Closed
            // alone reports false.
            report(IsVideoRewarded);
            net(1).load(Format::Rewarded);
            break;
        case Event::ShowFailed:
            // One failed show never blocks the next video.
            IsRewardVideoRequested = false;
            notReady();
            report(false);
            net(1).load(Format::Rewarded);
            break;
        default:
            break;
    }
}

void AdController::onNet2(Format f, Event e) {
    if (f == Format::Interstitial) {
        // A closed, failed or unloadable interstitial is dropped; the next request loads anew.
        if (e == Event::Closed || e == Event::LoadFailed || e == Event::ShowFailed) Net2Interstitial = false;
        return;
    }
    switch (e) {
        case Event::Opened:
        case Event::Started:
            IsVideoRewarded = false;
            break;
        case Event::Rewarded:
            RequestCount = 0;
            IsVideoRewarded = true;
            break;
        case Event::Closed:
            RequestCount = 0;
            // Must be down before RequestNet2RewardVideo() below, which returns early while it is
            // up.
            IsNet2RewardRequested = false;
            IsRewardVideoRequested = false;
            report(IsVideoRewarded);
            RequestNet2RewardVideo();
            break;
        case Event::LoadFailed:
            IsNet2RewardRequested = false;
            // The first failure finds 0, retries once and leaves the count at 1; a second failure
            // stops here, with the request flag down so that a page can ask anew. A reward or a
            // close sets the count back to 0.
            if (RequestCount == 0) {
                RequestNet2RewardVideo();
                RequestCount = 1;
            }
            break;
        case Event::ShowFailed:
            IsNet2RewardRequested = false;
            IsRewardVideoRequested = false;
            notReady();
            report(false);
            break;
        default:
            break;
    }
}

void AdController::onNet3(Format f, Event e) {
    // Network 3 reports one result per show.
    const bool closed = e == Event::Closed;
    const bool failed = e == Event::ShowFailed;
    if (!closed && !failed) {
        if (f == Format::Rewarded && e == Event::Rewarded) IsVideoRewarded = true;
        return;
    }
    // For a rewarded video, Rewarded then Closed gives Finished and Closed alone gives Skipped; a
    // closed interstitial is Finished, as it has no reward to miss.
    const ShowResult r = failed ? ShowResult::Failed : (f == Format::Rewarded && !IsVideoRewarded ? ShowResult::Skipped
                                                                                                : ShowResult::Finished);
    if (f == Format::Interstitial)
        AdCallbackhandler(r);
    else
        VideoAdCallbackhandler(r);
}
