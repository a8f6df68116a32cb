// The engine's own settings: how downloads behave and how the stand-ins for outside services
// answer. Add a row here for every new engine setting; the README's settings table lists them.
#include "platform/settings/Settings.h"

namespace engine {

namespace {

constexpr SettingKey kEngineKeys[] = {
    {"net.reachability", SettingType::Text, "auto",
     "network reachability: auto (ask the system), online, offline (file addresses always load)", 0, 0,
     "auto|online|offline"},
    {"answer", SettingType::Text, "auto",
     "who answers prompts and videos: auto (the player in a window; cancel and skip headless), "
     "accept, cancel, watch, skip",
     0, 0, "auto|accept|cancel|watch|skip"},
    {"window.fullscreen", SettingType::Text, "auto",
     "full screen: auto (as the game asks), on, off (a desktop player's choice wins)", 0, 0, "auto|on|off"},
};

}  // namespace

std::span<const SettingKey> engineSettingKeys() { return kEngineKeys; }

}  // namespace engine
