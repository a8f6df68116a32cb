#pragma once
// AudioListener: the ears of the scene, and the global listener volume.
//
// The component (usually on the main camera) gives the position and right-hand side that spatial
// AudioSources are heard from; when several are active the first one enabled counts.
//
// The listener volume is one value for the whole program, like a master fader: 0 mutes every
// sound, 1 is full. It needs no component and no scene; it is read by every mix. Each new
// AudioSystem starts it at 1 (the start of the app).
#include "platform/core/Component.h"

namespace engine {

class AudioSystem;

class AudioListener : public Cloneable<AudioListener, Component> {
public:
    AudioListener() = default;
    AudioListener(const AudioListener& o) : Cloneable(o) {}
    AudioListener& operator=(const AudioListener&) = delete;
    ~AudioListener() override;

    // Clamped to [0, 1]; a non-finite value is logged and ignored.
    static void setVolume(float volume);
    static float volume();

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    AudioSystem* system_ = nullptr;
};

}  // namespace engine
