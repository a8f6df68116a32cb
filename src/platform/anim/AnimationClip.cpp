/*
 * Evaluates animation curves and builds clips from them track by track. A curve's value is the sum
 * of its base, an optional sine wave and optional eased keyframes, so one curve can sway around a
 * keyed motion.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float Curve::evaluate(float t) const {
    float v = base;
    if (amplitude != 0.0f)
        v += amplitude * std::sin(2.0f * std::numbers::pi_v<float> * (frequency * t + phase));
    if (!keys.empty()) {
        if (t <= keys.front().time) {
            v += keys.front().value;
        } else if (t >= keys.back().time) {
            v += keys.back().value;
        } else {
            // Finds the first key later than t; the two tests above ensure it has a key before it.
            // With keys (0, 0) and (1, 10), t = 0.25 gives u = 0.25, eased to 0.15625, which adds
            // 1.5625.
            auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float x, const Keyframe& k) { return x < k.time; });
            auto lo = hi - 1;
            const float span = hi->time - lo->time;
            float u = span > 0.0f ? (t - lo->time) / span : 1.0f;
            u = u * u * (3.0f - 2.0f * u);
            v += lo->value + (hi->value - lo->value) * u;
        }
    }
    return v;
}

Curve Curve::constant(float value) {
    Curve c;
    c.base = value;
    return c;
}

Curve Curve::sine(float amplitude, float frequency, float phase, float base) {
    Curve c;
    c.amplitude = amplitude;
    c.frequency = frequency;
    c.phase = phase;
    c.base = base;
    return c;
}

Curve Curve::keyed(std::vector<Keyframe> keys) {
    Curve c;
    // evaluate's search needs keys in time order. Stability keeps keys of equal time as given, so
    // such a pair makes a jump.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    c.keys = std::move(keys);
    return c;
}

AnimationClip& AnimationClip::track(std::string bone, Channel channel, Curve curve) {
    tracks.push_back({std::move(bone), channel, std::move(curve)});
    return *this;
}

std::vector<std::string> AnimationClip::boneNames() const {
    std::vector<std::string> out;
    // A bone with several tracks is listed once, at its first use.
    for (const BoneTrack& t : tracks)
        if (std::find(out.begin(), out.end(), t.bone) == out.end()) out.push_back(t.bone);
    return out;
}

}  // namespace engine
