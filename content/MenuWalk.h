#pragma once
// Walks a player's way through the start scene and the menu to a level, only by tapping buttons
// through the finger's input path: closes adverts, the menu advert page, the coins pop-up and
// the sign-in prompt at their buttons, claims the welcome gift if it is offered, "MenuPlay" on the
// title page, browses the dinosaur page to the wanted dinosaur (buying it when asked and the coins
// are there) and chooses it, "Evironment_Btn", "SelectLevel_Btn", browses the level page to the
// wanted level and taps "LevelPlay". It waits for each page to settle (wipe open, loading cover
// gone, the button standing still) before a tap, as a person would. The autoplay driver, the
// program's --level and the whole-game tests start their levels this way.
//
// Call beforeFrame before every Engine::frame.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace content {

class MenuWalk {
  public:
    struct Goal {
        int level = 1;
        int dino = -1;     // -1: play with the dinosaur already chosen ("SelectedDinoG")
        bool buy = false;  // buy `dino` with coins when it is locked
    };
    explicit MenuWalk(Goal goal);

    void beforeFrame(engine::Engine& e);
    // "LevelPlay" was tapped: the loading scene follows.
    bool done() const { return done_; }
    // Something stood in the way (a locked level or dinosaur, not enough coins); see reason().
    bool failed() const { return !reason_.empty(); }
    const std::string& reason() const { return reason_; }
    // Buttons tapped so far, in order (names).
    const std::vector<std::string>& taps() const { return taps_; }

    static constexpr int kFinger = 11;

    // The close button a player taps now on an advert, the menu advert page, the coins pop-up or
    // the sign-in prompt (watching videos to the end unless the setting "answer" says skip);
    // `busy` tells that one of them is up, even when its button is not there yet.
    static engine::GameObject* serviceButton(bool* busy);

  private:
    engine::GameObject* nextButton(engine::Engine& e);
    void tap(engine::Engine& e, engine::GameObject* button);

    Goal goal_;
    bool done_ = false;
    std::string reason_;
    std::vector<std::string> taps_;
    bool fingerDown_ = false;
    glm::vec2 tapAt_{0.0f};
    // The button about to be tapped must stand still for a few frames (entry animations).
    engine::GameObject* aimed_ = nullptr;
    glm::vec4 aimedRect_{-1.0f};
    int steadyFrames_ = 0;
};

}  // namespace content
