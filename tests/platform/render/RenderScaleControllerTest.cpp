#include <gtest/gtest.h>

#include "platform/render/RenderScaleController.h"

using engine::RenderScaleController;

namespace {

float run(RenderScaleController& c, float seconds, int frames) {
    float s = c.scale();
    for (int i = 0; i < frames; ++i) s = c.update(seconds);
    return s;
}

TEST(RenderScaleController, StepsDownToItsFloorWhileFramesRunLongAndBackUpWhenTheyDoNot) {
    RenderScaleController c;
    EXPECT_FLOAT_EQ(c.scale(), 1.0f);
    // A little late: decided on a whole window, one step.
    EXPECT_FLOAT_EQ(run(c, 1.0f / 50.0f, 19), 1.0f);
    EXPECT_FLOAT_EQ(run(c, 1.0f / 50.0f, 1), 0.95f);
    // Twice the target: after a few frames, straight to the scale with a quarter of the pixels
    // less (here the floor) rather than a step or two a window.
    EXPECT_FLOAT_EQ(run(c, 1.0f / 30.0f, 5), 0.95f);
    EXPECT_NEAR(run(c, 1.0f / 30.0f, 1), 0.7f, 1e-5f);
    EXPECT_NEAR(run(c, 1.0f / 10.0f, 200), 0.7f, 1e-5f);  // never below the floor
    // Comfortably fast again: back up one step per hold, to full resolution and no further.
    EXPECT_NEAR(run(c, 1.0f / 120.0f, 119), 0.7f, 1e-5f);
    EXPECT_NEAR(run(c, 1.0f / 120.0f, 1), 0.75f, 1e-5f);
    EXPECT_NEAR(run(c, 1.0f / 120.0f, 2000), 1.0f, 1e-5f);
    // A stall (a scene load) is not a slow frame.
    EXPECT_NEAR(run(c, 0.01f, 19), 1.0f, 1e-5f);
    EXPECT_NEAR(c.update(5.0f), 1.0f, 1e-5f);
}

TEST(RenderScaleController, AHitchAmongQuickFramesWaitsForTheWholeWindow) {
    RenderScaleController c;
    // Two long frames (a program linked, a page built) among quick ones: the average of the
    // first six is far too long, but the window decides, and its average is on time.
    run(c, 0.1f, 2);
    EXPECT_FLOAT_EQ(run(c, 1.0f / 120.0f, 17), 1.0f);
    EXPECT_FLOAT_EQ(run(c, 1.0f / 120.0f, 1), 1.0f);
}

TEST(RenderScaleController, AStepUpThatCostsTheFrameRateIsNotRetriedAtOnce) {
    RenderScaleController c;
    // A third too long: two steps a time (the pixels' share of 0.75 is at 0.87, then 0.78).
    ASSERT_NEAR(run(c, 1.0f / 45.0f, 6), 0.9f, 1e-5f);
    ASSERT_NEAR(run(c, 1.0f / 45.0f, 6), 0.8f, 1e-5f);
    // Holding 60 at 0.8, it tries 0.85; frames there are late, so it goes back to 0.8 ...
    run(c, 1.0f / 60.0f, 120);
    ASSERT_NEAR(c.scale(), 0.85f, 1e-5f);
    run(c, 1.0f / 55.0f, 20);
    ASSERT_NEAR(c.scale(), 0.8f, 1e-5f);
    // ... and stays there for a while rather than see-saw.
    EXPECT_NEAR(run(c, 1.0f / 60.0f, 600), 0.8f, 1e-5f);
    EXPECT_NEAR(run(c, 1.0f / 60.0f, 400), 0.85f, 1e-5f);
}

}  // namespace
