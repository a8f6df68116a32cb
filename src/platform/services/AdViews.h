#pragma once
// What the stand-in ad networks put on screen (used by StandInAdNetwork only).
#include "platform/services/StandInAdNetwork.h"

namespace engine::services {

// Opens the advert of the format for the network; the view tells the network when it closes.
void openAdView(StandInAdNetwork& network, AdFormat format);
void openBannerView(StandInAdNetwork& network, BannerFormat format);
void closeBannerView(StandInAdNetwork& network, BannerFormat format);

}  // namespace engine::services
