#pragma once
// Tweens: a number, a position or a scale animated over time.
//
//   // Fly an element back to where it was authored, from 500 units above, after 0.3 s:
//   engine::Tween::moveLocalFrom(obj, obj->transform().localPosition() + glm::vec3(0, 500, 0), 0.5f)
//       .setDelay(0.3f);
//   // Grow from nothing with a bounce, then tell someone:
//   engine::Tween::scaleFrom(obj, glm::vec3(0.0f), 0.5f).setEase(engine::Ease::OutBack)
//       .setOnComplete([] { ... });
//   // Fade a text out while the game is paused:
//   engine::Tween::value(obj, 1.0f, 0.0f, 0.5f, [label](float a) { label->setAlpha(a); })
//       .setIgnoreTimeScale(true);
//
// Contracts:
// - Times are seconds of game time (frozen at time scale 0) unless setIgnoreTimeScale(true), which
//   runs the tween on real time.
// - A tween made during a frame first advances on the next frame, like a delayed call. Everything
//   it does (writing the property, the update and complete callbacks) happens in TweenSystem's
//   update, after the behaviours' updates of a frame.
// - "To" tweens read their start value from the object when their delay is over. A tween given
//   an explicit start (setFrom, or the ...From helpers) writes that start at once and holds it
//   through the delay, so a page element waits at its offset instead of flashing in place.
// - The ...From helpers animate back to the object's current value; when the same property of the
//   object is already being tweened, they replace that tween and aim for its end value instead (a
//   page shown again mid-animation still comes to rest where it was authored).
// - A tween belongs to its object (held as a Ref): from the frame in which the object's
//   destruction is asked for, the tween stops silently, with no complete callback. Tweens keep
//   running while their object is inactive (a hidden page still ends up at rest).
// - Loops: setLoop(n) plays the pass from start to end n times; setLoopPingPong(n) plays n round
//   trips (start to end and back, each leg along the ease). n = -1 (or any n < 1) repeats forever;
//   a forever loop never completes. The complete callback runs once, after the last pass, with
//   the property at its final value (the end, or the start for ping-pong).
// - A duration of 0 or less jumps to the end value on the tween's first update (loops included).
// - Static helpers reach the TweenSystem of Engine::current(); if none is installed the first call
//   adds one. They need a running Engine.
#include <glm/glm.hpp>

#include <functional>
#include <memory>

namespace engine {

class GameObject;
class TweenSystem;

// Ease curves: map progress t in [0, 1] to eased progress (0 at 0, 1 at 1; OutBack and Spring
// overshoot in between).
enum class Ease {
    Linear,
    OutExpo,  // the default
    OutQuad,
    OutSine,
    OutBack,
    Spring,
};
float evaluateEase(Ease ease, float t);

enum class LoopType { None, Loop, PingPong };

namespace detail {
struct TweenState;
}

// A light handle to one tween. Setters return the handle for chaining; on a tween that has
// finished or been stopped they do nothing. Copies refer to the same tween.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle& setDelay(float seconds);
    TweenHandle& setEase(Ease ease);
    TweenHandle& setLoopNone();
    TweenHandle& setLoop(int count = -1);
    TweenHandle& setLoopPingPong(int count = -1);
    TweenHandle& setLoopType(LoopType type, int count = -1);
    // Number tweens pass their value; position and scale tweens pass the eased progress.
    TweenHandle& setOnUpdate(std::function<void(float)> fn);
    // Position and scale tweens (and vector value tweens) pass the value written.
    TweenHandle& setOnUpdate(std::function<void(const glm::vec3&)> fn);
    TweenHandle& setOnComplete(std::function<void()> fn);
    TweenHandle& setIgnoreTimeScale(bool on = true);
    // Explicit start values. Position and scale tweens write theirs to the object at once and
    // hold it through the delay; number tweens start from it. The float form is for number
    // tweens, the vector form for the others (a mismatch uses x, or x for every axis).
    TweenHandle& setFrom(float from);
    TweenHandle& setFrom(const glm::vec3& from);

    // Stops the tween where it is, with no complete callback.
    void cancel();
    // The tween is waiting or running (not finished, stopped or dropped with its object).
    bool active() const;
    explicit operator bool() const { return active(); }

private:
    friend class TweenSystem;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::TweenState> live() const;
    std::weak_ptr<detail::TweenState> state_;
};

// Static helpers over the running engine's TweenSystem.
struct Tween {
    // A number from `from` to `to`; `onUpdate` gets the value each frame. `owner` (optional) ties
    // the tween's life to an object: stop(owner) stops it and it dies with the object.
    static TweenHandle value(GameObject* owner, float from, float to, float duration,
                             std::function<void(float)> onUpdate = {});
    static TweenHandle value(GameObject* owner, const glm::vec3& from, const glm::vec3& to,
                             float duration, std::function<void(const glm::vec3&)> onUpdate = {});

    // World position to `to` / from `from` back to the current one.
    static TweenHandle move(GameObject* obj, const glm::vec3& to, float duration);
    static TweenHandle moveFrom(GameObject* obj, const glm::vec3& from, float duration);
    // Local position (in the parent's space).
    static TweenHandle moveLocal(GameObject* obj, const glm::vec3& to, float duration);
    static TweenHandle moveLocalFrom(GameObject* obj, const glm::vec3& from, float duration);
    // Local scale.
    static TweenHandle scale(GameObject* obj, const glm::vec3& to, float duration);
    static TweenHandle scaleFrom(GameObject* obj, const glm::vec3& from, float duration);

    // Stops every tween of the object (as target or owner), with no complete callbacks.
    static void stop(GameObject* obj);
    // True while any tween of the object is waiting or running.
    static bool isTweening(GameObject* obj);

    // The running engine's system, added on first use.
    static TweenSystem& system();
};

}  // namespace engine
