#pragma once
// The start scene (build position 0): the services that live for the whole run, on objects kept
// across scene loads (the orchestrator with the configuration reader, the ad kit, the reward
// payer and its pop-up, the menu advert page, the more-games and follow panels, the web-view
// bridge, analytics, game services, full-screen switch, banners), and the title screen shown
// while the orchestrator's start sequence decides between the welcome gift and the menu.
namespace content {

// The level-complete page's more-games card, canvas units: its face, and its frame's distance
// from the right edge of the screen. On a wide screen it stands in the middle of that edge and
// the page keeps its panel left of kMoreGamesCardReserve; on a tall one it stands in the top
// right corner, kMediumBannerInset below the top, and the page below it.
inline constexpr float kMoreGamesCardWidth = 152.0f;
inline constexpr float kMoreGamesCardHeight = 206.0f;
inline constexpr float kMoreGamesCardMargin = 6.0f;
inline constexpr float kMoreGamesCardFrame = 8.0f;  // the gold frame around the face, both sides
inline constexpr float kMoreGamesCardReserve = kMoreGamesCardMargin + kMoreGamesCardWidth + kMoreGamesCardFrame;
// The fail page's "Follow us" card, the same way.
inline constexpr float kFollowCardWidth = 270.0f;
inline constexpr float kFollowCardHeight = 200.0f;
inline constexpr float kFollowCardMargin = 24.0f;
inline constexpr float kFollowCardReserve = kFollowCardMargin + kFollowCardWidth + kMoreGamesCardFrame;

void buildStartScene();

}  // namespace content
