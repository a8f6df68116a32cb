/*
 * Creates, advances and drops tweens. The factory methods put a shared state in one list and
 * return a handle to it; update() walks that list, lets advance() move time on, write the property
 * and run the update callbacks, then fires the complete callback of a tween that ran out. Stopping
 * a tween only sets its done flag; compact() erases done entries, but not while update() is still
 * walking the list.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenState.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace detail {

glm::vec3 TweenState::read() const {
    const Transform& t = target->transform();
    switch (kind) {
        case kTweenPosition: return t.position();
        case kTweenLocalPosition: return t.localPosition();
        case kTweenScale: return t.localScale();
        default: return from;
    }
}

void TweenState::write(const glm::vec3& v) const {
    Transform& t = target->transform();
    switch (kind) {
        case kTweenPosition: t.setPosition(v); break;
        case kTweenLocalPosition: t.setLocalPosition(v); break;
        case kTweenScale: t.setLocalScale(v); break;
        default: break;
    }
}

}  // namespace detail

namespace {

// World and local position count as one property because both move the same transform.
bool sameProperty(int a, int b) {
    auto isPos = [](int k) { return k == detail::kTweenPosition || k == detail::kTweenLocalPosition; };
    return a == b || (isPos(a) && isPos(b));
}

// Where a transform tween leaves its property once it has run out.
glm::vec3 restingValue(const detail::TweenState& s) {
    if (s.loop != LoopType::PingPong) return s.to;
    // A ping-pong ends at its start. Before the delay is over that start may not have been read
    // yet, and the object's present value stands in for it.
    return (s.begun || s.fromSet) ? s.from : s.read();
}

}  // namespace

TweenSystem::~TweenSystem() = default;

TweenSystem::StatePtr TweenSystem::make(int kind, GameObject* obj, float duration) {
    auto s = std::make_shared<detail::TweenState>();
    s->kind = kind;
    s->target = Ref<GameObject>(obj);
    s->key = obj;
    s->owned = obj != nullptr;
    s->duration = duration;
    s->createdFrame = Engine::current().frameCount();
    tweens_.push_back(s);
    return s;
}

TweenHandle TweenSystem::value(GameObject* owner, float from, float to, float duration,
                               std::function<void(float)> onUpdate) {
    StatePtr s = make(detail::kTweenValue, owner, duration);
    s->from = glm::vec3(from, 0.0f, 0.0f);
    s->to = glm::vec3(to, 0.0f, 0.0f);
    s->fromSet = true;
    s->onUpdate1 = std::move(onUpdate);
    return TweenHandle(s);
}

TweenHandle TweenSystem::value(GameObject* owner, const glm::vec3& from, const glm::vec3& to,
                               float duration, std::function<void(const glm::vec3&)> onUpdate) {
    StatePtr s = make(detail::kTweenValue3, owner, duration);
    s->from = from;
    s->to = to;
    s->fromSet = true;
    s->onUpdate3 = std::move(onUpdate);
    return TweenHandle(s);
}

TweenHandle TweenSystem::transformTo(int kind, GameObject* obj, const glm::vec3& to, float duration) {
    if (!DS_CHECK(obj != nullptr, "tween of a null object")) return {};
    StatePtr s = make(kind, obj, duration);
    // from stays unset here, so advance() reads it from the object when the delay runs out.
    s->to = to;
    return TweenHandle(s);
}

TweenHandle TweenSystem::transformFrom(int kind, GameObject* obj, const glm::vec3& from, float duration) {
    if (!DS_CHECK(obj != nullptr, "tween of a null object")) return {};
    // The value to come back to: the current one, or where a tween of the same property that is
    // still under way would have left it (that tween is replaced).
    detail::TweenState probe;
    probe.kind = kind;
    probe.target = Ref<GameObject>(obj);
    // This has to be read before write(from) below changes the property.
    glm::vec3 rest = probe.read();
    const Transform* parent = obj->transform().parent();
    for (const StatePtr& t : tweens_) {
        if (t->done || t->key != obj || !t->isTransform() || !sameProperty(t->kind, kind)) continue;
        glm::vec3 end = restingValue(*t);
        // The old end is in the old tween's space: with an unrotated, unscaled parent at (4, 0,
        // 0), a world end of (10, 0, 0) becomes a local (6, 0, 0). Without a parent the two spaces
        // are the same.
        if (t->kind == detail::kTweenPosition && kind == detail::kTweenLocalPosition && parent)
            end = parent->inverseTransformPoint(end);
        else if (t->kind == detail::kTweenLocalPosition && kind == detail::kTweenPosition && parent)
            end = parent->transformPoint(end);
        rest = end;
        // Marked rather than erased, since this loop, and perhaps update() as well, is still
        // walking the list.
        t->done = true;
    }
    StatePtr s = make(kind, obj, duration);
    s->to = rest;
    s->from = from;
    s->fromSet = true;
    s->write(from);
    return TweenHandle(s);
}

TweenHandle TweenSystem::move(GameObject* obj, const glm::vec3& to, float duration) {
    return transformTo(detail::kTweenPosition, obj, to, duration);
}
TweenHandle TweenSystem::moveFrom(GameObject* obj, const glm::vec3& from, float duration) {
    return transformFrom(detail::kTweenPosition, obj, from, duration);
}
TweenHandle TweenSystem::moveLocal(GameObject* obj, const glm::vec3& to, float duration) {
    return transformTo(detail::kTweenLocalPosition, obj, to, duration);
}
TweenHandle TweenSystem::moveLocalFrom(GameObject* obj, const glm::vec3& from, float duration) {
    return transformFrom(detail::kTweenLocalPosition, obj, from, duration);
}
TweenHandle TweenSystem::scale(GameObject* obj, const glm::vec3& to, float duration) {
    return transformTo(detail::kTweenScale, obj, to, duration);
}
TweenHandle TweenSystem::scaleFrom(GameObject* obj, const glm::vec3& from, float duration) {
    return transformFrom(detail::kTweenScale, obj, from, duration);
}

void TweenSystem::stop(const GameObject* obj) {
    // Tweens without an owner have a null key and would otherwise all match.
    if (!obj) return;
    for (const StatePtr& t : tweens_)
        if (t->key == obj) t->done = true;
    // update() walks the list by index, so erasing from inside a callback would shift entries
    // under it; it compacts by itself at the end.
    if (!updating_) compact();
}

void TweenSystem::stopAll() {
    for (const StatePtr& t : tweens_) t->done = true;
    if (!updating_) compact();
}

bool TweenSystem::isTweening(const GameObject* obj) const {
    if (!obj) return false;
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [obj](const StatePtr& t) { return !t->done && t->key == obj; });
}

std::size_t TweenSystem::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const StatePtr& t) { return !t->done; }));
}

void TweenSystem::objectDestroyed(GameObject& obj) { stop(&obj); }

void TweenSystem::compact() {
    std::erase_if(tweens_, [](const StatePtr& t) { return t->done; });
}

// Advances one tween; true when it ran out on this step.
bool TweenSystem::advance(detail::TweenState& s, float scaledDt, float unscaledDt) {
    float step = s.ignoreTimeScale ? unscaledDt : scaledDt;
    if (!s.begun) {
        s.delay -= step;
        if (s.delay > 0.0f) return false;
        // With 0.02 s of delay left and a step of 0.05 s, 0.03 s go into the first leg, so the
        // start isn't put off to a frame boundary.
        step = -s.delay;  // the part of the step after the delay ran out
        s.delay = 0.0f;
        s.begun = true;
        if (!s.fromSet) s.from = s.read();
    }

    const bool pingPong = s.loop == LoopType::PingPong;
    bool finished = false;
    float frac = 1.0f;  // fraction of the way from `from` to `to`
    // This also keeps the divisions below away from zero. frac stays 1, so even a ping-pong ends
    // at its end value here.
    if (s.duration <= 0.0f) {
        finished = true;
    } else {
        s.legElapsed += step;
        if (s.legElapsed >= s.duration) {
            // A long step may cross several legs: at 1.3 s with a duration of 0.5 s, two legs are
            // counted and 0.3 s carry over.
            const double legs = std::floor(s.legElapsed / s.duration);
            s.legsDone += static_cast<long long>(legs);
            s.legElapsed -= legs * s.duration;
        }
        const long long legsPerCycle = pingPong ? 2 : 1;
        // Two ping-pong round trips finish after 4 legs; a cycles value of -1 never passes this
        // test.
        if (s.cycles > 0 && s.legsDone >= s.cycles * legsPerCycle) {
            finished = true;
            frac = pingPong ? 0.0f : 1.0f;
        } else {
            const float e = evaluateEase(s.ease, static_cast<float>(s.legElapsed / s.duration));
            // Odd legs run backwards, with the ease counted from the leg's own start: an eased
            // 0.25 is then 0.75 of the way.
            frac = (pingPong && s.legsDone % 2 == 1) ? 1.0f - e : e;
        }
    }

    // The final value is taken as stored, not interpolated, so it carries no rounding error.
    const glm::vec3 v = finished ? (frac == 0.0f ? s.from : s.to) : s.from + (s.to - s.from) * frac;
    if (s.isTransform()) s.write(v);
    if (s.onUpdate1) s.onUpdate1(s.kind == detail::kTweenValue ? v.x : frac);
    // The first callback may have cancelled the tween.
    if (s.onUpdate3 && !s.done) s.onUpdate3(v);
    return finished;
}

void TweenSystem::update(float dt) {
    Engine& e = Engine::current();
    const long long frame = e.frameCount();
    const float unscaled = e.unscaledDeltaTime();
    updating_ = true;
    // Tweens added by callbacks land past `n` and, made this frame, would wait anyway.
    for (std::size_t i = 0, n = tweens_.size(); i < n; ++i) {
        StatePtr s = tweens_[i];  // keeps the state alive through its callbacks
        if (s->done || s->createdFrame == frame) continue;
        // An object asked to be destroyed gets no more calls, and neither do its tweens.
        if (s->owned && (!s->target.alive() || s->target->destroyRequested())) {
            s->done = true;
            continue;
        }
        // A callback may have stopped the tween on its last step, and then it must not complete.
        if (advance(*s, dt, unscaled) && !s->done) {
            // Set before the callback, so that code in it already sees the tween as inactive and a
            // new ...From tween doesn't try to replace it.
            s->done = true;
            if (auto fn = std::move(s->onComplete)) fn();
        }
    }
    updating_ = false;
    compact();
}

}  // namespace engine
