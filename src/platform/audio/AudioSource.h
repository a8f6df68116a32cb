#pragma once
// AudioSource: plays sounds from its object.
//
//   auto* src = obj->addComponent<engine::AudioSource>();
//   src->setClip(engine::SoundBank::shared().clip("footstep"));
//   src->play();                                  // restarts if already playing
//   src->playOneShot(bank.clip("hit"), 0.8f);     // overlaps whatever plays
//
// Contracts:
// - Sounds run on audio time, which follows real frame time: pausing the game (time scale 0) does
//   not stop them.
// - play() plays clip() from its start (restarting it when already playing) with the source's
//   volume, pitch and loop. playOneShot plays another clip once, overlapping, at volume × scale
//   and the source's pitch; stop() ends every sound of the source.
// - Volume, pitch and loop changes apply at once to what plays (loop off lets a looping sound end
//   at the end of its current pass).
// - isPlaying(): any sound of this source is playing.
// - Spatial (off by default): the level falls linearly from full at minDistance to silence at
//   maxDistance from the active AudioListener, and pans toward the side the source is on. With
//   no listener a spatial source plays as a flat one.
// - playOnAwake: plays clip() every time the source becomes active (default off).
// - Disabling the source or deactivating its object stops its sounds.
// - Without an AudioSystem it logs once and plays nothing (isPlaying() stays false).
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

#include <vector>

namespace engine {

class AudioSystem;

class AudioSource : public Cloneable<AudioSource, Component> {
public:
    AudioSource() = default;
    // Copies the settings and clip; the copy plays nothing until told (or playOnAwake).
    AudioSource(const AudioSource& o);
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    void setClip(AudioClipPtr clip) { clip_ = std::move(clip); }

    void play();
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    void stop();
    bool isPlaying() const;
    // Seconds into the sound started by play(); 0 when it is not playing.
    float time() const;

    float volume() const { return volume_; }  // 0 to 1 (clamped)
    void setVolume(float v);
    float pitch() const { return pitch_; }    // 0.05 to 8 (clamped)
    void setPitch(float p);
    bool loop() const { return loop_; }
    void setLoop(bool on);
    bool mute() const { return mute_; }
    void setMute(bool on);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    bool spatial() const { return spatial_; }
    void setSpatial(bool on) { spatial_ = on; }
    float minDistance() const { return minDistance_; }  // metres, default 5
    float maxDistance() const { return maxDistance_; }  // metres, default 80
    void setDistances(float minMetres, float maxMetres);

    // Called by the AudioSystem once a frame: refreshes the spatial level and pan of its voices and
    // forgets finished ones. False when nothing of this source plays any more.
    bool refresh();

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    struct OneShot {
        AudioMixer::VoiceId id;
        float scale;
    };
    AudioSystem* findSystem();
    VoiceSettings settingsFor(float scale, bool loop) const;
    void pushSettings();
    void computeSpatial();

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = false;
    bool spatial_ = false;
    float minDistance_ = 5.0f;
    float maxDistance_ = 80.0f;

    AudioSystem* system_ = nullptr;
    bool missingLogged_ = false;
    bool registered_ = false;
    AudioMixer::VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
    float spatialGain_ = 1.0f;
    float spatialPan_ = 0.0f;
};

}  // namespace engine
