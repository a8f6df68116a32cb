/*
 * Registers the component with the current engine's AudioSystem while it is enabled, and
 * separately holds one process-wide volume.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float gListenerVolume = 1.0f;
}  // namespace

void AudioListener::setVolume(float volume) {
    if (!std::isfinite(volume)) {
        logWarning("AudioListener: non-finite volume ignored");
        return;
    }
    gListenerVolume = std::clamp(volume, 0.0f, 1.0f);
}

float AudioListener::volume() { return gListenerVolume; }

AudioListener::~AudioListener() {
    // Covers destruction without a prior onDisabled(), which clears the pointer and so prevents a
    // second removal.
    if (system_) system_->removeListener(this);
}

void AudioListener::onEnabled() {
    if (!Engine::exists()) return;
    // Kept so that removal goes to the system that was joined.
    system_ = Engine::current().system<AudioSystem>();
    if (system_) system_->addListener(this);
}

void AudioListener::onDisabled() {
    if (system_) system_->removeListener(this);
    system_ = nullptr;
}

}  // namespace engine
