#pragma once
// The scripted player: presses on-screen buttons by name, one after the other, through the same
// input path a finger takes (a touch goes down at the centre of the button's screen rectangle
// and comes up there on the next frame), for tests, screenshots and checks (`--tap NAME[@S]`).
//
// A tap presses the visible, interactable button (a Button, an on-screen control or a
// screen-space texture) whose object is named NAME; when no object has that name, a button
// whose label reads NAME. Visible means on an active object, on screen, and the topmost thing
// under its centre (not covered by a panel); a button that moves (a page flying in) is pressed
// once it has stood still for a few frames. With `at` the press waits until that many seconds
// of real time after the start (pausing does not hold it back); it then, as every tap, waits
// at most 30 s for its button. Each press prints "tap NAME at T s"; a tap whose button never
// came prints "tap NAME: not found", and the script stops there (failed()).
//
// While taps remain, the stand-ins for outside services leave their prompts to the script.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace engine {

class Engine;
class GameObject;

class ScriptedPlayer {
  public:
    struct Tap {
        std::string name;
        std::optional<float> at;  // seconds after the start
    };
    static constexpr float kWaitSeconds = 30.0f;
    static constexpr int kSteadyFrames = 3;

    // "NAME" or "NAME@SECONDS"; false with a message when it does not parse.
    static bool parseTap(const std::string& text, Tap& out, std::string* error);

    explicit ScriptedPlayer(std::vector<Tap> taps);
    ~ScriptedPlayer();

    // Before every frame: presses or lifts, and notes what is not found.
    void beforeFrame(Engine& engine);
    // Ends the script (the run is over): taps not yet made are reported as not found.
    void finish();

    bool done() const { return next_ >= taps_.size() && !lifting_; }
    bool failed() const { return failed_; }
    // The latest time the script may still need (for a run that lasts until the taps are done).
    float deadline() const;

    // The visible interactable widget named `name` (or labelled so), or null.
    static GameObject* findTappable(Engine& engine, const std::string& name);
    // `o` is a widget a finger could press now: interactable, its centre on screen and the
    // topmost thing there.
    static bool tappable(Engine& engine, GameObject* o);

  private:
    std::vector<Tap> taps_;
    size_t next_ = 0;
    double waitFrom_ = 0.0;  // when the current tap started waiting for its button
    bool lifting_ = false;
    int liftFinger_ = 0;
    float liftX_ = 0.0f, liftY_ = 0.0f;
    bool failed_ = false;
    // The button about to be pressed and where it was last frame (compared only, never used).
    const GameObject* aimed_ = nullptr;
    UiRect aimedRect_;
    int steadyFrames_ = 0;
};

}  // namespace engine
