/*
 * Turns a source's settings into voices of the AudioSystem's mixer and keeps just their ids. A
 * start finds the system, works out the spatial level, starts a voice and registers the source;
 * after that the system calls refresh() once a frame until no voice is left. main_ holds the sound
 * that play() restarts, oneShots_ the overlapping ones. Setters store their value and push it to
 * whatever sounds now, so before a first start they only store.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// NaN would pass straight through std::clamp, so any non-finite input, infinity included, gives
// the fallback instead of a limit.
float clampOr(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }
}  // namespace

// The system pointer, voice ids and registration keep their defaults. Sharing the ids would let
// one source stop the other's sounds.
AudioSource::AudioSource(const AudioSource& o)
    : Cloneable(o),
      clip_(o.clip_),
      volume_(o.volume_),
      pitch_(o.pitch_),
      loop_(o.loop_),
      mute_(o.mute_),
      playOnAwake_(o.playOnAwake_),
      spatial_(o.spatial_),
      minDistance_(o.minDistance_),
      maxDistance_(o.maxDistance_) {}

AudioSource::~AudioSource() {
    if (system_) {
        system_->mixer().stop(main_);
        for (const OneShot& s : oneShots_) system_->mixer().stop(s.id);
        // The system holds a raw pointer and would call refresh() on a destroyed source.
        if (registered_) system_->removeSource(this);
    }
}

AudioSystem* AudioSource::findSystem() {
    if (system_) return system_;
    if (!Engine::exists()) return nullptr;
    // A failed lookup is not remembered, so a system added later is found by the next start; only
    // the warning is limited to once.
    system_ = Engine::current().system<AudioSystem>();
    if (!system_ && !missingLogged_) {
        missingLogged_ = true;
        logWarning(strCat("AudioSource on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": no AudioSystem in the engine; nothing will sound"));
    }
    return system_;
}

VoiceSettings AudioSource::settingsFor(float scale, bool loop) const {
    VoiceSettings s;
    // Mute is volume 0 rather than a stop, so the voice keeps moving and unmuting picks it up
    // further on. Otherwise volume 0.5, scale 0.8 and spatial gain 0.5 give 0.2.
    s.volume = mute_ ? 0.0f : volume_ * scale * spatialGain_;
    s.pitch = pitch_;
    s.loop = loop;
    s.pan = spatialPan_;
    return s;
}

void AudioSource::computeSpatial() {
    // Reset first, so each early return below leaves a flat sound: full level, centred.
    spatialGain_ = 1.0f;
    spatialPan_ = 0.0f;
    if (!spatial_ || !system_ || !gameObject()) return;
    const Transform* ear = system_->listenerTransform();
    if (!ear) return;
    const glm::vec3 d = transform().position() - ear->position();
    const float dist = glm::length(d);
    if (dist <= minDistance_) {
        spatialGain_ = 1.0f;
    } else if (dist >= maxDistance_) {
        spatialGain_ = 0.0f;
    } else {
        // With distances 5 and 80, a source 42.5 m away gets 1 - 37.5 / 75 = 0.5. setDistances()
        // keeps the divisor above zero.
        spatialGain_ = 1.0f - (dist - minDistance_) / (maxDistance_ - minDistance_);
    }
    // The dot product with the unit direction is 1 for a source exactly to the right, which pans
    // to 0.8, not fully to one side. At almost no distance there is no direction to divide out, so
    // the pan stays centred.
    if (dist > 1e-4f) spatialPan_ = 0.8f * glm::dot(d / dist, ear->right());
}

void AudioSource::pushSettings() {
    if (!system_) return;
    AudioMixer& m = system_->mixer();
    if (main_) m.set(main_, settingsFor(1.0f, loop_));
    // One-shots keep the scale they started with and do not follow loop_.
    for (const OneShot& s : oneShots_) m.set(s.id, settingsFor(s.scale, false));
}

void AudioSource::play() {
    AudioSystem* sys = findSystem();
    if (!sys) return;
    if (!clip_) {
        logWarning(strCat("AudioSource on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": play() with no clip"));
        return;
    }
    if (!isActiveAndEnabled()) {
        logWarning(strCat("AudioSource on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": cannot play while disabled or inactive"));
        return;
    }
    // Must come before main_ is overwritten, or the old voice would play on with no id left to
    // stop it.
    sys->mixer().stop(main_);
    computeSpatial();
    main_ = sys->mixer().play(clip_, settingsFor(1.0f, loop_));
    if (!registered_) {
        sys->addSource(this);
        registered_ = true;
    }
}

void AudioSource::playOneShot(const AudioClipPtr& clip, float volumeScale) {
    AudioSystem* sys = findSystem();
    if (!sys) return;
    if (!clip) {
        logWarning(strCat("AudioSource on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": playOneShot() with no clip"));
        return;
    }
    if (!isActiveAndEnabled()) {
        logWarning(strCat("AudioSource on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": cannot play while disabled or inactive"));
        return;
    }
    const float scale = clampOr(volumeScale, 0.0f, 4.0f, 1.0f);
    computeSpatial();
    const AudioMixer::VoiceId id = sys->mixer().play(clip, settingsFor(scale, false));
    // Id 0 means that the mixer started nothing, so there is nothing to track.
    if (id) oneShots_.push_back({id, scale});
    if (!registered_) {
        sys->addSource(this);
        registered_ = true;
    }
}

void AudioSource::stop() {
    if (!system_) return;
    system_->mixer().stop(main_);
    main_ = 0;
    for (const OneShot& s : oneShots_) system_->mixer().stop(s.id);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    if (!system_) return false;
    const AudioMixer& m = system_->mixer();
    if (m.isPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return m.isPlaying(s.id); });
}

float AudioSource::time() const {
    if (!system_ || !system_->mixer().isPlaying(main_)) return 0.0f;
    return static_cast<float>(system_->mixer().position(main_));
}

void AudioSource::setVolume(float v) {
    volume_ = clampOr(v, 0.0f, 1.0f, volume_);
    pushSettings();
}

void AudioSource::setPitch(float p) {
    if (!std::isfinite(p) || p < 0.05f || p > 8.0f)
        logWarning(strCat("AudioSource: pitch ", p, " outside 0.05 to 8; clamped"));
    // 10 is stored as 8, while NaN keeps the current pitch.
    pitch_ = clampOr(p, 0.05f, 8.0f, pitch_);
    pushSettings();
}

void AudioSource::setLoop(bool on) {
    loop_ = on;
    pushSettings();
}

void AudioSource::setMute(bool on) {
    mute_ = on;
    pushSettings();
}

void AudioSource::setDistances(float minMetres, float maxMetres) {
    // Equal distances are refused too, since computeSpatial() divides by their difference.
    if (!std::isfinite(minMetres) || !std::isfinite(maxMetres) || minMetres < 0.0f || maxMetres <= minMetres) {
        logWarning(strCat("AudioSource: distances ", minMetres, " to ", maxMetres, " invalid; kept ", minDistance_,
                          " to ", maxDistance_));
        return;
    }
    minDistance_ = minMetres;
    maxDistance_ = maxMetres;
}

bool AudioSource::refresh() {
    if (!system_) return false;
    const AudioMixer& m = system_->mixer();
    if (main_ && !m.isPlaying(main_)) main_ = 0;
    std::erase_if(oneShots_, [&](const OneShot& s) { return !m.isPlaying(s.id); });
    if (!main_ && oneShots_.empty()) {
        // Returning false makes the system drop this source. Calling removeSource() here would
        // change the list while endFrame() is walking it.
        registered_ = false;
        return false;
    }
    if (spatial_) {
        computeSpatial();
        pushSettings();
    }
    return true;
}

void AudioSource::onEnabled() {
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisabled() {
    stop();
    if (registered_ && system_) system_->removeSource(this);
    registered_ = false;
}

}  // namespace engine
