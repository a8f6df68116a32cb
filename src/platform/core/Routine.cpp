/*
 * Makes the waits that routines park on and tests whether they are over. Each wait function fills
 * a RoutineWait, co_await moves it into the promise, and ready() reads it there against the clock
 * of its kind.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"

namespace engine {

bool Routine::ready(double gameTime, double realTime) const {
    if (!h_ || h_.done()) return false;
    const RoutineWait& w = h_.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::GameTime: return gameTime >= w.until;
        case RoutineWait::Kind::RealTime: return realTime >= w.until;
        // An empty condition counts as met, since calling an empty std::function would throw.
        case RoutineWait::Kind::Condition: return !w.condition || w.condition();
    }
    return true;
}

detail::WaitAwaiter waitSeconds(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::GameTime;
    // The deadline is absolute and fixed at the call: waitSeconds(2) at time 10 is over once game
    // time reaches 12.
    w.until = Engine::current().time() + seconds;
    return {std::move(w)};
}

detail::WaitAwaiter waitSecondsRealtime(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealTime;
    w.until = Engine::current().unscaledTime() + seconds;
    return {std::move(w)};
}

detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Condition;
    w.condition = std::move(condition);
    return {std::move(w)};
}

detail::WaitAwaiter nextFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    return {std::move(w)};
}

}  // namespace engine
