// The engine's own settings: how downloads behave and how the stand-ins for outside services
// answer. Add a row here for every new engine setting; the README's settings table lists them.
#include "platform/settings/Settings.h"

namespace engine {

namespace {

// Columns follow SettingKey's field order: name, type, default, help, min, max, choices. The
// fields are filled by position, so a Text row with choices has to write 0, 0 for the range first.
// Defaults are text and go through the same parser as a player's value, so each must fit its own
// row: "15" lies within 1..120 for ads.video_seconds, while "0" would be refused. A range counts
// as soon as one end is not zero, so 0, 1 is a real limit.
constexpr SettingKey kEngineKeys[] = {
    {"net.reachability", SettingType::Text, "auto",
     "network reachability: auto (ask the system), online, offline (file addresses always load)", 0, 0,
     "auto|online|offline"},
    {"answer", SettingType::Text, "auto",
     "who answers prompts and videos: auto (the player in a window; cancel and skip headless), "
     "accept, cancel, watch, skip",
     0, 0, "auto|accept|cancel|watch|skip"},
    {"ads.net1.fill", SettingType::Number, "1", "ad network 1: chance that a load finds an advert", 0, 1},
    {"ads.net1.load_delay", SettingType::Number, "0.5", "ad network 1: seconds a load takes", 0, 60},
    {"ads.net1.load_failure", SettingType::Flag, "false", "ad network 1: every load fails (as a network error)"},
    {"ads.net1.show_failure", SettingType::Flag, "false", "ad network 1: every show of a ready advert fails"},
    {"ads.net2.fill", SettingType::Number, "1", "ad network 2: chance that a load finds an advert", 0, 1},
    {"ads.net2.load_delay", SettingType::Number, "0.8", "ad network 2: seconds a load takes", 0, 60},
    {"ads.net2.load_failure", SettingType::Flag, "false", "ad network 2: every load fails (as a network error)"},
    {"ads.net2.show_failure", SettingType::Flag, "false", "ad network 2: every show of a ready advert fails"},
    {"ads.net3.fill", SettingType::Number, "1", "ad network 3: chance that a load finds an advert", 0, 1},
    {"ads.net3.load_delay", SettingType::Number, "1.2", "ad network 3: seconds a load takes", 0, 60},
    {"ads.net3.load_failure", SettingType::Flag, "false", "ad network 3: every load fails (as a network error)"},
    {"ads.net3.show_failure", SettingType::Flag, "false", "ad network 3: every show of a ready advert fails"},
    {"ads.video_seconds", SettingType::Number, "15", "length of a rewarded video, seconds", 1, 120},
    {"ads.interstitial_close_delay", SettingType::Number, "3", "seconds before an interstitial can be closed", 0, 30},
    {"share.failure", SettingType::Flag, "false", "the share sheet cannot be offered: every share fails"},
    {"window.fullscreen", SettingType::Text, "auto",
     "full screen: auto (as the game asks), on, off (a desktop player's choice wins)", 0, 0, "auto|on|off"},
};

}  // namespace

// Settings keeps pointers to these rows instead of copies, so the span must go on pointing at a
// table that lasts as long as the program, never at a local or temporary one.
std::span<const SettingKey> engineSettingKeys() { return kEngineKeys; }

}  // namespace engine
