#pragma once
// The game the stand-ins speak for: house adverts promote it, the store page knows it as its
// own, the share sheet of "shareIt" offers its link. The game sets it at start from its settings.
#include <string>

namespace engine::services {

struct HouseGame {
    std::string appId;  // the application identifier
    std::string name = "Dinostomp";
    std::string publisher = "Quillmoor Games";
    std::string shareLink;  // what sharing the game sends
};

void setHouseGame(HouseGame game);
const HouseGame& houseGame();

}  // namespace engine::services
