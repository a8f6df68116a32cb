/*
 * Samples the keyboard once per call and keeps nothing between calls.
 */
#include "platform/input/KeyboardControls.h"

namespace engine {

void KeyboardControls::apply(Input& in, std::map<std::string, bool, std::less<>>& holds) const {
    if (!enabled) {
        in.setAxis(horizontalAxis, "keys", 0.0f);
        in.setAxis(verticalAxis, "keys", 0.0f);
        return;
    }
    auto held = [&](Key k) { return in.getKey(k) || in.getKeyDown(k); };
    // Opposite directions cancel: Right with A gives 1 - 1 = 0.
    float h =
        (held(Key::Right) || held(Key::D) ? 1.0f : 0.0f) - (held(Key::Left) || held(Key::A) ? 1.0f : 0.0f);
    float v = (held(Key::Up) || held(Key::W) ? 1.0f : 0.0f) - (held(Key::Down) || held(Key::S) ? 1.0f : 0.0f);
    in.setAxis(horizontalAxis, "keys", h);
    in.setAxis(verticalAxis, "keys", v);
    for (const Binding& b : bindings) {
        // A missing entry is created as false, and the OR below keeps a hold already in the map.
        bool& slot = holds[b.button];
        slot = slot || held(b.key);
    }
}

}  // namespace engine
