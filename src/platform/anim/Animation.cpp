/*
 * Keeps named clips with their own speed and wrap mode and hands the chosen one to the ClipPlayer,
 * which holds the playback state. Play and cross-fade look up the entry, register with the
 * AnimationSystem if that is possible yet, then start the clip; the system's calls to step move it
 * on. Disabling ends the registration but leaves the player's state for the next enable.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

// system_ stays null in the copy, which is not registered yet. A copied pointer would make attach
// return early, and the copy would not be added to the system.
Animation::Animation(const Animation& o)
    : Cloneable(o),
      speed_(o.speed_),
      rigScale_(o.rigScale_),
      player_(o.player_),
      clips_(o.clips_),
      defaultClip_(o.defaultClip_) {}

Animation::~Animation() {
    if (system_) system_->remove(this);
}

const Animation::Entry* Animation::entry(std::string_view name) const {
    for (const Entry& e : clips_)
        if (e.name == name) return &e;
    return nullptr;
}

// The pointer goes into the clips_ vector, so it is good only until addClip appends, which may
// reallocate.
Animation::Entry* Animation::entry(std::string_view name) {
    for (Entry& e : clips_)
        if (e.name == name) return &e;
    return nullptr;
}

void Animation::addClip(std::string name, ClipPtr clip) {
    if (!clip) {
        logWarning(strCat("Animation: no clip given for \"", name, "\"; ignored"));
        return;
    }
    // Read before either branch moves clip away and leaves it null.
    const WrapMode wrap = clip->wrapMode;
    if (Entry* e = entry(name)) {
        e->clip = std::move(clip);
        e->wrap = wrap;
        e->speed = 1.0f;
        return;
    }
    clips_.push_back({std::move(name), std::move(clip), 1.0f, wrap});
}

bool Animation::hasClip(std::string_view name) const {
    return entry(name) != nullptr;
}

ClipPtr Animation::clip(std::string_view name) const {
    const Entry* e = entry(name);
    return e ? e->clip : nullptr;
}

void Animation::setClipSpeed(std::string_view name, float speed) {
    Entry* e = entry(name);
    if (!e) {
        logWarning(strCat("Animation: no clip \"", name, "\" to set the speed of"));
        return;
    }
    // NaN and infinity become 1, and a negative speed such as -2 becomes 0, so a clip can stand
    // still but not run backwards.
    e->speed = std::isfinite(speed) ? std::max(0.0f, speed) : 1.0f;
    player_.setLayerSpeed(name, e->speed);
}

void Animation::setWrapMode(std::string_view name, WrapMode mode) {
    Entry* e = entry(name);
    if (!e) {
        logWarning(strCat("Animation: no clip \"", name, "\" to set the wrap mode of"));
        return;
    }
    e->wrap = mode;
}

bool Animation::play(std::string_view name) {
    const Entry* e = entry(name);
    if (!e) {
        logWarning(strCat("Animation on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": no clip \"", name, "\" to play"));
        return false;
    }
    attach();
    player_.play(e->name, e->clip, e->speed, e->wrap);
    return true;
}

bool Animation::crossFade(std::string_view name, float seconds) {
    const Entry* e = entry(name);
    if (!e) {
        logWarning(strCat("Animation on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": no clip \"", name, "\" to fade to"));
        return false;
    }
    attach();
    // A NaN or infinite fade time is passed on as 0; a negative one reaches the player unchanged.
    player_.crossFade(e->name, e->clip, e->speed, e->wrap, std::isfinite(seconds) ? seconds : 0.0f);
    return true;
}

void Animation::stop() {
    player_.stop();
}

void Animation::setSpeed(float s) {
    speed_ = std::isfinite(s) ? std::max(0.0f, s) : 1.0f;
}

void Animation::setRigScale(float metres) {
    if (!std::isfinite(metres) || metres <= 0.0f) {
        logWarning(strCat("Animation: rig scale must be positive, got ", metres, "; kept ", rigScale_));
        return;
    }
    rigScale_ = metres;
}

void Animation::attach() {
    // Apart from the first test, these conditions can change later, so play, crossFade and
    // onEnabled each try again. The first test keeps a component from being added twice.
    if (system_ || !gameObject() || !isActiveAndEnabled() || !Engine::exists()) return;
    system_ = Engine::current().system<AnimationSystem>();
    if (system_) {
        system_->add(this);
    } else if (!missingLogged_) {
        missingLogged_ = true;
        logWarning(strCat("Animation on \"", gameObject()->name(),
                          "\": no AnimationSystem in the engine; nothing will move"));
    }
}

void Animation::onEnabled() {
    attach();
    // A clip started while the component was inactive, or still playing when it was disabled,
    // takes precedence over the default clip.
    if (!player_.isPlaying() && !defaultClip_.empty()) play(defaultClip_);
}

void Animation::onDisabled() {
    if (system_) system_->remove(this);
    // Without this reset the next attach would stop at its first test and the component would stay
    // unregistered.
    system_ = nullptr;
}

void Animation::step(float dt, bool pose) {
    // Nothing reads an unposed frame's advance (this component has no root motion) until the
    // player is next asked.
    if (!pose) {
        player_.defer(dt, speed_);
        return;
    }
    player_.advance(dt, speed_);
    if (GameObject* o = gameObject()) player_.apply(*o, rigScale_);
}

}  // namespace engine
