#pragma once
// Routines: C++20 coroutines that wait on game time, real time, a condition or the next frame.
//
//   engine::Routine FetchConfig(Downloader& d) {
//       co_await engine::waitUntil([&] { return d.done(); });
//       co_await engine::waitSeconds(2.0f);
//   }
//   behaviour.startRoutine(FetchConfig(d));
//
// A routine belongs to the behaviour that started it and is destroyed with it; its frame must not
// outlive what it captures by reference. Waits on game time are frozen at time scale 0.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineWait {
    enum class Kind { None, NextFrame, GameTime, RealTime, Condition };
    Kind kind = Kind::None;
    double until = 0.0;  // seconds on the clock of `kind`
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    // True when the wait it is parked on is over, given the two clocks.
    bool ready(double gameTime, double realTime) const;
    void resume() {
        if (h_ && !h_.done()) {
            h_.promise().wait = {};
            h_.resume();
        }
    }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume after `seconds` of game time (scaled; frozen at time scale 0).
detail::WaitAwaiter waitSeconds(float seconds);
// Resume after `seconds` of real time.
detail::WaitAwaiter waitSecondsRealtime(float seconds);
// Resume on the first frame on which the condition holds (checked once per frame).
detail::WaitAwaiter waitUntil(std::function<bool()> condition);
// Resume on the next frame.
detail::WaitAwaiter nextFrame();

}  // namespace engine
