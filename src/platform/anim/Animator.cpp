/*
 * Builds controllers out of named states and transitions, and runs them on objects by choosing a
 * state and handing its clip to a ClipPlayer. Parameter writes clear settled_, which makes the
 * next step search the transitions again; a search that finds nothing and meets no exit time sets
 * it. Within a step the order is fixed: pick a transition, consume its triggers, enter the target,
 * advance the clips, move the object, write the bones. Stepping starts once onEnabled has
 * registered the animator with the AnimationSystem, and ends when onDisabled or the destructor
 * takes it off the list.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

// ---- controller ----------------------------------------------------------------------------------

AnimatorController& AnimatorController::addState(std::string name, ClipPtr clip, float speed) {
    // The empty name is reserved: a transition's empty source means any state, and an empty state_
    // means that none has been entered.
    if (name.empty()) {
        logWarning("AnimatorController: a state needs a name; ignored");
        return *this;
    }
    // Copied here because name is moved from further down.
    if (defaultState_.empty()) defaultState_ = name;
    for (AnimatorState& s : states_)
        if (s.name == name) {
            // Replaced in place, so transitions, which refer to states by name, stay valid and the
            // default does not change.
            s.clip = std::move(clip);
            s.speed = speed;
            return *this;
        }
    states_.push_back({std::move(name), std::move(clip), speed});
    return *this;
}

AnimatorController& AnimatorController::setDefaultState(std::string name) {
    if (!state(name)) {
        logWarning(strCat("AnimatorController: no state \"", name, "\" to make the default"));
        return *this;
    }
    defaultState_ = std::move(name);
    return *this;
}

AnimatorController& AnimatorController::addTransition(AnimatorTransition t) {
    // An empty source is accepted as "any state". An empty target is refused, since no state can
    // have that name.
    if (!state(t.to) || (!t.from.empty() && !state(t.from))) {
        logWarning(strCat("AnimatorController: transition \"", t.from, "\" -> \"", t.to,
                          "\" names a state that does not exist (add states first); ignored"));
        return *this;
    }
    transitions_.push_back(std::move(t));
    return *this;
}

AnimatorController& AnimatorController::addTriggerTransition(std::string from, std::string to,
                                                             std::string trigger, float duration) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions.push_back(AnimatorCondition::trigger(std::move(trigger)));
    t.duration = duration;
    return addTransition(std::move(t));
}

// The result points into states_, so a later addState can invalidate it.
const AnimatorState* AnimatorController::state(std::string_view name) const {
    for (const AnimatorState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// ---- animator ------------------------------------------------------------------------------------

Animator::Animator(const Animator& o)
    : Cloneable(o),
      speed_(o.speed_),
      rigScale_(o.rigScale_),
      applyRootMotion_(o.applyRootMotion_),
      keepStateOnDisable_(o.keepStateOnDisable_),
      hasRun_(o.hasRun_),
      controller_(o.controller_),
      player_(o.player_),
      params_(o.params_),
      state_(o.state_) {}

// Covers destruction while still registered; after onDisabled the pointer is already null.
Animator::~Animator() {
    if (system_) system_->remove(this);
}

// Parameters survive the change, but the old state name and playing clip are dropped first, so
// nothing of the old controller remains if the new one is null or has no states.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    settled_ = false;
    state_.clear();
    player_.stop();
    if (isActiveAndEnabled()) enterDefault();
}

Animator::Param* Animator::param(std::string_view name) {
    for (Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

const Animator::Param* Animator::param(std::string_view name) const {
    for (const Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

// Each write unsettles the animator, even one that stores the same value. The reference lasts only
// until another new parameter grows the vector.
Animator::Param& Animator::paramForWrite(std::string_view name) {
    settled_ = false;
    if (Param* p = param(name)) return *p;
    params_.push_back({std::string(name), 0.0f, false});
    return params_.back();
}

void Animator::setTrigger(std::string_view name) {
    Param& p = paramForWrite(name);
    // The last setter decides the kind: setFloat or setBool on this name would turn it back into a
    // plain value.
    p.trigger = true;
    p.value = 1.0f;
}

void Animator::resetTrigger(std::string_view name) {
    // Only triggers are cleared, so a float or bool of the same name keeps its value.
    if (Param* p = param(name); p && p->trigger) {
        p->value = 0.0f;
        settled_ = false;
    }
}

bool Animator::isTriggerSet(std::string_view name) const {
    const Param* p = param(name);
    return p && p->trigger && p->value != 0.0f;
}

void Animator::setFloat(std::string_view name, float value) {
    // A NaN would fail both Greater and Less, so the previous value is kept instead.
    if (!std::isfinite(value)) {
        logWarning(strCat("Animator: float parameter \"", name, "\" given a non-finite value; ignored"));
        return;
    }
    Param& p = paramForWrite(name);
    p.trigger = false;
    p.value = value;
}

float Animator::getFloat(std::string_view name) const {
    const Param* p = param(name);
    // Floats and bools share this storage, so a bool set to true reads as 1 here, while a trigger
    // reads as 0.
    return p && !p->trigger ? p->value : 0.0f;
}

void Animator::setBool(std::string_view name, bool value) {
    Param& p = paramForWrite(name);
    p.trigger = false;
    p.value = value ? 1.0f : 0.0f;
}

bool Animator::getBool(std::string_view name) const {
    const Param* p = param(name);
    return p && !p->trigger && p->value != 0.0f;
}

void Animator::setSpeed(float s) {
    // Non-finite input falls back to normal speed, while -2 becomes 0 and halts the clips.
    speed_ = std::isfinite(s) ? std::max(0.0f, s) : 1.0f;
}

void Animator::setRigScale(float metres) {
    if (!std::isfinite(metres) || metres <= 0.0f) {
        logWarning(strCat("Animator: rig scale must be positive, got ", metres, "; kept ", rigScale_));
        return;
    }
    rigScale_ = metres;
}

bool Animator::play(std::string_view stateName, float seconds) {
    const AnimatorState* s = controller_ ? controller_->state(stateName) : nullptr;
    if (!s) {
        logWarning(strCat("Animator on \"", gameObject() ? gameObject()->name() : std::string(),
                          "\": no state \"", stateName, "\""));
        return false;
    }
    enter(*s, seconds);
    return true;
}

void Animator::enter(const AnimatorState& s, float fade) {
    state_ = s.name;
    settled_ = false;
    // A state entered again starts over, even when it is the one playing (transition to self).
    const WrapMode wrap = s.clip ? s.clip->wrapMode : WrapMode::Loop;
    // Fading needs a different state to fade from. Walk to Die over 0.1 s cross-fades, while Die
    // to Die takes the other branch, where the stop makes it begin again.
    if (fade > 0.0f && player_.isPlaying() && player_.current() != s.name) {
        player_.crossFade(s.name, s.clip, s.speed, wrap, fade, true);
    } else {
        player_.stop();
        player_.play(s.name, s.clip, s.speed, wrap);
    }
}

void Animator::enterDefault() {
    if (!controller_) return;
    const AnimatorState* s = controller_->state(controller_->defaultState());
    if (s) enter(*s, 0.0f);
}

// Returns at the first condition that fails. An empty list passes, leaving the exit time as the
// sole test.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        switch (c.kind) {
            case AnimatorCondition::Kind::Trigger:
                if (!isTriggerSet(c.parameter)) return false;
                break;
            case AnimatorCondition::Kind::Greater:
                if (!(getFloat(c.parameter) > c.threshold)) return false;
                break;
            case AnimatorCondition::Kind::Less:
                if (!(getFloat(c.parameter) < c.threshold)) return false;
                break;
            case AnimatorCondition::Kind::IfTrue:
                if (!getBool(c.parameter)) return false;
                break;
            case AnimatorCondition::Kind::IfFalse:
                if (getBool(c.parameter)) return false;
                break;
        }
    }
    // With an exit time of 0.9, a normalised time of 0.85 still refuses and 0.9 passes.
    if (t.exitTime >= 0.0f && player_.normalizedTime() < t.exitTime) return false;
    return true;
}

void Animator::step(float dt, bool pose) {
    // The choice of a transition depends on the state, the parameters and, for transitions with
    // an exit time, the clip's time. When a look found none and no candidate had an exit time, the
    // answer stays "none" until the state or a parameter changes (which unsettles it), so the
    // transitions are not looked at again until then.
    if (controller_ && dt > 0.0f && !(settled_ && settledCount_ == controller_->transitions().size())) {
        const AnimatorTransition* taken = nullptr;
        bool timed = false;
        // Pass 0 looks at any-state transitions only and pass 1 at those leaving state_, so an
        // any-state match wins even if it was added later.
        for (int pass = 0; pass < 2 && !taken; ++pass) {
            for (const AnimatorTransition& t : controller_->transitions()) {
                const bool anyState = t.from.empty();
                if (pass == 0 ? !anyState : (anyState || t.from != state_)) continue;
                // Without this test, an any-state transition on a bool that stays true would
                // restart its own target on each update.
                if (anyState && t.to == state_ && !t.canTransitionToSelf) continue;
                if (!anyState && t.conditions.empty() && t.exitTime < 0.0f)
                    continue;  // would fire every frame
                // Noted before the conditions are tested: a transition waiting for its exit time
                // can become ready merely because the clip moves on, so this search must not
                // settle.
                timed = timed || t.exitTime >= 0.0f;
                if (!conditionsHold(t)) continue;
                taken = &t;
                break;
            }
        }
        settled_ = !taken && !timed;
        // The controller is shared and may gain transitions later; a differing count forces a new
        // search.
        settledCount_ = controller_->transitions().size();
        if (taken) {
            // Only the triggers of the transition taken are consumed; others stay set and can fire
            // on a later step.
            for (const AnimatorCondition& c : taken->conditions)
                if (c.kind == AnimatorCondition::Kind::Trigger) resetTrigger(c.parameter);
            if (const AnimatorState* s = controller_->state(taken->to)) enter(*s, taken->duration);
        }
    }
    // Settled transitions read no clip time and root motion off reads no distance: an unposed
    // frame's advance waits until the player is next asked.
    const bool settled = !controller_ || (settled_ && settledCount_ == controller_->transitions().size());
    if (!pose && !applyRootMotion_ && settled) {
        player_.defer(dt, speed_);
        return;
    }
    // Advancing comes before apply, so the bones show this frame's time. The result is the root
    // distance in rig units.
    const float root = player_.advance(dt, speed_);
    GameObject* o = gameObject();
    if (!o) return;
    if (applyRootMotion_ && root != 0.0f) {
        Transform& t = o->transform();
        // With rigScale 2, a root distance of 0.03 moves the object 0.06 m along its forward axis.
        t.setPosition(t.position() + t.forward() * (root * rigScale_));
    }
    if (pose) player_.apply(*o, rigScale_);
}

void Animator::attach() {
    if (system_ || !gameObject() || !Engine::exists()) return;
    system_ = Engine::current().system<AnimationSystem>();
    if (system_) {
        system_->add(this);
    } else if (!missingLogged_) {
        // Remembered so that repeated enabling does not fill the log.
        missingLogged_ = true;
        logWarning(strCat("Animator on \"", gameObject()->name(),
                          "\": no AnimationSystem in the engine; nothing will move"));
    }
}

void Animator::onEnabled() {
    attach();
    // The first activation takes this path whatever keepStateOnDisable says, since there is no
    // state to keep yet.
    if (!hasRun_ || !keepStateOnDisable_) {
        for (Param& p : params_)
            if (p.trigger) p.value = 0.0f;
        settled_ = false;
        player_.stop();
        state_.clear();
        enterDefault();
    }
    // The copy constructor carries this flag over, so a clone that keeps its state resumes from
    // the copied one.
    hasRun_ = true;
}

void Animator::onDisabled() {
    if (system_) system_->remove(this);
    // Cleared so that attach registers again at the next enable; it returns early while this is
    // set.
    system_ = nullptr;
}

}  // namespace engine
