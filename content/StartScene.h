#pragma once
// The start scene (build position 0): the services that live for the whole run, on objects kept
// across scene loads (the orchestrator with the configuration reader, the ad kit, the reward
// payer and its pop-up, the menu advert page, the more-games and follow panels, the web-view
// bridge, analytics, game services, full-screen switch, banners), and the title screen shown
// while the orchestrator's start sequence decides between the welcome gift and the menu.
namespace content {

// The level-complete page's more-games card, canvas units: its face, and its frame's distance
// from the right edge of the screen. The page keeps its panel left of kMoreGamesCardReserve.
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

// On a tall screen the cards beside the complete and fail pages are drawn this much larger than
// laid out (scaled about the middle of their right edge), nearer the size of the pages, which
// have a larger design there; 1 on a wide screen.
float sideCardScale();

void buildStartScene();

}  // namespace content
