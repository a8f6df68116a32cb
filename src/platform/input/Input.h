#pragma once
// Input state for one frame. The window fills it from SDL events; tests fill it by hand. Screen
// positions are in pixels with the origin at the bottom-left corner of the screen (y grows up).
//
// Per-frame edges (button/key/mouse "down" and "up", touch phases Began/Ended) stay set for the
// frame that follows the event and are cleared by Engine::frame at its end.
#include <glm/glm.hpp>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class Key {
    Left, Right, Up, Down, Space, Escape, Return, Tab, LeftShift, RightShift,
    A, D, S, W, Q, E, C, M, P, R, Z, X, F1, F2, F12,
    Num1, Num2, Num3, Num4, Plus, Minus, Count
};

class Input {
public:
    // ---- axes: the sum of every source's value, clamped to [-1, 1] ---------------------------
    float getAxis(std::string_view name) const;
    // A source ("joystick", "keys", a test) sets its own share of an axis; 0 removes it.
    void setAxis(std::string_view name, std::string_view source, float value);

    // ---- virtual buttons ---------------------------------------------------------------------
    // Screen buttons register their name while active; a press of an unregistered name is
    // still recorded (tests and the keyboard may press "Jump" with no screen button).
    void registerVirtualButton(std::string_view name);
    void unregisterVirtualButton(std::string_view name);
    bool virtualButtonExists(std::string_view name) const;
    void pressButton(std::string_view name);
    void releaseButton(std::string_view name);
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;

    // ---- touches -----------------------------------------------------------------------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }
    // Backend side: a finger went down, moved or lifted at a screen position.
    void touchDown(int fingerId, glm::vec2 position);
    void touchMove(int fingerId, glm::vec2 position);
    void touchUp(int fingerId, glm::vec2 position);

    // ---- mouse -------------------------------------------------------------------------------
    glm::vec2 mousePosition() const { return mouse_; }
    bool getMouseButton(int button) const;  // 0 left, 1 right, 2 middle
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    float mouseScroll() const { return scroll_; }
    void setMousePosition(glm::vec2 p) { mouse_ = p; }
    void mouseButtonDown(int button);
    void mouseButtonUp(int button);
    void addMouseScroll(float amount) { scroll_ += amount; }

    // ---- keys --------------------------------------------------------------------------------
    bool getKey(Key k) const;
    bool getKeyDown(Key k) const;
    bool getKeyUp(Key k) const;
    void keyDown(Key k);
    void keyUp(Key k);
    // Any key, button, mouse button or touch went down this frame.
    bool anyDown() const;

    // Called by the engine at the end of each frame: clears edges, drops ended touches and turns
    // Began/Moved into Stationary.
    void endFrame();
    // Releases everything (focus lost, scene change in tests).
    void clear();
    // The window lost the focus: releases everything and raises focusLost() for this frame.
    void loseFocus();
    bool focusLost() const { return focusLost_; }

private:
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    std::map<std::string, std::map<std::string, float>, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::map<std::string, int, std::less<>> registered_;
    std::vector<Touch> touches_;
    bool multiTouch_ = true;
    glm::vec2 mouse_{0.0f};
    ButtonState mouseButtons_[3];
    float scroll_ = 0.0f;
    bool focusLost_ = false;
    ButtonState keys_[static_cast<int>(Key::Count)];
};

}  // namespace engine
