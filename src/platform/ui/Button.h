#pragma once
// A pressable widget. The button's rectangle is its element; it is pressed through any raycast
// target graphic on it or under it (an Image on the same object, a label child...).
//
// A click is a pointer that went down on the button and comes up over it again. The handlers get
// the pressed button's object, so one page handler can serve all its buttons by object name.
// A non-interactable button still blocks what lies below it but never clicks; its graphic on the
// same object is tinted with disabledColor (pressedColor while held, normalColor otherwise).
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {

class GameObject;

class Button : public Cloneable<Button, Component> {
  public:
    using Handler = std::function<void(GameObject* pressed)>;

    Button() = default;
    // A copy has the handlers but is not pressed.
    Button(const Button& o)
        : Cloneable(o),
          interactable(o.interactable),
          normalColor(o.normalColor),
          pressedColor(o.pressedColor),
          disabledColor(o.disabledColor),
          handlers_(o.handlers_) {}

    bool interactable = true;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Handlers run in the order added. One tied to `owner` is skipped once the owner is
    // destroyed (bind page operations this way: the page may die before the button).
    void addOnClick(Handler h);
    void addOnClick(Object* owner, Handler h);
    void clearOnClick();
    size_t listenerCount() const { return handlers_.size(); }

    // Runs the handlers as a click would: only when interactable, enabled and active. True when
    // they ran. Handlers may destroy or hide the button.
    bool click();
    // A pointer is held down on the button.
    bool pressed() const { return pressCount_ > 0; }
    // The tint for the button's own graphic now.
    glm::vec4 currentTint() const;

  private:
    friend class UiSystem;
    struct Entry {
        Handler fn;
        bool owned = false;
        Ref<Object> owner;
    };
    std::vector<Entry> handlers_;
    int pressCount_ = 0;
};

}  // namespace engine
