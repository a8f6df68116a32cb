#pragma once
// The ad kit: the layer between the orchestrator (AdManager) and the three advertising networks.
// It preloads adverts, shows interstitials and rewarded videos with a fixed fallback order (a
// waterfall) when the asked-for network has nothing ready, and reports how a rewarded video ended
// back to AdManager::VideoWatchedSuccessfully. Lives with the start scene's services and
// publishes itself in `instance` when created (cleared again if its object dies).
//
// The networks are reached through AdNetworkPort (one per network number); the game's own
// stand-in networks serve them unless a test puts its own ports in with setPorts().
//
// Waterfalls (each step only when the ones before found nothing ready):
//   ShowNet1Interstitial  net 1 ready -> net 2 loaded -> ShowNet3Interstitial if enabled -> log
//   ShowNet2Interstitial  net 2 loaded -> net 1 ready -> ShowNet3Interstitial if enabled
//   ShowNet3Interstitial  net 3 ready and none of its own on screen
//   ShowNet1RewardVideo   net 1 -> net 2 -> ShowNet3RewardVideo if enabled -> toast
//   ShowNet2RewardVideo   net 2 -> net 1 -> ShowNet3RewardVideo if enabled -> toast
//   ShowNet3RewardVideo   net 3 (its failure falls back to net 1, then net 2, then the toast)
// A rewarded show returns at once, showing nothing and without a toast, while another rewarded
// video is on screen. The Show*RewardVideo calls return true when a video went on screen.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Behaviour.h"

// What the kit needs of one advertising network.
class AdNetworkPort {
  public:
    enum class Format { Interstitial, Rewarded };
    enum class Event { Loaded, LoadFailed, Opened, Started, Rewarded, Closed, ShowFailed, Clicked };
    using Listener = std::function<void(Format, Event)>;

    virtual ~AdNetworkPort() = default;
    virtual void load(Format format) = 0;
    virtual bool isReady(Format format) const = 0;
    // True when the advert went on screen; its events follow on later frames.
    virtual bool show(Format format) = 0;
    // Events arrive on the main thread, on a later frame than the call that caused them.
    virtual void setListener(Listener listener) = 0;
};

class AdController : public engine::Cloneable<AdController, engine::Behaviour> {
  public:
    using Format = AdNetworkPort::Format;
    using Event = AdNetworkPort::Event;

    static AdController* instance;

    AdController();
    AdController(const AdController& o);
    ~AdController() override;

    // Ids handed to the networks (set in the start scene from the settings).
    std::string Net2AdUnitId, Net2RewardUnitId, Net3GameId, Net1AppKey;
    std::string Net3RewardPlacementId = "rewardedVideo";

    bool IsNet3VideoRequested = false;
    bool IsNet3AdRequested = false;
    bool IsNet2RewardRequested = false;
    bool IsRewardVideoRequested = false;
    bool IsVideoRewarded = false;
    bool IsEnableNet3Interstitial = false;
    bool IsEnableNet3Reward = false;
    int RequestCount = 0;
    // A network-2 interstitial is loading or loaded and not yet shown.
    bool Net2Interstitial = false;

    void LoadNet1Interstitial();
    void RequestNet2Interstitial();
    void RequestNet2RewardVideo();
    void ShowNet1Interstitial();
    void ShowNet2Interstitial();
    void ShowNet3Interstitial();
    bool ShowNet1RewardVideo();
    bool ShowNet2RewardVideo();
    bool ShowNet3RewardVideo();
    bool IsNet1InterstitialReady() const;
    bool IsNet1RewardVideoReady() const;

    // Network 3's show results.
    enum class ShowResult { Finished, Skipped, Failed };
    void AdCallbackhandler(ShowResult result);
    void VideoAdCallbackhandler(ShowResult result);

    // Replaces the networks (index 0 = network 1); null entries keep the stand-in. Tests only.
    void setPorts(std::array<std::shared_ptr<AdNetworkPort>, 3> ports);
    AdNetworkPort& net(int n) const { return *ports_[static_cast<size_t>(n - 1)]; }

  protected:
    void onCreated() override;
    void onStarted() override;

  private:
    void listen();
    void onNet1(Format f, Event e);
    void onNet2(Format f, Event e);
    void onNet3(Format f, Event e);
    bool showRewardedOn(int n);
    void notReady();

    std::array<std::shared_ptr<AdNetworkPort>, 3> ports_;
};
