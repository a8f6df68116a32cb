// The game's settings: where the configuration documents come from and the identifiers of the
// outside services. Add a row for every new game setting; the README's settings table lists them.
#include "content/GameSettingKeys.h"

namespace content {

namespace {

using engine::SettingType;

// "file:" addresses are resolved against the shipped content folder.
constexpr engine::SettingKey kGameKeys[] = {
    {"config.common_url", SettingType::Text, "file:config/allcomman.xml",
     "address of the common configuration document"},
    {"config.category_base_url", SettingType::Text, "file:config/",
     "folder address of the category documents (the category's document name is appended)"},
    {"config.category", SettingType::Text, "Action", "game category that picks the category document", 0, 0,
     "Driving|Simulation|Action|Racing|Casual|Tapping|Match3|Other"},
    {"app.id", SettingType::Text, "com.quillmoor.dinostomp", "the application identifier (store pages)"},
    {"app.privacy_url", SettingType::Text, "https://quillmoor.example/privacy", "privacy policy page"},
    {"share.url", SettingType::Text, "https://quillmoor.example/dinostomp", "link that sharing sends"},
    {"social.facebook_url", SettingType::Text, "https://quillmoor.example/social/facebook", "social page 1"},
    {"social.twitter_url", SettingType::Text, "https://quillmoor.example/social/twitter", "social page 2"},
    {"social.instagram_url", SettingType::Text, "https://quillmoor.example/social/instagram", "social page 3"},
    {"social.youtube_url", SettingType::Text, "https://quillmoor.example/social/youtube", "social page 4"},
    {"ads.net1.app_id", SettingType::Text, "net1-app-dinostomp", "ad network 1: application id"},
    {"ads.net2.app_id", SettingType::Text, "net2-app-dinostomp", "ad network 2: application id"},
    {"ads.net3.app_id", SettingType::Text, "net3-app-dinostomp", "ad network 3: application id"},
    {"ads.watch_again_coins", SettingType::Integer, "100",
     "coins of the coins-added pop-up's watch-another-video offer", 0, 100000},
    {"ads.sample_page", SettingType::Flag, "false", "open the ad kit's sample page over the first menu"},
    {"ads.follow_coins", SettingType::Integer, "50", "coins paid once for following each social page", 0, 100000},
    {"gs.achievements", SettingType::Text, "ach_first_stomp,ach_city_wrecker,ach_tanker_hunter,ach_wild_run,ach_king",
     "the five achievement identifiers, comma-separated"},
    {"gs.leaderboard", SettingType::Text, "lb_total_damage", "leaderboard identifier"},
    // Levels 1, 3 and 4 are the first ones a player finishes; 10 and 20 mark the middle and the end.
    {"gs.unlock_levels", SettingType::Text, "1,3,4,10,20",
     "UnlockAchievementsInLvls: levels whose completion unlocks an achievement, comma-separated; entry i "
     "unlocks slot i of A1 A2 A3 A4 A5 A1 A1 A2 A1 A1 (at most ten count)"},
};

}  // namespace

std::span<const engine::SettingKey> gameSettingKeys() { return kGameKeys; }

void declareGameSettings() { engine::Settings::get().declare(kGameKeys); }

}  // namespace content
