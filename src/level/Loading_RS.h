#pragma once
// The loading scene's controller: opens the scene named in `levelName` as soon as the platform
// says it is fully available to load.
#include "platform/core/Behaviour.h"

#include <string>

class Loading_RS : public engine::Cloneable<Loading_RS, engine::Behaviour> {
public:
    // Destination of the next pass through the loading scene. Process-wide; starts as "Menu".
    static std::string levelName;

    Loading_RS();
    void LoadLevel();

protected:
    void onStarted() override;
    void onUpdate() override;
};
