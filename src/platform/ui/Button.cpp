#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace engine {

void Button::addOnClick(Handler h) {
    if (h) handlers_.push_back({std::move(h), false, {}});
}

void Button::addOnClick(Object* owner, Handler h) {
    if (h) handlers_.push_back({std::move(h), true, Ref<Object>(owner)});
}

void Button::clearOnClick() {
    handlers_.clear();
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled() || destroyRequested()) return false;
    // A handler may clear or add handlers, or destroy the button: run a copy, and hand over the
    // object as it was pressed.
    auto handlers = handlers_;
    GameObject* pressedObject = gameObject();
    for (const Entry& e : handlers) {
        if (e.owned && (!e.owner.alive() || e.owner->destroyRequested())) continue;
        e.fn(pressedObject);
    }
    return true;
}

glm::vec4 Button::currentTint() const {
    if (!interactable) return disabledColor;
    if (pressed()) return pressedColor;
    return normalColor;
}

}  // namespace engine
