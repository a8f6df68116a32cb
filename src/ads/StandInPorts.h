#pragma once
// The ad kit's view of the game's own stand-in advertising networks (numbers 1 to 3).
#include <memory>

#include "ads/AdController.h"

namespace ads {

std::shared_ptr<AdNetworkPort> standInPort(int network);

}  // namespace ads
