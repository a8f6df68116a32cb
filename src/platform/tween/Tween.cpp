/*
 * Computes the ease curves, edits a tween through its handle and forwards the static helpers to
 * the running engine's TweenSystem. A handle holds only a weak reference to the TweenState that
 * the system owns, so the setters do nothing once the tween is gone or done. They change fields
 * that the system reads when it next advances the tween; setFrom on a position or scale tween also
 * writes to the object at once.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Engine.h"
#include "platform/tween/TweenState.h"
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float evaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear: return t;
        // At t = 0.5 this gives 1 - 2^-5, about 0.969. The formula only reaches about 0.999 at t =
        // 1, so the end is returned as an exact 1.
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            // u runs from -1 to 0, which makes the curve 0 at the start and 1 at the end; at t =
            // 0.5 it is already past the end, at about 1.088.
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::Spring: {
            // A damped oscillation around the end, its amplitude also shrinking linearly so the
            // curve lands exactly on 1 (first overshoot about 21 % at t = 0.25).
            return 1.0f - (1.0f - t) * std::exp(-5.0f * t) * std::cos(4.0f * kPi * t);
        }
    }
    return t;
}

// ---- handle -------------------------------------------------------------------------------------

std::shared_ptr<detail::TweenState> TweenHandle::live() const {
    // A done tween can stay in the system's list until the next compaction, so a successful lock
    // isn't enough and the flag is checked too. The returned pointer keeps the state alive while
    // the caller edits it.
    auto s = state_.lock();
    return s && !s->done ? s : nullptr;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    // Once the delay has run out it can't be set again; a negative delay counts as none.
    if (auto s = live(); s && !s->begun) s->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
    if (auto s = live()) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::setLoopType(LoopType type, int count) {
    if (auto s = live()) {
        s->loop = type;
        // None always means one pass, while setLoop(0) and setLoop(-5) both store -1, which
        // advance() treats as endless.
        s->cycles = type == LoopType::None ? 1 : (count < 1 ? -1 : count);
    }
    return *this;
}
TweenHandle& TweenHandle::setLoopNone() { return setLoopType(LoopType::None, 1); }
TweenHandle& TweenHandle::setLoop(int count) { return setLoopType(LoopType::Loop, count); }
TweenHandle& TweenHandle::setLoopPingPong(int count) { return setLoopType(LoopType::PingPong, count); }

TweenHandle& TweenHandle::setOnUpdate(std::function<void(float)> fn) {
    if (auto s = live()) s->onUpdate1 = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::setOnUpdate(std::function<void(const glm::vec3&)> fn) {
    if (auto s = live()) {
        if (s->kind == detail::kTweenValue) {
            logWarning("tween: a vector update callback on a number tween is never called");
            return *this;
        }
        s->onUpdate3 = std::move(fn);
    }
    return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> fn) {
    if (auto s = live()) s->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::setIgnoreTimeScale(bool on) {
    if (auto s = live()) s->ignoreTimeScale = on;
    return *this;
}

TweenHandle& TweenHandle::setFrom(float from) {
    if (auto s = live()) {
        // The two setFrom forms hand over to each other by kind. Each forwards only the kinds that
        // the other one stores, so the calls can't bounce back and forth.
        if (s->kind != detail::kTweenValue) return setFrom(glm::vec3(from));
        s->from = glm::vec3(from, 0.0f, 0.0f);
        s->fromSet = true;
    }
    return *this;
}

TweenHandle& TweenHandle::setFrom(const glm::vec3& from) {
    if (auto s = live()) {
        if (s->kind == detail::kTweenValue) return setFrom(from.x);
        s->from = from;
        s->fromSet = true;
        // write() goes through the target, which may already be gone while the handle is still
        // live.
        if (s->isTransform() && s->target.alive()) s->write(from);
    }
    return *this;
}

void TweenHandle::cancel() {
    // Only marks the state; the system skips it from then on and erases it when it next compacts
    // its list.
    if (auto s = live()) s->done = true;
}

bool TweenHandle::active() const { return live() != nullptr; }

// ---- static helpers -----------------------------------------------------------------------------

TweenSystem& Tween::system() {
    Engine& e = Engine::current();
    if (auto* s = e.system<TweenSystem>()) return *s;
    return e.addSystem<TweenSystem>();
}

TweenHandle Tween::value(GameObject* owner, float from, float to, float duration,
                         std::function<void(float)> onUpdate) {
    return system().value(owner, from, to, duration, std::move(onUpdate));
}
TweenHandle Tween::value(GameObject* owner, const glm::vec3& from, const glm::vec3& to, float duration,
                         std::function<void(const glm::vec3&)> onUpdate) {
    return system().value(owner, from, to, duration, std::move(onUpdate));
}
TweenHandle Tween::move(GameObject* obj, const glm::vec3& to, float duration) {
    return system().move(obj, to, duration);
}
TweenHandle Tween::moveFrom(GameObject* obj, const glm::vec3& from, float duration) {
    return system().moveFrom(obj, from, duration);
}
TweenHandle Tween::moveLocal(GameObject* obj, const glm::vec3& to, float duration) {
    return system().moveLocal(obj, to, duration);
}
TweenHandle Tween::moveLocalFrom(GameObject* obj, const glm::vec3& from, float duration) {
    return system().moveLocalFrom(obj, from, duration);
}
TweenHandle Tween::scale(GameObject* obj, const glm::vec3& to, float duration) {
    return system().scale(obj, to, duration);
}
TweenHandle Tween::scaleFrom(GameObject* obj, const glm::vec3& from, float duration) {
    return system().scaleFrom(obj, from, duration);
}
void Tween::stop(GameObject* obj) { system().stop(obj); }
bool Tween::isTweening(GameObject* obj) { return system().isTweening(obj); }

}  // namespace engine
