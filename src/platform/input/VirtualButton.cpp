/*
 * Ties a button's two registrations, its name in Input and its pointer in a static list, to the
 * enabled state. Enabling adds both and disabling withdraws both; the destructor also takes the
 * pointer out, so the list keeps no dangling entry.
 */
#include "platform/input/VirtualButton.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/GuiTexture.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace engine {

// registered_ and pressed_ keep their defaults, so a copy never claims the original's
// registration.
VirtualButton::VirtualButton(const VirtualButton& o)
    : Cloneable(o), buttonName(o.buttonName), pixelRect(o.pixelRect) {}

VirtualButton::~VirtualButton() {
    uilayout::Registry<VirtualButton>::remove(this);
}

const std::vector<VirtualButton*>& VirtualButton::enabledButtons() {
    return uilayout::Registry<VirtualButton>::list();
}

void VirtualButton::onEnabled() {
    UiSystem::find();
    // buttonName is public and may change while enabled; this copy lets onDisabled withdraw the
    // same name.
    registered_ = buttonName;
    if (Engine::exists()) Engine::current().input().registerVirtualButton(registered_);
    uilayout::Registry<VirtualButton>::add(this);
}

void VirtualButton::onDisabled() {
    uilayout::Registry<VirtualButton>::remove(this);
    if (!registered_.empty() && Engine::exists())
        Engine::current().input().unregisterVirtualButton(registered_);
    registered_.clear();
    pressed_ = false;
}

UiRect VirtualButton::screenRect() const {
    uilayout::Placement p;
    if (uilayout::placementOf(*gameObject(), p)) return p.screen();
    if (auto* g = gameObject()->getComponent<GuiTexture>()) return g->screenRect();
    return pixelRect;
}

}  // namespace engine
