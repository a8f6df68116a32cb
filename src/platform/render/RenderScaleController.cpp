#include "platform/render/RenderScaleController.h"

#include <algorithm>

namespace engine {

RenderScaleController::RenderScaleController() : RenderScaleController(Options{}) {}

RenderScaleController::RenderScaleController(const Options& options)
    : o_(options), scale_(options.maxScale) {}

float RenderScaleController::update(float frameSeconds) {
    // A stall (a load, the window hidden) says nothing about the drawing.
    if (!(frameSeconds > 0.0f) || frameSeconds > 0.25f) return scale_;
    sum_ += frameSeconds;
    ++framesAtScale_;
    ++sinceFailedUp_;
    if (++count_ < o_.window) return scale_;
    const double average = sum_ / count_;
    sum_ = 0.0;
    count_ = 0;
    const double target = o_.targetSeconds;
    if (average > target * 1.08) framesAtScale_ = 0;  // the hold before a step up starts again
    if (average > target * 1.08 && scale_ > o_.minScale) {
        // A step up that made frames late is remembered; a big miss takes two steps at once.
        if (justStepped_) {
            failedUp_ = scale_;
            sinceFailedUp_ = 0;
        }
        const float steps = average > target * 1.3 ? 2.0f : 1.0f;
        scale_ = std::max(o_.minScale, scale_ - o_.step * steps);
        framesAtScale_ = 0;
        justStepped_ = false;
        return scale_;
    }
    justStepped_ = false;
    const float up = std::min(o_.maxScale, scale_ + o_.step);
    const bool blocked = up >= failedUp_ - 1e-4f && sinceFailedUp_ < o_.retryAfterFailedUp;
    if (average < target * 1.03 && up > scale_ && framesAtScale_ >= o_.holdBeforeUp && !blocked) {
        scale_ = up;
        framesAtScale_ = 0;
        justStepped_ = true;
    }
    return scale_;
}

}  // namespace engine
