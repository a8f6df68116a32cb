/*
 * Adapts StandInAdNetwork to the AdNetworkPort interface by translating formats on the way in and
 * events on the way out. A port keeps only its network number and looks the network up on each
 * call, so it holds no ad state of its own.
 */
#include "ads/StandInPorts.h"

#include "platform/services/StandInAdNetwork.h"

namespace ads {

namespace {

using engine::services::AdEvent;
using engine::services::AdFormat;
using engine::services::StandInAdNetwork;

AdFormat toStandIn(AdNetworkPort::Format f) {
    // Every format other than Rewarded is treated as an interstitial.
    return f == AdNetworkPort::Format::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
}

AdNetworkPort::Event fromStandIn(AdEvent e) {
    switch (e) {
        case AdEvent::Loaded:
            return AdNetworkPort::Event::Loaded;
        case AdEvent::LoadFailed:
            return AdNetworkPort::Event::LoadFailed;
        case AdEvent::Opened:
            return AdNetworkPort::Event::Opened;
        case AdEvent::Started:
            return AdNetworkPort::Event::Started;
        case AdEvent::Rewarded:
            return AdNetworkPort::Event::Rewarded;
        case AdEvent::Closed:
            return AdNetworkPort::Event::Closed;
        case AdEvent::ShowFailed:
            return AdNetworkPort::Event::ShowFailed;
        case AdEvent::Clicked:
            return AdNetworkPort::Event::Clicked;
    }
    // Reached only by a value outside the cases above; a new AdEvent needs its own case, or it
    // would be reported as a click.
    return AdNetworkPort::Event::Clicked;
}

class StandInPort : public AdNetworkPort {
  public:
    explicit StandInPort(int n) : n_(n) {}
    void load(Format f) override { net().load(toStandIn(f)); }
    bool isReady(Format f) const override { return net().isReady(toStandIn(f)); }
    bool show(Format f) override { return net().show(toStandIn(f)); }
    void setListener(Listener l) override {
        // An empty listener is passed on as empty, since wrapping it would give the network a
        // callable that looks set but has nothing to call.
        if (!l) {
            net().setListener({});
            return;
        }
        // The lambda owns the listener and does not capture the port, so it stays valid after the
        // port is gone.
        net().setListener([l = std::move(l)](AdFormat f, AdEvent e) {
            l(f == AdFormat::Rewarded ? Format::Rewarded : Format::Interstitial, fromStandIn(e));
        });
    }

  private:
    StandInAdNetwork& net() const { return StandInAdNetwork::get(n_); }
    int n_;
};

}  // namespace

std::shared_ptr<AdNetworkPort> standInPort(int network) { return std::make_shared<StandInPort>(network); }

}  // namespace ads
