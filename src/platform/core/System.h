#pragma once
// Engine systems: physics, navigation, animation, audio, tweens, rendering. A system is owned by
// the Engine and hooked into fixed points of the frame (see Engine::frame). The core knows none of
// them by type; game code finds one with Engine::current().system<T>().
namespace engine {

class GameObject;

class System {
public:
    virtual ~System() = default;
    // At the very start of the frame, before any behaviour runs (dt is real frame time): turns
    // the frame's raw input into what behaviours read (on-screen buttons, joysticks).
    virtual void beginFrame(float /*unscaledDt*/) {}
    // After the fixed updates of one physics step: the step itself (dt is the fixed step).
    virtual void fixedStep(float /*fixedDt*/) {}
    // After the behaviours' updates, before delayed calls (dt is scaled frame time).
    virtual void update(float /*dt*/) {}
    // After the late updates and the deferred changes of the frame: drawing, audio mixing.
    virtual void endFrame(float /*unscaledDt*/) {}
    // An object is about to be freed (its components' destroyed hooks have run).
    virtual void objectDestroyed(GameObject&) {}
};

}  // namespace engine
