#pragma once
// The start scene (build position 0): the services that live for the whole run, on objects kept
// across scene loads (the orchestrator with the configuration reader, the ad kit, the reward
// payer and its pop-up, the menu advert page, the more-games and follow panels, the web-view
// bridge, analytics, game services, full-screen switch, banners), and the title screen shown
// while the orchestrator's start sequence decides between the welcome gift and the menu.
namespace content {

void buildStartScene();

}  // namespace content
