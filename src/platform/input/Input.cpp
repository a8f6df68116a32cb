/*
 * Turns input events into state that game code can poll during a frame. Press and release calls
 * set a held flag plus one-frame down and up edges; the getters only read, so asking twice gives
 * the same answer. endFrame wipes the edges and so must come after the frame's readers, while held
 * flags and axis shares last until a later call changes them.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace engine {

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0.0f;
    float sum = 0.0f;
    // Opposite sources cancel before the clamp: 1 and -0.4 give 0.6, while 1 and 0.5 give 1.
    for (const auto& [src, v] : it->second) sum += v;
    return std::clamp(sum, -1.0f, 1.0f);
}

void Input::setAxis(std::string_view name, std::string_view source, float value) {
    auto& sources = axes_[std::string(name)];
    // A source at rest leaves the map, since a missing share adds nothing to the sum.
    if (value == 0.0f) {
        sources.erase(std::string(source));
    } else {
        sources[std::string(source)] = std::clamp(value, -1.0f, 1.0f);
    }
}

// Counts registrations, so when two buttons share a name it still exists after the first is
// unregistered.
void Input::registerVirtualButton(std::string_view name) { ++registered_[std::string(name)]; }

void Input::unregisterVirtualButton(std::string_view name) {
    auto it = registered_.find(name);
    if (it == registered_.end()) return;
    if (--it->second <= 0) registered_.erase(it);
}

bool Input::virtualButtonExists(std::string_view name) const { return registered_.count(name) > 0; }

void Input::pressButton(std::string_view name) {
    auto& b = buttons_[std::string(name)];
    // Only the change from released to held is an edge, so repeated presses while held do not
    // raise down again.
    if (!b.held) b.down = true;
    b.held = true;
}

void Input::releaseButton(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end() || !it->second.held) return;
    it->second.held = false;
    // down is left as it is, so a press and release within one frame shows both edges with held
    // false.
    it->second.up = true;
}

bool Input::getButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}
bool Input::getButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}
bool Input::getButtonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.up;
}

void Input::touchDown(int id, glm::vec2 p) {
    for (auto& t : touches_) {
        if (t.fingerId == id) {  // a lost "up": restart the touch
            t.position = p;
            t.deltaPosition = {0, 0};
            t.phase = TouchPhase::Began;
            return;
        }
    }
    touches_.push_back({id, p, {0, 0}, TouchPhase::Began});
}

void Input::touchMove(int id, glm::vec2 p) {
    for (auto& t : touches_) {
        if (t.fingerId != id) continue;
        // Adds up over the frame: moves from x 10 to 13 to 18 leave a delta of 8.
        t.deltaPosition += p - t.position;
        t.position = p;
        // Began must last until endFrame, or a finger that lands and moves in the same frame would
        // not be seen as a new touch.
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        return;
    }
}

void Input::touchUp(int id, glm::vec2 p) {
    for (auto& t : touches_) {
        if (t.fingerId != id) continue;
        t.deltaPosition += p - t.position;
        t.position = p;
        t.phase = TouchPhase::Ended;
        return;
    }
}

bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].held; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].down; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseButtons_[b].up; }

void Input::mouseButtonDown(int b) {
    if (b < 0 || b >= 3) return;
    if (!mouseButtons_[b].held) mouseButtons_[b].down = true;
    mouseButtons_[b].held = true;
}

void Input::mouseButtonUp(int b) {
    if (b < 0 || b >= 3 || !mouseButtons_[b].held) return;
    mouseButtons_[b].held = false;
    mouseButtons_[b].up = true;
}

bool Input::getKey(Key k) const { return keys_[static_cast<int>(k)].held; }
bool Input::getKeyDown(Key k) const { return keys_[static_cast<int>(k)].down; }
bool Input::getKeyUp(Key k) const { return keys_[static_cast<int>(k)].up; }

void Input::keyDown(Key k) {
    auto& s = keys_[static_cast<int>(k)];
    if (!s.held) s.down = true;
    s.held = true;
}

void Input::keyUp(Key k) {
    auto& s = keys_[static_cast<int>(k)];
    if (!s.held) return;
    s.held = false;
    s.up = true;
}

bool Input::anyDown() const {
    for (const auto& [n, b] : buttons_)
        if (b.down) return true;
    for (const auto& b : mouseButtons_)
        if (b.down) return true;
    for (const auto& k : keys_)
        if (k.down) return true;
    for (const auto& t : touches_)
        if (t.phase == TouchPhase::Began) return true;
    return false;
}

void Input::endFrame() {
    for (auto& [n, b] : buttons_) b.down = b.up = false;
    for (auto& b : mouseButtons_) b.down = b.up = false;
    for (auto& k : keys_) k.down = k.up = false;
    scroll_ = 0.0f;
    focusLost_ = false;
    // Finished touches must go before the loop below, which would turn them into Stationary and
    // keep them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
}

// Drops held states without raising up edges. Button registrations and the mouse position are
// kept.
void Input::clear() {
    axes_.clear();
    buttons_.clear();
    touches_.clear();
    for (auto& b : mouseButtons_) b = {};
    for (auto& k : keys_) k = {};
    scroll_ = 0.0f;
}

void Input::loseFocus() {
    clear();
    focusLost_ = true;
}

}  // namespace engine
