#pragma once
// Animator: an animation state machine component.
//
// An AnimatorController (shared data, built once and given to many animators) lists states, each
// a clip with a speed, and transitions between them. Each update the animator:
//   1. takes the first transition whose conditions all hold: those from any state first, then
//      those from the current state, each group in the order added; a transition with an exit
//      time also waits until the current state's normalised time reaches it (one from a state
//      with neither conditions nor exit time never fires). The triggers named
//      by the transition taken are consumed (reset). At most one transition per update.
//   2. cross-fades to the new state over the transition's duration (the state starts at time 0);
//   3. advances its clips by the scaled frame time × speed × state speed, moves its object by the
//      clips' root speed when applyRootMotion is on, and poses the bones (see ClipPlayer.h).
// A trigger stays set until a transition consumes it or resetTrigger clears it.
// Parameters need no declaring: a float or bool never set reads 0 / false.
//
// Activation: when the component becomes active it enters the default state (the first state
// added unless set) with its triggers cleared, unless keepStateOnDisable is on and it had run
// before; float and bool parameters keep their values. A disabled animator freezes its pose.
// Without an AnimationSystem it logs once; triggers and parameters still work but nothing moves.
//
//   auto ctl = std::make_shared<engine::AnimatorController>();
//   ctl->addState("Walk", engine::standardClip(engine::Rig::Person, "walk"))
//       .addState("Die", engine::standardClip(engine::Rig::Person, "die"))
//       .addTriggerTransition("", "Die", "DieAnim", 0.1f)   // from any state
//       .addTriggerTransition("Die", "Walk", "CurrentAnimationtrig");
//   person->addComponent<engine::Animator>()->setController(ctl);
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"

namespace engine {

class AnimationSystem;

struct AnimatorCondition {
    enum class Kind { Trigger, Greater, Less, IfTrue, IfFalse };
    Kind kind = Kind::Trigger;
    std::string parameter;
    float threshold = 0.0f;  // Greater / Less: strict comparison of the float parameter

    static AnimatorCondition trigger(std::string name) { return {Kind::Trigger, std::move(name), 0.0f}; }
    static AnimatorCondition greater(std::string name, float v) {
        return {Kind::Greater, std::move(name), v};
    }
    static AnimatorCondition less(std::string name, float v) { return {Kind::Less, std::move(name), v}; }
    static AnimatorCondition isTrue(std::string name) { return {Kind::IfTrue, std::move(name), 0.0f}; }
    static AnimatorCondition isFalse(std::string name) { return {Kind::IfFalse, std::move(name), 0.0f}; }
};

struct AnimatorTransition {
    std::string from;  // state name; empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold; none: only the exit time counts
    float duration = 0.25f;                     // cross-fade seconds
    float exitTime = -1.0f;            // < 0: none; else the source's normalised time must be >= this
    bool canTransitionToSelf = false;  // any-state transitions into the current state
};

struct AnimatorState {
    std::string name;
    ClipPtr clip;  // may be null: a state with no motion (vehicles)
    float speed = 1.0f;
};

class AnimatorController {
  public:
    // The first state added is the default one. Adding a name again replaces that state.
    AnimatorController& addState(std::string name, ClipPtr clip, float speed = 1.0f);
    AnimatorController& setDefaultState(std::string name);
    AnimatorController& addTransition(AnimatorTransition t);
    // A transition taken when `trigger` is set (from "" = any state).
    AnimatorController& addTriggerTransition(std::string from, std::string to, std::string trigger,
                                             float duration = 0.25f);

    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const AnimatorState* state(std::string_view name) const;
    const std::string& defaultState() const { return defaultState_; }

  private:
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::string defaultState_;
};

class Animator : public Cloneable<Animator, Component> {
  public:
    Animator() = default;
    // Copies controller, parameters, settings and state; binds its own bones by name.
    Animator(const Animator& o);
    Animator& operator=(const Animator&) = delete;
    ~Animator() override;

    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // ---- parameters ------------------------------------------------------------------------
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // ---- state -----------------------------------------------------------------------------
    // The current state (the target while a transition fades).
    bool isInState(std::string_view name) const { return !name.empty() && state_ == name; }
    const std::string& currentState() const { return state_; }
    bool isInTransition() const { return player_.isFading(); }
    float normalizedTime() const { return player_.normalizedTime(); }
    // Goes to a state directly (no transition needed): at once, or fading over `seconds`. False,
    // with a log line, for an unknown state.
    bool play(std::string_view stateName, float seconds = 0.0f);

    // ---- settings --------------------------------------------------------------------------
    // Playback speed multiplier (default 1; negative is treated as 0).
    float speed() const { return speed_; }
    void setSpeed(float s);
    // When on, the clips' root speed moves the object along its +z (metres = rig units × rigScale).
    bool applyRootMotion() const { return applyRootMotion_; }
    void setApplyRootMotion(bool on) { applyRootMotion_ = on; }
    float rigScale() const { return rigScale_; }
    void setRigScale(float metres);
    bool keepStateOnDisable() const { return keepStateOnDisable_; }
    void setKeepStateOnDisable(bool on) { keepStateOnDisable_ = on; }
    void rebind() { player_.rebind(); }

    // Called by the AnimationSystem: transitions, advance by dt seconds of game time, root motion,
    // pose.
    // Advances the state machine and the clips; writes the pose only when `pose` is true (the
    // system skips it for far-away characters on most frames). Root motion always moves.
    void step(float dt, bool pose = true);

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    struct Param {
        std::string name;
        float value = 0.0f;  // floats; bools as 0/1; triggers as 0/1
        bool trigger = false;
    };
    Param* param(std::string_view name);
    const Param* param(std::string_view name) const;
    Param& paramForWrite(std::string_view name);
    bool conditionsHold(const AnimatorTransition& t) const;
    void enter(const AnimatorState& s, float fade);
    void enterDefault();
    void attach();

    // What every frame's step reads comes first, next to the component's own fields.
    float speed_ = 1.0f;
    float rigScale_ = 1.0f;
    bool applyRootMotion_ = false;
    bool keepStateOnDisable_ = false;
    bool hasRun_ = false;
    bool missingLogged_ = false;
    // No transition can be taken until the state or a parameter changes (see step()); the
    // controller's transition count when that was found.
    bool settled_ = false;
    size_t settledCount_ = 0;
    std::shared_ptr<const AnimatorController> controller_;
    ClipPlayer player_;
    std::vector<Param> params_;
    std::string state_;
    AnimationSystem* system_ = nullptr;
};

}  // namespace engine
