#pragma once
// A stand-in ad network: what the game's advert code talks to on a desktop, where no real ad
// network exists. There are three, numbered 1..3 (StandInAdNetwork::get(n)); each behaves as its
// settings say:
//   ads.netN.fill          chance (0..1) that a load finds an advert
//   ads.netN.load_delay    seconds (real time) a load takes before it answers
//   ads.netN.load_failure  a load fails outright (LoadFailed, as a network error would)
//   ads.netN.show_failure  a show of a ready advert fails (ShowFailed)
//   ads.video_seconds      length of a rewarded video
//   ads.interstitial_close_delay  seconds before an interstitial can be closed
//
// Formats:
//   Interstitial  a full-screen house advert on the Advert overlay layer (a picture of one of our
//                 own dinosaurs, the network's name, an "Ad" label); game time stands still while
//                 it is up; its close button "AdCloseBtn" appears after the close delay.
//   Rewarded      a video overlay with a countdown and a progress bar; "Skip" ends it without a
//                 reward; at zero the reward is earned and "Close" ("VideoCloseBtn") ends it.
//   Banners       a standard strip at the top centre and a medium rectangle at the top left,
//                 both labelled "Ad", on the Banner layer (no loading: shown at once).
//
// Every event goes to the listener on the main thread, on a frame after the call that caused it
// (never from inside load() or show()). A show of one advert is:
//   Opened, Started (videos), [Rewarded (videos watched to the end)], Closed
// or ShowFailed alone. A format is ready after Loaded until it is shown; a show uses it up.
// Clicked is sent when the player taps the advert itself (it opens the store page of the house
// game; the advert stays up).
//
// When nobody is there to answer (the setting "answer": cancel/skip, or auto in a headless run)
// the stand-in answers for the player: an interstitial closes as soon as it can be closed; a
// video is skipped ("skip"/"cancel") or watched to the end and closed ("watch"/"accept").
#include <functional>
#include <string>
#include <vector>

namespace engine::services {

enum class AdFormat { Interstitial, Rewarded };
enum class AdEvent { Loaded, LoadFailed, Opened, Started, Rewarded, Closed, ShowFailed, Clicked };
enum class BannerFormat { Standard, Medium };

// The standard strip, in canvas units of the design screen (the portrait one on a tall screen): centred, kStandardBannerTop below
// the top edge. The game keeps what a player reads or presses out of it (the HUD's counters sit
// below it, pages start below it).
// Narrow enough to leave the two corner buttons of a portrait page beside it.
inline constexpr float kStandardBannerWidth = 420.0f;
inline constexpr float kStandardBannerHeight = 72.0f;
inline constexpr float kStandardBannerTop = 8.0f;
inline constexpr float kStandardBannerBottom = kStandardBannerTop + kStandardBannerHeight;
// The medium rectangle, in canvas units: kMediumBannerInset from the top and left edges. Pages
// shown with it keep their panels out of it (they move right, or down on a tall screen).
inline constexpr float kMediumBannerWidth = 330.0f;
inline constexpr float kMediumBannerHeight = 280.0f;
inline constexpr float kMediumBannerInset = 14.0f;
inline constexpr float kMediumBannerRight = kMediumBannerInset + kMediumBannerWidth;
inline constexpr float kMediumBannerBottom = kMediumBannerInset + kMediumBannerHeight;

const char* adFormatName(AdFormat f);
const char* adEventName(AdEvent e);

class StandInAdNetwork {
  public:
    using Listener = std::function<void(AdFormat, AdEvent)>;
    static constexpr int kNetworks = 3;

    // The network numbered n (1..3); any other n is a programming error (network 1 is returned).
    static StandInAdNetwork& get(int n);
    // Forgets loads, shows, listeners and banners of every network (tests; a new engine).
    static void resetAll();

    int number() const { return number_; }
    // The name shown on its adverts ("Pterra Ads", ...).
    const std::string& name() const { return name_; }

    // Starts loading an advert of the format; answers Loaded or LoadFailed later. A load while
    // one is pending or the format is ready is ignored (it answers once).
    void load(AdFormat format);
    bool isReady(AdFormat format) const;
    bool isLoading(AdFormat format) const;
    // Shows the ready advert; false (and nothing sent) when none is ready or one is already up.
    // With the show-failure setting it returns true and sends ShowFailed later.
    bool show(AdFormat format);
    // True while this network's advert of the format is on screen.
    bool showing(AdFormat format) const;
    void setListener(Listener listener);

    void showBanner(BannerFormat format);
    void hideBanner(BannerFormat format);
    bool bannerVisible(BannerFormat format) const;

  private:
    explicit StandInAdNetwork(int number);
    struct Slot {
        bool loading = false;
        bool ready = false;
        bool up = false;
        double answerAt = 0.0;  // when a pending load answers (engine real time)
        bool answerOk = false;
    };
    struct Pending {
        AdFormat format;
        AdEvent event;
        long long frame;  // queued in this frame; delivered on a later one
    };
    friend class AdNetworkDriver;
    friend class AdPanel;
    void post(AdFormat format, AdEvent event);
    void deliver(long long frame);
    void closed(AdFormat format);
    void tick(double now, long long frame);
    Slot& slot(AdFormat f) { return slots_[static_cast<int>(f)]; }
    const Slot& slot(AdFormat f) const { return slots_[static_cast<int>(f)]; }

    int number_;
    std::string name_;
    Listener listener_;
    Slot slots_[2];
    std::vector<Pending> pending_;
    bool banners_[2] = {false, false};
    unsigned rng_;
};

}  // namespace engine::services
