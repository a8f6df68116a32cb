/*
 * Simulates three ad networks, each created on first use and holding a slot per full-screen
 * format, two banner flags, a listener and a queue of events. load() only decides the outcome and
 * when it is due; a driver on the advert layer ticks every network each frame, which settles due
 * loads and then delivers queued events. The listener is called from deliver() alone, so load()
 * and show() never call back into the game. Setting a listener, loading, showing and opening a
 * banner first make sure the driver exists, and that step also wipes all networks when the engine
 * has changed.
 */
#include "platform/services/StandInAdNetwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/AdViews.h"
#include "platform/services/Answer.h"
#include "platform/services/Overlay.h"
#include "platform/settings/Settings.h"

namespace engine::services {

const char* adFormatName(AdFormat f) {
    return f == AdFormat::Interstitial ? "interstitial" : "rewarded video";
}

const char* adEventName(AdEvent e) {
    switch (e) {
        case AdEvent::Loaded:
            return "Loaded";
        case AdEvent::LoadFailed:
            return "LoadFailed";
        case AdEvent::Opened:
            return "Opened";
        case AdEvent::Started:
            return "Started";
        case AdEvent::Rewarded:
            return "Rewarded";
        case AdEvent::Closed:
            return "Closed";
        case AdEvent::ShowFailed:
            return "ShowFailed";
        case AdEvent::Clicked:
            return "Clicked";
    }
    return "?";
}

namespace {

constexpr const char* kNetworkNames[StandInAdNetwork::kNetworks] = {"Pterra Ads", "Raptor Reach",
                                                                    "Trike Media"};

std::string key(int n, const char* what) {
    return strCat("ads.net", n, ".", what);
}

// The engine the networks' state belongs to: a new engine (a test's, a restarted game) starts
// every network afresh.
const Engine* gEngine = nullptr;

}  // namespace

// Ticks the networks every frame; lives on the advert layer's object, kept across scenes.
class AdNetworkDriver : public Cloneable<AdNetworkDriver, Behaviour> {
  protected:
    void onUpdate() override {
        Engine& e = Engine::current();
        // Unscaled time is the clock load() used for answerAt, and it runs on while an advert
        // holds game time still.
        for (int n = 1; n <= StandInAdNetwork::kNetworks; ++n)
            StandInAdNetwork::get(n).tick(e.unscaledTime(), e.frameCount());
    }
};

namespace {

void ensureDriver() {
    if (!Engine::exists()) return;
    const Engine* e = &Engine::current();
    if (gEngine != e) {
        gEngine = e;
        StandInAdNetwork::resetAll();
        // resetAll() sets gEngine to null, so it is stored again; otherwise the next call would
        // take this engine for a new one and wipe the networks once more.
        gEngine = e;
    }
    GameObject* layer = Overlay::layer(OverlayLayer::Advert);
    if (!layer->getComponent<AdNetworkDriver>()) layer->addComponent<AdNetworkDriver>();
}

}  // namespace

// `number` must be 1 to kNetworks, as it indexes the name table; get() ensures that. The seed
// depends on the number alone, so each network repeats its own sequence from run to run.
StandInAdNetwork::StandInAdNetwork(int number)
    : number_(number), name_(kNetworkNames[number - 1]), rng_(0x9e3779b9u * static_cast<unsigned>(number)) {}

StandInAdNetwork& StandInAdNetwork::get(int n) {
    static std::array<std::unique_ptr<StandInAdNetwork>, kNetworks> nets;
    if (n < 1 || n > kNetworks) {
        logError(strCat("ads: there is no ad network ", n, "; using network 1"));
        n = 1;
    }
    auto& p = nets[n - 1];
    // The constructor is private, so std::make_unique could not reach it.
    if (!p) p.reset(new StandInAdNetwork(n));
    return *p;
}

void StandInAdNetwork::resetAll() {
    for (int n = 1; n <= kNetworks; ++n) {
        StandInAdNetwork& net = get(n);
        // Banners go through hideBanner() so that their views are closed too, not just the flags
        // cleared.
        for (int b = 0; b < 2; ++b)
            if (net.banners_[b]) net.hideBanner(static_cast<BannerFormat>(b));
        net.listener_ = nullptr;
        net.pending_.clear();
        for (Slot& s : net.slots_) s = Slot{};
        net.rng_ = 0x9e3779b9u * static_cast<unsigned>(n);
    }
    gEngine = nullptr;
}

void StandInAdNetwork::setListener(Listener listener) {
    ensureDriver();  // a listener set for a new engine must survive that engine's fresh start
    listener_ = std::move(listener);
}

void StandInAdNetwork::post(AdFormat format, AdEvent event) {
    const long long frame = Engine::exists() ? Engine::current().frameCount() : 0;
    pending_.push_back({format, event, frame});
}

void StandInAdNetwork::load(AdFormat format) {
    ensureDriver();
    Slot& s = slot(format);
    // One advert per format at a time: a slot that is waiting, filled or on screen ignores the
    // call and posts nothing.
    if (s.loading || s.ready || s.up) return;
    Settings& st = Settings::get();
    s.loading = true;
    const double now = Engine::exists() ? Engine::current().unscaledTime() : 0.0;
    s.answerAt = now + st.number(key(number_, "load_delay"));
    if (st.flag(key(number_, "load_failure"))) {
        s.answerOk = false;
    } else {
        // A small generator of our own keeps the game's random sequence (seeded runs) untouched.
        rng_ = rng_ * 1664525u + 1013904223u;
        // The upper 24 bits become a fraction from 0 up to but not including 1. A state of
        // 0x80000000 gives 0.5, which succeeds with a fill of 0.8 but not with 0.5; a fill of 0
        // never succeeds and 1 always does.
        const double roll = static_cast<double>(rng_ >> 8) / static_cast<double>(1u << 24);
        s.answerOk = roll < st.number(key(number_, "fill"));
    }
}

bool StandInAdNetwork::isReady(AdFormat format) const {
    return slot(format).ready;
}
bool StandInAdNetwork::isLoading(AdFormat format) const {
    return slot(format).loading;
}
bool StandInAdNetwork::showing(AdFormat format) const {
    return slot(format).up;
}

bool StandInAdNetwork::show(AdFormat format) {
    ensureDriver();
    Slot& s = slot(format);
    if (!s.ready || s.up) return false;
    // The advert is used up before the failure setting is read, so a failed show needs a new load
    // as well.
    s.ready = false;
    if (Settings::get().flag(key(number_, "show_failure"))) {
        logInfo(strCat("ads: ", name_, " could not show its ", adFormatName(format)));
        post(format, AdEvent::ShowFailed);
        return true;
    }
    s.up = true;
    logInfo(strCat("ads: ", name_, " shows its ", adFormatName(format)));
    // Queued before the view opens, so these stay ahead of whatever is posted while it is up.
    post(format, AdEvent::Opened);
    if (format == AdFormat::Rewarded) post(format, AdEvent::Started);
    openAdView(*this, format);
    return true;
}

void StandInAdNetwork::closed(AdFormat format) {
    slot(format).up = false;
    post(format, AdEvent::Closed);
}

void StandInAdNetwork::tick(double now, long long frame) {
    // The index doubles as the AdFormat value, so slots_ must keep the enum's order and size.
    for (int f = 0; f < 2; ++f) {
        Slot& s = slots_[f];
        if (s.loading && now >= s.answerAt) {
            s.loading = false;
            s.ready = s.answerOk;
            const AdFormat format = static_cast<AdFormat>(f);
            if (!s.answerOk)
                logInfo(strCat(
                    "ads: ", name_, " has no ", adFormatName(format),
                    Settings::get().flag(key(number_, "load_failure")) ? " (load failed)" : " (no fill)"));
            post(format, s.answerOk ? AdEvent::Loaded : AdEvent::LoadFailed);
        }
    }
    deliver(frame);
}

void StandInAdNetwork::deliver(long long frame) {
    // Events queued in this frame wait for the next one; a listener may queue more.
    std::vector<Pending> due;
    // Moves older events to the back and keeps posting order within both groups. In frame 8,
    // events stamped 7, 7, 8 become 8, 7, 7, and the two 7s go out.
    auto it = std::stable_partition(pending_.begin(), pending_.end(),
                                    [frame](const Pending& p) { return p.frame >= frame; });
    due.assign(it, pending_.end());
    // The queue is trimmed before any listener runs, because a listener that calls load() or
    // show() may append to it.
    pending_.erase(it, pending_.end());
    for (const Pending& p : due)
        if (listener_) listener_(p.format, p.event);
}

void StandInAdNetwork::showBanner(BannerFormat format) {
    ensureDriver();
    const int b = static_cast<int>(format);
    // One view per format: a repeated call must not open a second one that hideBanner() would not
    // know of.
    if (banners_[b]) return;
    banners_[b] = true;
    openBannerView(*this, format);
}

void StandInAdNetwork::hideBanner(BannerFormat format) {
    const int b = static_cast<int>(format);
    if (!banners_[b]) return;
    banners_[b] = false;
    closeBannerView(*this, format);
}

bool StandInAdNetwork::bannerVisible(BannerFormat format) const {
    return banners_[static_cast<int>(format)];
}

}  // namespace engine::services
