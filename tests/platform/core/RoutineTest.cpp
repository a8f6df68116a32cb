/*
 * Checks coroutines that a behaviour runs across frames: what they wait for, when they resume and
 * that their memory goes when they end. Waiter's routines append to steps around each kind of
 * wait, and a FrameGuard inside them keeps gLiveFrames equal to the number of routine frames still
 * in memory. The tests start a routine, step the engine or end it early, then compare the steps or
 * the count.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 16.0f;

// A stand-in for a download that completes when the test says so.
struct FakeDownload {
    bool done = false;
    std::string text;
};

// Counts live routine frames, so a test can see that a stopped routine was freed.
struct FrameGuard {
    int* live;
    explicit FrameGuard(int* l) : live(l) { ++*live; }
    ~FrameGuard() { --*live; }
};

// Routine frames alive right now (they outlive a destroyed behaviour if the engine leaks them).
int gLiveFrames = 0;

class Waiter : public Cloneable<Waiter, Behaviour> {
public:
    std::vector<std::string> steps;

    // Writes the game time at which it resumes, so the test can compare the moment and not just
    // the fact.
    Routine gameTimeWait(float s) {
        FrameGuard g(&gLiveFrames);
        steps.push_back("begin");
        co_await waitSeconds(s);
        steps.push_back("after " + std::to_string(Engine::current().time()));
    }
    Routine realTimeWait(float s) {
        FrameGuard g(&gLiveFrames);
        co_await waitSecondsRealtime(s);
        steps.push_back("real");
    }
    // The routine keeps a reference to d across its waits, so the download has to outlive it.
    Routine fetch(FakeDownload& d) {
        FrameGuard g(&gLiveFrames);
        // The condition is asked again as frames pass; the steps after it show both the resume and
        // one further wait of a single frame.
        co_await waitUntil([&d] { return d.done; });
        steps.push_back("got " + d.text);
        co_await nextFrame();
        steps.push_back("next");
    }
};

// The members are public because the stop functions in the last test are plain lambdas that reach
// them through a RoutineTest reference.
class RoutineTest : public ::testing::Test {
public:
    void SetUp() override {
        gLiveFrames = 0;
        obj = GameObject::create("Obj");
        w = obj->addComponent<Waiter>();
        e.frame(kDt);
    }
    void run(float s) { e.runFor(s, kDt); }
    Engine e;
    GameObject* obj = nullptr;
    Waiter* w = nullptr;
};

TEST_F(RoutineTest, WaitSecondsRunsOnGameTimeAndFreezesAtTimeScaleZero) {
    const double t0 = e.time();
    w->startRoutine(w->gameTimeWait(1.0f));
    EXPECT_EQ(w->steps, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
    run(0.5f);
    e.setTimeScale(0.0f);
    run(5.0f);
    EXPECT_EQ(w->steps.size(), 1u);
    e.setTimeScale(1.0f);
    // 0.5 s before the freeze and 0.4375 s after it: one frame short of the wait.
    run(0.5f - kDt);
    EXPECT_EQ(w->steps.size(), 1u);
    run(kDt);
    ASSERT_EQ(w->steps.size(), 2u);
    EXPECT_EQ(w->steps[1], "after " + std::to_string(t0 + 1.0));
    EXPECT_EQ(gLiveFrames, 0) << "a finished routine is freed";
}

TEST_F(RoutineTest, WaitSecondsRealtimeIgnoresTheTimeScale) {
    e.setTimeScale(0.0f);
    w->startRoutine(w->realTimeWait(0.5f));
    // Seven of the eight frames. Time scale is 0 throughout, so game time cannot be what ends this
    // wait.
    run(0.5f - kDt);
    EXPECT_TRUE(w->steps.empty());
    run(kDt);
    EXPECT_EQ(w->steps, std::vector<std::string>{"real"});
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFrameTheDownloadCompletes) {
    FakeDownload d;
    w->startRoutine(w->fetch(d));
    run(2.0f);
    EXPECT_TRUE(w->steps.empty());
    // The text is set before the flag, as the routine reads it once it sees done.
    d.text = "<config/>";
    d.done = true;
    e.frame(kDt);
    EXPECT_EQ(w->steps, std::vector<std::string>{"got <config/>"});
    e.frame(kDt);
    EXPECT_EQ(w->steps, (std::vector<std::string>{"got <config/>", "next"}));
}

TEST_F(RoutineTest, StoppedByDeactivationDestructionOrByHand) {
    struct Case {
        const char* name;
        std::function<void(RoutineTest&, int id)> stop;
    };
    const Case cases[] = {
        {"deactivated", [](RoutineTest& t, int) { t.obj->setActive(false); }},
        {"destroyed", [](RoutineTest& t, int) { GameObject::destroy(t.obj); }},
        {"behaviour removed", [](RoutineTest& t, int) { GameObject::destroy(t.w); }},
        {"stopRoutine", [](RoutineTest& t, int id) { t.w->stopRoutine(id); }},
        {"stopAllRoutines", [](RoutineTest& t, int) { t.w->stopAllRoutines(); }},
    };
    // Tells whether the current waiter still exists; w itself would dangle after the cases that
    // destroy it.
    Ref<Waiter> ref(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!ref.alive()) {  // the last case destroyed it: a fresh one
            obj = GameObject::create("Obj");
            w = obj->addComponent<Waiter>();
            ref = Ref<Waiter>(w);
            e.frame(kDt);
        }
        FakeDownload d;
        const int id = w->startRoutine(w->fetch(d));
        // A started routine has a nonzero id, which stopRoutine() needs.
        ASSERT_NE(id, 0);
        e.frame(kDt);
        c.stop(*this, id);
        // Lets a destruction asked for by the case take effect before the download is completed.
        e.frame(kDt);
        d.done = true;  // would resume it, if it were still there
        // Needed by the next case as well, which uses the same object after the deactivation.
        if (ref.alive()) obj->setActive(true);  // coming back does not restart it
        run(0.5f);
        if (ref.alive()) {
            EXPECT_TRUE(w->steps.empty());
        }
        // d goes out of scope here, so a routine that was still waiting would be left with a dead
        // reference.
        EXPECT_EQ(gLiveFrames, 0) << "the routine's frame is freed";
    }
}

}  // namespace
