#pragma once
// The loading scene's controller: opens the scene named in `levelName` as soon as the platform
// says it is fully available to load. It counts frames, not game time, so a time scale left at
// 0 by the scene before can never keep it waiting.
#include "platform/core/Behaviour.h"

#include <string>

class Loading_RS : public engine::Cloneable<Loading_RS, engine::Behaviour> {
public:
    // Destination of the next pass through the loading scene. Process-wide; starts as "Menu".
    static std::string levelName;

    void LoadLevel();

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    bool loadNextFrame_ = false;
};
