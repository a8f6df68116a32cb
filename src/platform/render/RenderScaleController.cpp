#include "platform/render/RenderScaleController.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frames this late (times the target), every one of them, are acted on after Options::quickWindow.
constexpr double kFarTooLong = 1.3;
}  // namespace

RenderScaleController::RenderScaleController() : RenderScaleController(Options{}) {}

RenderScaleController::RenderScaleController(const Options& options)
    : o_(options), scale_(options.maxScale) {}

float RenderScaleController::update(float frameSeconds) {
    // A stall (a load, the window hidden) says nothing about the drawing.
    if (!(frameSeconds > 0.0f) || frameSeconds > 0.25f) return scale_;
    sum_ += frameSeconds;
    shortest_ = count_ == 0 ? frameSeconds : std::min(shortest_, frameSeconds);
    ++framesAtScale_;
    ++sinceFailedUp_;
    ++count_;
    const double average = sum_ / count_;
    const double target = o_.targetSeconds;
    // Every frame far too long, not a hitch or two among quick ones.
    const bool farTooLong = shortest_ > target * kFarTooLong && scale_ > o_.minScale;
    if (count_ < o_.window && !(farTooLong && count_ >= o_.quickWindow)) return scale_;
    sum_ = 0.0;
    count_ = 0;
    if (average > target * 1.08) framesAtScale_ = 0;  // the hold before a step up starts again
    if (average > target * 1.08 && scale_ > o_.minScale) {
        // A step up that made frames late is remembered.
        if (justStepped_) {
            failedUp_ = scale_;
            sinceFailedUp_ = 0;
        }
        // The scale at which frames would be on time if their whole cost went with the pixels;
        // whole steps toward it, at least one.
        const double wanted = scale_ * std::sqrt(target / average);
        const double steps = std::max(1.0, std::floor((scale_ - wanted) / o_.step + 1e-3));
        scale_ = std::max(o_.minScale, scale_ - o_.step * static_cast<float>(steps));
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
