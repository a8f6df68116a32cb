#include "ads/StandInPorts.h"

namespace ads {

namespace {

// No network: nothing is ever ready.
class NoNetwork : public AdNetworkPort {
  public:
    void load(Format) override {}
    bool isReady(Format) const override { return false; }
    bool show(Format) override { return false; }
    void setListener(Listener) override {}
};

}  // namespace

std::shared_ptr<AdNetworkPort> standInPort(int) { return std::make_shared<NoNetwork>(); }

}  // namespace ads
