#pragma once
// The user-interface system: routes pointer and keyboard input to widgets and controls at the
// start of every frame, and lays out and fills the draw list at its end.
//
//   engine.addSystem<UiSystem>();             // before the renderer, so its endFrame runs first
//   renderer.setUiDrawList(&ui.drawList());
//
// Frame contract:
// - beginFrame (before any behaviour runs): pointers (the left mouse button as pointer
//   kMousePointer, every touch by finger id) go to the topmost raycast target under them;
//   Buttons get pressed and clicked (their handlers run here), Joysticks publish their axes,
//   VirtualButtons and the keyboard press and release their named buttons in Input. So every
//   behaviour sees this frame's presses with getButtonDown in the same frame.
// - endFrame: the draw list is rebuilt from scratch: GuiTextures and GuiTexts (by depth), then
//   every root Canvas (by sort order). Inactive objects and disabled components draw nothing
//   and take no input.
// The mouse and touches are separate pointers. A backend may mirror the left mouse button as a
// touch at the mouse position (the window does, for game code that reads touches); the UI then
// takes that press once, as the touch.
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/input/KeyboardControls.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiTypes.h"

namespace engine {

class Button;
class GameObject;
class Graphic;
class Joystick;
class VirtualButton;

class UiSystem : public System {
  public:
    static constexpr int kMousePointer = -1;

    UiSystem();
    ~UiSystem() override;

    const UiDrawList& drawList() const { return drawList_; }
    // Lays out and fills the draw list now (endFrame does this every frame while painting).
    void build();
    // Off: endFrame fills no draw list (nothing will draw it: headless runs). Input still works,
    // laid out when a pointer needs it. On by default.
    void setPainting(bool on) { painting_ = on; }

    // The object of the topmost raycast target graphic at a screen point; null when none.
    GameObject* raycast(glm::vec2 screenPoint);
    bool isPointerOverUi(glm::vec2 screenPoint) { return raycast(screenPoint) != nullptr; }
    // The pointer (kMousePointer or a finger id) went down on a widget or control and belongs
    // to it until it lifts; camera drags and the like should leave it alone.
    bool isPointerCaptured(int pointerId) const;

    KeyboardControls& keyboard() { return keyboard_; }
    // The back key (Escape) goes here first when set: true means an overlay took the press
    // (closed a sheet), and the key's binding ("Pause") holds nothing until the key is let go.
    std::function<bool()> backHandler;

    // How far the pointer moved this frame, pixels: the first touch's movement when a finger is
    // down, else the mouse's. Map drags read it ("Mouse X" / "Mouse Y" of other engines are
    // this times 0.1, beyond the ±1 range of Input's axes, so they are not published as axes).
    glm::vec2 pointerDelta() const { return pointerDelta_; }

    void beginFrame(float unscaledDt) override;
    void endFrame(float unscaledDt) override;

    // The running engine's system, or null (logged once per engine).
    static UiSystem* find();

  private:
    enum class Owner { None, Blocker, Button, Joystick, Virtual };
    struct Pointer {
        glm::vec2 position{0.0f};
        Owner owner = Owner::None;
        Ref<Button> button;
        Ref<Joystick> joystick;
        Ref<VirtualButton> virtualButton;
        long long seenFrame = 0;
    };
    struct Hit {
        Ref<GameObject> object;
        UiRect rect;
        glm::vec4 clip{0.0f};
    };

    void layout(bool paint);
    void routePointers();
    void pointerBegan(int id, Pointer& p);
    void pointerEnded(int id, Pointer& p, bool canceled);
    void applyButtonHolds(const std::map<std::string, bool, std::less<>>& holds);
    GameObject* topmostHit(glm::vec2 p) const;

    UiDrawList drawList_;
    // Lays the hit list out once per frame, when a pointer first needs it.
    void ensureHits();

    std::vector<Hit> hits_;  // raycast targets in drawing order
    bool hitsCurrent_ = false;
    bool painting_ = true;
    std::map<int, Pointer> pointers_;
    std::set<std::string, std::less<>> heldByUs_;  // names this system pressed in Input
    KeyboardControls keyboard_;
    bool backTaken_ = false;
    glm::vec2 pointerDelta_{0.0f};
    glm::vec2 lastMouse_{0.0f};
    bool mouseSeen_ = false;
};

}  // namespace engine
