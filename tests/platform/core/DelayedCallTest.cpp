/*
 * Checks calls scheduled by method name on a behaviour, and timed destruction, against game time.
 * Caller registers its methods by name and records when they ran; the fixture starts one on an
 * object, and the tests schedule calls, step frames and compare the recorded hits. Time is
 * advanced in exact sixteenths, so a call due at 2 s can be checked one frame before and on the
 * very frame. Calls belong to their behaviour: they wait while it is inactive or disabled and
 * disappear when it is destroyed.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 16.0f;  // exact in binary: frame sums land on whole seconds

// Records when each named method ran, in game seconds and frame numbers.
class Caller : public Cloneable<Caller, Behaviour> {
public:
    struct Hit {
        std::string name;
        double time;
        long long frame;
    };
    Caller() {
        // The names are string literals, so capturing the bare pointer is fine. The lambda works
        // on the behaviour passed in rather than on a captured this, so it does not tie the method
        // table to one instance.
        for (const char* n : {"Ping", "Pong", "LevelUpPopup"})
            method(n, [n](Behaviour& b) { static_cast<Caller&>(b).hit(n); });
        method("Chain", &Caller::chain);
        method("CountDown", &Caller::countDown);
    }
    // A countdown that stops itself from inside its own repeating call.
    void countDown() {
        hit("CountDown");
        // With left at 3, the third call brings it to 0 and cancels the repetition while that very
        // call is still running. left is not reset afterwards.
        if (--left == 0) cancelInvoke("CountDown");
    }
    int left = 3;
    // Reads the current engine, so the recorded time is the time of the frame in which the call
    // runs, not the time it was due.
    void hit(const char* n) {
        const Engine& e = Engine::current();
        hits.push_back({n, e.time(), e.frameCount()});
    }
    // Schedules itself again with no delay: must not spin inside one pass.
    void chain() {
        hit("Chain");
        // The limit counts hits of any name, so hits has to be empty before the chain starts.
        if (hits.size() < 3) invoke("Chain", 0.0f);
    }
    int count(const std::string& n) const {
        int c = 0;
        for (const Hit& h : hits) c += h.name == n;
        return c;
    }

    std::vector<Hit> hits;
    bool invokeOnUpdate = false;
    long long invokedInFrame = -1;

protected:
    void onUpdate() override {
        // Acts once for each time the flag is set, and schedules from inside the update pass,
        // noting the frame for the later comparison.
        if (!invokeOnUpdate) return;
        invokeOnUpdate = false;
        invokedInFrame = Engine::current().frameCount();
        invoke("Ping", 0.0f);
    }
};

class DelayedCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        obj = GameObject::create("Obj");
        c = obj->addComponent<Caller>();
        // One frame is run so that the tests begin with a behaviour that is already started.
        e.frame(kDt);  // started
    }
    // Seconds here are real time: at time scale 0 the frames still run while game time stands
    // still.
    void run(float s) { e.runFor(s, kDt); }
    Engine e;
    GameObject* obj = nullptr;
    Caller* c = nullptr;
};

TEST_F(DelayedCallTest, RunsOnGameTimeAndFreezesAtTimeScaleZero) {
    const double t0 = e.time();
    c->invoke("LevelUpPopup", 2.0f);
    run(1.0f);
    e.setTimeScale(0.0f);
    run(10.0f);
    EXPECT_EQ(c->count("LevelUpPopup"), 0) << "paused: game time stands still";
    EXPECT_TRUE(c->isInvoking("LevelUpPopup"));
    e.setTimeScale(1.0f);
    // 1 s before the pause plus 0.9375 s after it makes 1.9375 s of game time, one frame short of
    // the 2 s.
    run(1.0f - kDt);
    EXPECT_EQ(c->count("LevelUpPopup"), 0);
    run(kDt);
    ASSERT_EQ(c->count("LevelUpPopup"), 1);
    EXPECT_NEAR(c->hits[0].time - t0, 2.0, 1e-9);
    EXPECT_FALSE(c->isInvoking("LevelUpPopup"));

    // Slow motion stretches the wait in real time.
    e.setTimeScale(0.5f);
    c->invoke("Ping", 1.0f);
    // At half speed 1.5 s of real time is 0.75 s of game time; the next 0.5 s brings it to the
    // full 1 s.
    run(1.5f);
    EXPECT_EQ(c->count("Ping"), 0);
    run(0.5f);
    EXPECT_EQ(c->count("Ping"), 1);
}

TEST_F(DelayedCallTest, CancelByNameCancelsOnlyThatName) {
    c->invoke("Ping", 0.5f);
    c->invoke("Ping", 0.75f);
    c->invoke("Pong", 0.5f);
    c->invokeRepeating("LevelUpPopup", 0.25f, 0.25f);
    c->cancelInvoke("Ping");
    EXPECT_FALSE(c->isInvoking("Ping"));
    EXPECT_TRUE(c->isInvoking("Pong"));
    run(1.0f);
    EXPECT_EQ(c->count("Ping"), 0) << "both pending Ping calls go";
    EXPECT_EQ(c->count("Pong"), 1);
    // Repeats at 0.25, 0.5, 0.75 and 1.0 s.
    EXPECT_EQ(c->count("LevelUpPopup"), 4);
    // Without a name it drops what this behaviour still has pending.
    c->cancelInvoke();
    EXPECT_FALSE(c->isInvoking());
    run(1.0f);
    EXPECT_EQ(c->count("LevelUpPopup"), 4);
    EXPECT_EQ(e.pendingCallCount(), 0u);
}

TEST_F(DelayedCallTest, RepeatingCallsKeepTheirRhythm) {
    struct Case {
        float delay, repeat, runFor;
        int expected;
    };
    // Periods count from the time a call was due, not from when it ran. In the second case the
    // first call is due at 0 but runs at 0.0625; the later ones still come at 0.5, 1.0, 1.5 and
    // 2.0, which makes 5. Counting from the run would put the last one at 2.0625 and give 4.
    const Case cases[] = {
        {0.5f, 0.25f, 1.0f, 3},     // 0.5, 0.75, 1.0
        {0.0f, 0.5f, 2.0f, 5},      // next frame, then every 0.5 s
        {1.0f, 1.0f, 0.9375f, 0},   // not yet
        {0.0f, 0.0f, 0.5f, 8},      // a zero period: once a frame, never twice in one
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.delay << "/" << k.repeat);
        c->hits.clear();
        c->invokeRepeating("Ping", k.delay, k.repeat);
        run(k.runFor);
        EXPECT_EQ(c->count("Ping"), k.expected);
        // Frame numbers must rise strictly, which rules out two runs in one frame.
        for (size_t i = 1; i < c->hits.size(); ++i) EXPECT_GT(c->hits[i].frame, c->hits[i - 1].frame);
        // The behaviour is shared by the cases, so a repetition left running would add hits to the
        // next one.
        c->cancelInvoke("Ping");
    }
}

TEST_F(DelayedCallTest, ARepeatingCallCanCancelItselfFromInside) {
    c->invokeRepeating("CountDown", 0.0f, 0.25f);
    // Due long after the countdown has cancelled itself, to show that the queue goes on working.
    c->invoke("Pong", 2.0f);
    run(2.0f);
    EXPECT_EQ(c->count("CountDown"), 3);
    EXPECT_FALSE(c->isInvoking("CountDown"));
    EXPECT_EQ(c->count("Pong"), 1) << "other calls are untouched";
}

TEST_F(DelayedCallTest, CallsDieWithTheirBehaviour) {
    c->invoke("Ping", 0.5f);
    c->invokeRepeating("Pong", 0.0f, 0.1f);
    GameObject* other = GameObject::create("Other");
    auto* survivor = other->addComponent<Caller>();
    survivor->invoke("Ping", 0.5f);
    // c dangles once the object is gone, so the test asks the Ref instead.
    Ref<Caller> ref(c);
    GameObject::destroy(obj);
    run(1.0f);
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(e.pendingCallCount(), 0u);
    EXPECT_EQ(survivor->count("Ping"), 1);

    // Removing only the component drops its calls as well.
    survivor->invoke("Ping", 0.5f);
    // This destroys the component alone; the object it sat on is left in place.
    GameObject::destroy(survivor);
    run(1.0f);
    EXPECT_EQ(e.pendingCallCount(), 0u);
}

TEST_F(DelayedCallTest, ACallMadeDuringAFrameRunsNoEarlierThanTheNextFrame) {
    c->invokeOnUpdate = true;
    e.frame(kDt);
    EXPECT_EQ(c->count("Ping"), 0) << "due at once, but made during this frame";
    e.frame(kDt);
    ASSERT_EQ(c->count("Ping"), 1);
    EXPECT_EQ(c->hits[0].frame, c->invokedInFrame + 1);

    // A call that schedules itself again from inside the queue runs once per frame.
    c->hits.clear();
    c->invoke("Chain", 0.0f);
    // Four frames for three expected runs: the extra one shows that the chain has ended.
    e.frame(kDt);
    e.frame(kDt);
    e.frame(kDt);
    e.frame(kDt);
    ASSERT_EQ(c->count("Chain"), 3);
    EXPECT_EQ(c->hits[1].frame, c->hits[0].frame + 1);
    EXPECT_EQ(c->hits[2].frame, c->hits[1].frame + 1);
}

TEST_F(DelayedCallTest, ADueCallOfAnInactiveObjectWaitsUntilItIsActiveAgain) {
    c->invoke("Ping", 0.25f);
    run(0.125f);
    obj->setActive(false);
    // The call comes due at 0.25 s in the middle of this stretch. It is neither run nor dropped,
    // and it runs once, not several times, after the object returns.
    run(1.0f);
    EXPECT_EQ(c->count("Ping"), 0);
    EXPECT_TRUE(c->isInvoking("Ping"));
    obj->setActive(true);
    e.frame(kDt);
    EXPECT_EQ(c->count("Ping"), 1);

    // A disabled behaviour waits the same way.
    c->invoke("Pong", 0.0f);
    c->setEnabled(false);
    run(0.5f);
    EXPECT_EQ(c->count("Pong"), 0);
    c->setEnabled(true);
    e.frame(kDt);
    EXPECT_EQ(c->count("Pong"), 1);
}

TEST_F(DelayedCallTest, UnknownMethodIsLoggedAndNotScheduled) {
    // The log level is global, so it is turned down just around the expected message and then put
    // back.
    setLogLevel(LogLevel::Silent);
    c->invoke("NoSuchMethod", 0.0f);
    setLogLevel(LogLevel::Info);
    EXPECT_EQ(e.pendingCallCount(), 0u);
}

// Timed destruction of objects and of single components shares one queue on game time: it freezes
// at time scale 0, and a later request for the same target moves its time.
TEST_F(DelayedCallTest, TimedDestructionOfObjectsAndComponentsRunsOnGameTime) {
    GameObject* doomed = GameObject::create("Doomed");
    // A second Caller on the same object, so the counts below are 2 while it lives and 1 after.
    Caller* part = obj->addComponent<Caller>();
    GameObject::destroy(doomed, 1.0f);
    GameObject::destroy(part, 1.0f);
    GameObject::destroy(part, 2.0f);  // replaces the 1 s
    run(0.5f);
    e.setTimeScale(0.0f);
    run(2.0f);
    EXPECT_NE(GameObject::find("Doomed"), nullptr) << "frozen with game time";
    e.setTimeScale(1.0f);
    run(0.5f);
    EXPECT_EQ(GameObject::find("Doomed"), nullptr);
    EXPECT_EQ(obj->getComponents<Caller>().size(), 2u) << "its time was moved to 2 s";
    run(1.0f);
    // 0.5 s before the freeze and 1.5 s after it make 2 s of game time, the moved date.
    EXPECT_EQ(obj->getComponents<Caller>().size(), 1u);
    // part is used here only as an address; the component behind it no longer exists.
    EXPECT_NE(obj->getComponent<Caller>(), part);
}

}  // namespace
