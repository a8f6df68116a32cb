#pragma once
// The keyboard's share of the game's controls, applied by UiSystem at the start of every frame:
// arrows and WASD feed the axes "Horizontal" and "Vertical" (source "keys", -1, 0 or 1 each),
// and bound keys hold named buttons: Space holds "Jump", Escape holds "Pause" (the game reads
// the press with getButtonDown and decides what it does).
#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace engine {

class KeyboardControls {
  public:
    struct Binding {
        Key key;
        std::string button;
    };

    bool enabled = true;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::vector<Binding> bindings{{Key::Space, "Jump"}, {Key::Escape, "Pause"}};

    // Publishes the axes in `input` and adds the buttons the keys hold to `holds` (name → held).
    // When disabled it withdraws its axes and holds nothing.
    void apply(Input& input, std::map<std::string, bool, std::less<>>& holds) const;
};

}  // namespace engine
