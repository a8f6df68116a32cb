#include "platform/services/HouseGame.h"

namespace engine::services {

namespace {
HouseGame& current() {
    static HouseGame g;
    return g;
}
}  // namespace

void setHouseGame(HouseGame game) {
    current() = std::move(game);
}
const HouseGame& houseGame() {
    return current();
}

}  // namespace engine::services
