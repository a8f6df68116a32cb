#pragma once
// The overlay layer: what the outside services draw above every scene (scenes use canvas sort
// orders up to 90). Each layer is one canvas on an object kept across scene loads, laid out on
// the 1280 x 800 design screen (on a screen taller than wide, the 900 x 1280 portrait design)
// with the Expand mode, made on first use. From bottom to top:
//   Banner  - advert strips
//   Popup   - the game's own pop-ups that live with the services (coins added, rating, sharing)
//   Advert  - interstitials and rewarded videos
//   Sheet   - system-like sheets: web view, share sheet, store page, sign-in, game-services screens
//   Toast   - short texts over everything
//
// A panel is an object stretched over its layer. A modal panel starts with a dimmed, full-screen
// backdrop ("Backdrop") that takes every pointer press, so nothing under it can be tapped. A
// panel that suspends game time holds Engine::suspendTime() while it is active and releases it
// when it is hidden or destroyed: the time scale the game set is never touched.
//
// The back key (Escape on a desktop) goes to the topmost panel that has a back action (the
// highest layer first, then the panel opened last): its action runs (a sheet closes as its
// close button would) and the game does not see that press. With no such panel the game gets
// the key as usual.
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace engine::services {

enum class OverlayLayer : int { Banner = 100, Popup = 200, Advert = 300, Sheet = 400, Toast = 500 };

struct PanelOptions {
    bool modal = true;
    bool suspendsTime = false;
    float dim = 0.6f;  // opacity of the modal backdrop
};

class Overlay {
  public:
    // The layer's canvas object (made, and kept across scenes, on first use in this engine).
    static GameObject* layer(OverlayLayer layer);
    // A new panel named `name` stretched over the layer; close it with GameObject::destroy.
    static GameObject* openPanel(OverlayLayer layer, std::string name, const PanelOptions& options = {});
    // True while an active modal panel exists on any layer.
    static bool modalOpen();
    // What the back key does while `panel` is the topmost panel with a back action.
    static void setBackAction(GameObject* panel, std::function<void()> action);
    // Runs the topmost back action; false when no panel has one (the game gets the key).
    static bool back();
};

// Holds a game-time suspension while its object is active (see Overlay).
// (Declared here so a stand-in can add it to a panel it builds by hand.)
void addTimeSuspension(GameObject* panel);

}  // namespace engine::services
