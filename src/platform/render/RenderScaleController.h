#pragma once
// Holds the frame rate by drawing the 3D picture at a lower resolution when frames run long, as
// phone games do: fed every frame's duration, it steps RenderSettings::renderScale down (to
// minScale) while frames take longer than the target, and back up while they are comfortably
// inside it. Going down it takes as many steps at once as the lateness asks for if the frame's
// cost went with the pixels drawn (scale squared; the rest of a frame does not shrink, so this
// never goes below what is needed), and frames all far too late are acted on after a few of them
// rather than a whole window (a hitch or two among quick frames waits for the window): a start at full
// resolution that runs at 20 frames a second settles in a few frames, not seconds. A step up that at once
// costs the frame rate is not tried again for a while, so the scale settles instead of see-sawing. Pure
// arithmetic on the durations it is given (tests feed them; the window loop feeds measured ones).
namespace engine {

class RenderScaleController {
  public:
    struct Options {
        float minScale = 0.7f;
        float maxScale = 1.0f;
        float step = 0.05f;
        float targetSeconds = 1.0f / 60.0f;
        int window = 20;               // frames averaged before each decision
        int quickWindow = 6;           // ... or this many, when they run far too long
        int holdBeforeUp = 120;        // frames at a scale before trying the next one up
        int retryAfterFailedUp = 900;  // frames before retrying a step up that failed
    };

    RenderScaleController();
    explicit RenderScaleController(const Options& options);

    // One frame's duration in seconds; returns the scale for the next frame.
    float update(float frameSeconds);
    float scale() const { return scale_; }

  private:
    Options o_;
    float scale_;
    double sum_ = 0.0;
    float shortest_ = 0.0f;  // of the frames summed
    int count_ = 0;
    int framesAtScale_ = 0;
    float failedUp_ = 2.0f;  // the scale a step up last failed at (above max: none)
    int sinceFailedUp_ = 0;
    bool justStepped_ = false;
};

}  // namespace engine
