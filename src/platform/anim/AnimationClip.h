#pragma once
// Procedural animation clips: data that poses the named child transforms ("bones") of the object
// that plays them.
//
// Pose model. A bone's rest pose is its local position and rotation when a player first binds it.
// A clip gives, per bone and channel, an offset from that rest as a function of clip time t
// (seconds): rotation channels in degrees (the engine's z-x-y Euler order, applied in the bone's
// own rest frame: localRotation = rest * euler(rx, ry, rz)), position channels in rig units in
// the parent's space (multiplied by the player's rigScale, metres per rig unit; localPosition =
// rest + offset * rigScale). Channels a clip does not name stay at rest while it plays alone.
//
// Clips assume the rig looks along its own +z with +x to its right and y up. A model that must
// face another way is turned at its root or a parent, never in its bones.
//
// Clips are immutable once shared (ClipPtr); many objects play the same clip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class WrapMode {
    Loop,   // repeats for ever
    Once,   // plays to its end, then stops: no longer playing, its bones go back to rest
    Clamp,  // plays to its end, then holds its last pose and stays the playing clip until replaced
};

enum class Channel : std::uint8_t { RotX, RotY, RotZ, PosX, PosY, PosZ };

struct Keyframe {
    float time = 0.0f;   // seconds into the clip
    float value = 0.0f;  // degrees or rig units, by channel
};

// value(t) = base + amplitude * sin(2π (frequency * t + phase)) + keyed(t)
// keyed(t) eases (smoothstep) between neighbouring keys and holds the first/last value outside
// them; with no keys it is 0. For a seamless loop give sines a whole number of cycles per clip
// length and make the last key equal the first.
struct Curve {
    float base = 0.0f;
    float amplitude = 0.0f;
    float frequency = 0.0f;      // cycles per second
    float phase = 0.0f;          // cycles (0.5 = half a period late)
    std::vector<Keyframe> keys;  // sorted by time

    float evaluate(float t) const;

    static Curve constant(float value);
    static Curve sine(float amplitude, float frequency, float phase = 0.0f, float base = 0.0f);
    static Curve keyed(std::vector<Keyframe> keys);
};

struct BoneTrack {
    std::string bone;  // name of a descendant of the playing object (first found, depth-first)
    Channel channel = Channel::RotX;
    Curve curve;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds of one pass, > 0
    WrapMode wrapMode = WrapMode::Loop;
    // Forward speed the clip carries, rig units per second at speed 1. Only an Animator with
    // root motion on turns it into movement of its object (along the object's +z); everything
    // else ignores it. Once and Clamp clips carry it only until their end.
    float rootSpeed = 0.0f;
    std::vector<BoneTrack> tracks;

    // Builder: appends a track and returns the clip.
    AnimationClip& track(std::string bone, Channel channel, Curve curve);
    // The bones the clip moves, each once, in order of first use.
    std::vector<std::string> boneNames() const;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
