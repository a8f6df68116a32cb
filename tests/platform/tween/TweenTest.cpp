/*
 * Drives tweens through a real Engine, frame by frame, and checks the values that reach transforms
 * and callbacks. A Tween call registers an animation with the current engine's TweenSystem, which
 * is created on first use, and returns a handle for setters, queries and cancelling. Frames then
 * carry the tween through its delay, easing and loops until it completes, is stopped or replaced,
 * or loses its object. Most expectations are exact sums over a fixed frame length, so changing
 * that length or the default ease shifts the expected numbers.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 16.0f;  // exact in binary, so frame sums land on whole seconds

void near3(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TweenTest : public ::testing::Test {
protected:
    // Advances in frames of kDt, so 0.25 s is 4 frames and 0.5 s is 8. Durations passed here
    // should stay multiples of 1/16 s to land exactly on the checked moments.
    void run(float seconds) { e.runFor(seconds, kDt); }
    Engine e;
};

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndShapeTheMiddle) {
    struct Case {
        Ease ease;
        float mid;  // value at t = 0.5
    };
    // The middles follow from the usual curve formulas at t = 0.5: OutExpo is 1 - 2^-5 = 0.96875,
    // OutQuad is 1 - 0.5² = 0.75 and OutSine is sin(45°) = 0.70711. OutBack lies above 1 because
    // it overshoots before it settles.
    const Case cases[] = {
        {Ease::Linear, 0.5f},     {Ease::OutExpo, 0.96875f},          {Ease::OutQuad, 0.75f},
        {Ease::OutSine, 0.70711f}, {Ease::OutBack, 1.0876975f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_FLOAT_EQ(evaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(evaluateEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.mid, 1e-4f);
    }
    // The spring lands exactly, after overshooting the end at least once.
    EXPECT_FLOAT_EQ(evaluateEase(Ease::Spring, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(evaluateEase(Ease::Spring, 1.0f), 1.0f);
    // The curve is sampled at 101 points, as the test fixes how high the spring must swing but not
    // when it does so.
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, evaluateEase(Ease::Spring, i / 100.0f));
    EXPECT_GT(peak, 1.1f);
}

TEST_F(TweenTest, FirstCallInstallsTheSystem) {
    ASSERT_EQ(e.system<TweenSystem>(), nullptr);
    GameObject* o = GameObject::create("O");
    Tween::moveLocal(o, {1, 0, 0}, 1.0f);
    ASSERT_NE(e.system<TweenSystem>(), nullptr);
    EXPECT_EQ(&Tween::system(), e.system<TweenSystem>()) << "later calls reuse it";
    EXPECT_TRUE(Tween::isTweening(o));
}

TEST_F(TweenTest, MoveToWaitsForItsDelayThenReadsTheStartAndLands) {
    GameObject* o = GameObject::create("O");
    int completed = 0;
    // The setters chain on the returned handle and still count after the call, because the tween
    // does not advance before the next frame.
    Tween::moveLocal(o, {10, 0, 0}, 1.0f)
        .setEase(Ease::Linear)
        .setDelay(0.5f)
        .setOnComplete([&] { ++completed; });
    run(0.25f);
    o->transform().setLocalPosition({2, 0, 0});  // moved during the delay: the tween starts here
    run(0.25f);
    near3(o->transform().localPosition(), {2, 0, 0});
    // Half of the duration covers half of the remaining 8 units: 2 + 0.5 × 8 = 6. A start read
    // when the tween was made would give 5 here.
    run(0.5f);
    near3(o->transform().localPosition(), {6, 0, 0});
    EXPECT_EQ(completed, 0);
    run(0.5f);
    near3(o->transform().localPosition(), {10, 0, 0});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::isTweening(o));
    // Another second past the end shows that completion fires once and is not repeated.
    run(1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutExpo) {
    GameObject* o = GameObject::create("O");
    Tween::scale(o, {3, 3, 3}, 1.0f);
    // No ease is set, so half time gives 1 + 2 × 0.96875 = 2.9375, where a linear tween would give
    // 2.
    run(0.5f);
    EXPECT_NEAR(o->transform().localScale().x, 1.0f + 2.0f * 0.96875f, 1e-4f);
}

// The page entry animation: an element waits at its offset through its delay and comes back to
// where it was authored.
TEST_F(TweenTest, FromHelpersHoldTheStartThroughTheDelayAndReturnToTheAuthoredValue) {
    GameObject* parent = GameObject::create("Page");
    // The parent's offset makes local and world positions differ, so a helper that mixed the two
    // spaces would miss the expected points.
    parent->transform().setPosition({100, 0, 0});
    GameObject* o = GameObject::create("Button", &parent->transform());
    o->transform().setLocalPosition({0, 40, 0});
    o->transform().setLocalScale({1, 2, 1});

    // A From helper takes the object's present value as the destination and puts the object at the
    // given start at once. The next two checks therefore see the start before any frame has run.
    Tween::moveLocalFrom(o, glm::vec3(0, 40, 0) + glm::vec3(0, 500, 0), 0.5f).setDelay(0.25f);
    Tween::scaleFrom(o, glm::vec3(0.0f), 0.5f).setDelay(0.25f);
    near3(o->transform().localPosition(), {0, 540, 0});
    near3(o->transform().localScale(), {0, 0, 0});
    run(0.25f);
    near3(o->transform().localPosition(), {0, 540, 0});
    near3(o->transform().localScale(), {0, 0, 0});
    run(0.5f);
    near3(o->transform().localPosition(), {0, 40, 0});
    near3(o->transform().localScale(), {1, 2, 1});

    // World-space form, and setFrom on a "to" tween.
    Tween::moveFrom(o, {0, 0, 0}, 0.5f);
    near3(o->transform().position(), {0, 0, 0});
    run(0.5f);
    near3(o->transform().position(), {100, 40, 0});
    // setFrom also applies its start immediately, although a full second of delay is still ahead.
    Tween::moveLocal(o, {0, 40, 0}, 0.5f).setFrom(glm::vec3(-500, 40, 0)).setDelay(1.0f);
    near3(o->transform().localPosition(), {-500, 40, 0});
}

TEST_F(TweenTest, PageShownAgainMidAnimationStillComesToRestWhereAuthored) {
    GameObject* o = GameObject::create("Title");
    o->transform().setLocalPosition({0, 40, 0});
    int firstCompleted = 0;
    // The start offset is built from wherever the object is now, so the second call begins from a
    // displaced position. The destination must still be the authored 40, not the height the object
    // happened to have when the page was shown again.
    auto show = [&] {
        return Tween::moveLocalFrom(o, o->transform().localPosition() + glm::vec3(0, 500, 0), 0.5f);
    };
    show().setOnComplete([&] { ++firstCompleted; });
    run(0.25f);
    // With the default ease, half time leaves 500 × 0.03125 = 15.625 units to go, so y is about
    // 55.6 here.
    ASSERT_GT(o->transform().localPosition().y, 41.0f) << "still on its way";
    show();
    run(1.0f);
    near3(o->transform().localPosition(), {0, 40, 0});
    EXPECT_EQ(firstCompleted, 0) << "the replaced tween ends silently";
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensUnlessTheyIgnoreIt) {
    GameObject* o = GameObject::create("O");
    // -1 lies outside the 0..1 range of the tweens, so it would show that a callback never ran.
    float scaled = -1, unscaled = -1;
    bool unscaledDone = false;
    Tween::value(o, 0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).setEase(Ease::Linear);
    Tween::value(o, 0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; })
        .setEase(Ease::Linear)
        .setIgnoreTimeScale(true)
        .setOnComplete([&] { unscaledDone = true; });
    run(0.25f);
    // Both tweens stand at 0.25 when time stops. The 2 s that follow are more than the 0.75 s the
    // unscaled one still needs, while the scaled one has to stay put and then go on from 0.25 to
    // 0.75.
    e.setTimeScale(0.0f);
    run(2.0f);
    EXPECT_NEAR(scaled, 0.25f, 1e-5f);
    EXPECT_NEAR(unscaled, 1.0f, 1e-5f);
    EXPECT_TRUE(unscaledDone);
    e.setTimeScale(1.0f);
    run(0.5f);
    EXPECT_NEAR(scaled, 0.75f, 1e-5f);
}

TEST(TweenLoopTest, LoopsAndPingPongs) {
    struct Sample {
        float at;  // seconds since the start
        float value;
    };
    struct Case {
        const char* name;
        LoopType loop;
        int count;
        std::vector<Sample> samples;
        std::optional<float> completesAt;  // none: never
        float finalValue;
    };
    // A ping-pong count covers the way there and back, so one round of a 1 s tween takes 2 s and
    // ends at the start value 0. At 5.25 s two full rounds (4 s) are over and 1.25 s of the third
    // has passed, which is 0.25 into the way back: 1 - 0.25 = 0.75.
    const Case cases[] = {
        {"once", LoopType::None, 1, {{0.5f, 0.5f}}, 1.0f, 1.0f},
        {"loop twice", LoopType::Loop, 2, {{0.5f, 0.5f}, {1.25f, 0.25f}}, 2.0f, 1.0f},
        {"ping-pong once", LoopType::PingPong, 1, {{0.5f, 0.5f}, {1.25f, 0.75f}}, 2.0f, 0.0f},
        {"ping-pong twice", LoopType::PingPong, 2, {{2.25f, 0.25f}, {3.5f, 0.5f}}, 4.0f, 0.0f},
        {"ping-pong forever", LoopType::PingPong, -1, {{5.25f, 0.75f}, {40.25f, 0.25f}}, std::nullopt, 0.0f},
        {"loop forever", LoopType::Loop, -1, {{7.75f, 0.75f}}, std::nullopt, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine per case starts the clock at zero, so doneAt can be compared with
        // completesAt directly, and leaves no tween of an earlier case in activeCount.
        Engine e;
        auto run = [&](float seconds) { e.runFor(seconds, kDt); };
        float value = -1.0f;
        std::optional<double> doneAt;
        // A null object is allowed for a value tween: it belongs to nothing and runs until it ends
        // by itself.
        Tween::value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; })
            .setEase(Ease::Linear)
            .setLoopType(c.loop, c.count)
            .setOnComplete([&] { doneAt = e.time(); });
        float t = 0.0f;
        for (const Sample& s : c.samples) {
            // Sample times count from the start, so the run covers just the gap since the previous
            // sample.
            run(s.at - t);
            t = s.at;
            EXPECT_NEAR(value, s.value, 1e-4f) << "at " << s.at;
        }
        // Running on to 45 s passes the last sample at 40.25 s and the latest expected end at 4 s,
        // so a finite tween has had time to finish and an endless one to end wrongly.
        run(45.0f - t);
        if (c.completesAt) {
            ASSERT_TRUE(doneAt.has_value());
            EXPECT_NEAR(*doneAt, *c.completesAt, 1e-4);
            EXPECT_FLOAT_EQ(value, c.finalValue);
        } else {
            EXPECT_FALSE(doneAt.has_value());
            EXPECT_EQ(Tween::system().activeCount(), 1u);
        }
    }
}

TEST_F(TweenTest, ZeroDurationJumpsOnTheFirstUpdate) {
    float alpha = 0.0f;
    bool done = false;
    Tween::value(nullptr, 0.0f, 1.0f, 0.0f, [&](float a) { alpha = a; })
        .setLoop(-1)
        .setOnComplete([&] { done = true; });
    e.frame(kDt);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    EXPECT_TRUE(done) << "even a forever loop of nothing ends";
}

TEST_F(TweenTest, DestroyedObjectStopsItsTweensSilently) {
    GameObject* o = GameObject::create("Crate");
    GameObject* other = GameObject::create("Other");
    int completes = 0, updates = 0;
    Tween::moveLocal(o, {5, 0, 0}, 1.0f).setOnComplete([&] { ++completes; });
    // A value tween writes to no transform, yet the object passed as its owner still ends it when
    // destroyed.
    Tween::value(o, 0.0f, 1.0f, 1.0f, [&](float) { ++updates; }).setOnComplete([&] { ++completes; });
    TweenHandle kept = Tween::scale(other, {2, 2, 2}, 1.0f);
    run(0.25f);
    const int updatesBefore = updates;
    GameObject::destroy(o);
    run(2.0f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_FALSE(kept.active()) << "finished normally";
    near3(other->transform().localScale(), {2, 2, 2});
    EXPECT_EQ(Tween::system().activeCount(), 0u);
}

TEST_F(TweenTest, StopEndsOnlyThatObjectsTweensWithoutCallbacks) {
    GameObject* a = GameObject::create("A");
    GameObject* b = GameObject::create("B");
    int completes = 0;
    Tween::moveLocal(a, {5, 0, 0}, 1.0f).setOnComplete([&] { ++completes; });
    // This one is still in its delay when stop is called at 0.25 s, so the unchanged scale checked
    // below shows that stop also removes waiting tweens.
    Tween::scale(a, {2, 2, 2}, 1.0f).setDelay(0.5f).setOnComplete([&] { ++completes; });
    TweenHandle hb = Tween::moveLocal(b, {5, 0, 0}, 1.0f);
    run(0.25f);
    // Stopping leaves the object where it was at that moment. It neither jumps to the end nor goes
    // back to the start.
    const glm::vec3 where = a->transform().localPosition();
    ASSERT_TRUE(Tween::isTweening(a));
    Tween::stop(a);
    EXPECT_FALSE(Tween::isTweening(a));
    EXPECT_TRUE(Tween::isTweening(b));
    run(2.0f);
    near3(a->transform().localPosition(), where);
    near3(a->transform().localScale(), {1, 1, 1});
    EXPECT_EQ(completes, 0);
    near3(b->transform().localPosition(), {5, 0, 0});

    TweenHandle h = Tween::moveLocal(b, {0, 0, 0}, 1.0f);
    h.cancel();
    EXPECT_FALSE(h.active());
    h.setDelay(1.0f).setEase(Ease::Linear);  // a dead handle takes setters quietly
    EXPECT_FALSE(Tween::isTweening(b));
}

// A behaviour that starts tweens from its update, as pages and effects do.
class Starter : public Cloneable<Starter, Behaviour> {
public:
    // Stays at -1, a value the tween cannot produce, until the tween's callback has run.
    float seen = -1.0f;
    bool start = false;

protected:
    void onUpdate() override {
        if (!start) return;
        // Cleared before the tween is made, so one request starts one tween and not another on
        // each later update.
        start = false;
        Tween::value(gameObject(), 0.0f, 1.0f, 1.0f, [this](float v) { seen = v; }).setEase(Ease::Linear);
    }
};

TEST_F(TweenTest, TweenMadeDuringAFrameFirstAdvancesOnTheNextFrame) {
    GameObject* o = GameObject::create("O");
    auto* s = o->addComponent<Starter>();
    e.frame(kDt);
    s->start = true;
    e.frame(kDt);
    EXPECT_FLOAT_EQ(s->seen, -1.0f);
    e.frame(kDt);
    // One frame of a linear 1 s tween from 0 to 1 gives exactly kDt, so the frame in which it was
    // made has not been counted.
    EXPECT_FLOAT_EQ(s->seen, kDt);
}

TEST_F(TweenTest, CallbacksSeeValuesAndCanChainOrCancel) {
    GameObject* o = GameObject::create("O");
    std::vector<glm::vec3> path;
    std::vector<float> progress;
    TweenHandle second;
    // The two setOnUpdate overloads do not replace each other: one receives the position, the
    // other the progress, and both are called per frame.
    Tween::moveLocal(o, {4, 0, 0}, 0.5f)
        .setEase(Ease::Linear)
        .setOnUpdate([&](const glm::vec3& p) { path.push_back(p); })
        .setOnUpdate([&](float f) { progress.push_back(f); })
        .setOnComplete([&] { second = Tween::moveLocal(o, {4, 4, 0}, 0.5f).setEase(Ease::Linear); });
    run(0.5f);
    // 0.5 s is 8 frames. Index 3 is the fourth of them, so progress is 4/8 and x is 2 of 4.
    ASSERT_EQ(path.size(), 8u);
    near3(path[3], {2, 0, 0});
    EXPECT_NEAR(progress[3], 0.5f, 1e-5f);
    near3(path.back(), o->transform().localPosition());
    EXPECT_TRUE(second.active());
    run(0.5f + kDt);  // the chained tween starts on the frame after it was made
    near3(o->transform().localPosition(), {4, 4, 0});

    int calls = 0;
    // The callback captures this handle by reference and reads it when a frame runs. By then the
    // assignment below has filled it in, which is why it is declared separately.
    TweenHandle self;
    self = Tween::value(o, 0.0f, 1.0f, 1.0f, [&](float) {
        ++calls;
        self.cancel();
    });
    // Adding 100 makes a completion after the cancel stand out: the count would no longer be 1.
    self.setOnComplete([&] { calls += 100; });
    run(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, WorldMoveUnderATransformedParentLandsOnTheWorldPoint) {
    GameObject* parent = GameObject::create("P");
    parent->transform().setPosition({10, 0, 0});
    // Offset, rotation and scale together mean that the world target has to be converted into the
    // parent's space. Writing it straight to the local position would land elsewhere.
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* o = GameObject::create("C", &parent->transform());
    Tween::move(o, {3, 4, 5}, 0.5f);
    run(0.5f);
    near3(o->transform().position(), {3, 4, 5});
}

// The floating score text: moves in 1 s after 0.01 s along ease-out sine, at 60 frames a second.
TEST_F(TweenTest, FloatingTextReachesItsDestinationWithinOnePointZeroOneSeconds) {
    GameObject* text = GameObject::create("+150");
    text->transform().setLocalPosition({0.3f, 0.4f, 1.0f});
    Tween::moveLocal(text, {0.615f, 0.9175f, 1.0f}, 1.0f).setDelay(0.01f).setEase(Ease::OutSine);
    // Sixty frames make 1.0 s, just short of the 1.01 s of delay and duration. The next frame
    // reaches about 1.017 s and finishes the tween.
    for (int i = 0; i < 60; ++i) e.frame(1.0f / 60.0f);
    EXPECT_TRUE(Tween::isTweening(text));
    e.frame(1.0f / 60.0f);
    EXPECT_FALSE(Tween::isTweening(text));
    near3(text->transform().localPosition(), {0.615f, 0.9175f, 1.0f}, 1e-6f);
}

}  // namespace

namespace {
// Stands in for physics: its step delivers a contact whose handler starts the first tween.
class ContactSystem : public engine::System {
public:
    engine::GameObject* hit = nullptr;
    void fixedStep(float) override {
        // The exchange clears hit as it is read, so further fixed steps do not start the tween
        // again.
        if (hit) engine::Tween::scale(std::exchange(hit, nullptr), {2, 2, 2}, 0.25f);
    }
};

class IdleSystem : public engine::System {};

TEST_F(TweenTest, FirstTweenStartedInsideAnotherSystemsStep) {
    auto& physics = e.addSystem<ContactSystem>();
    e.addSystem<IdleSystem>();  // a system after it, so the loop goes on past the growth
    physics.hit = GameObject::create("Hydrant");
    // The step sets hit to null, so the object is remembered here for the final check.
    GameObject* target = physics.hit;
    // This frame has to be long enough for at least one fixed step, since it is the step that
    // creates the tween system.
    e.frame(0.02f);
    ASSERT_NE(e.system<TweenSystem>(), nullptr);
    run(0.5f);
    near3(target->transform().localScale(), {2, 2, 2});
}
}  // namespace
