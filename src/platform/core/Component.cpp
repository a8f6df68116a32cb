/*
 * Holds the component's enabled switch and the guarded steps that run its lifecycle hooks.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyRequested();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject_) gameObject_->engine()->componentEnableChanged(*this);
}

void Component::runCreated() {
    if (created_) return;
    created_ = true;
    onCreated();
}

void Component::runEnabled() {
    // Keeps onEnabled() after onCreated() and stops it running twice without an onDisabled()
    // between.
    if (enabledCalled_ || !created_) return;
    // Flag and summary change before the hook, so code called from onEnabled() already sees the
    // new state.
    enabledCalled_ = true;
    lifeStateChanged();
    onEnabled();
}

void Component::runDisabled() {
    if (!enabledCalled_) return;
    enabledCalled_ = false;
    lifeStateChanged();
    onDisabled();
}

}  // namespace engine
