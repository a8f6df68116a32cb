#pragma once
// Internal: the state of one tween, shared by TweenSystem and TweenHandle. Not for game code.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

#include <functional>

namespace engine::detail {

enum TweenKind : int { kTweenValue, kTweenValue3, kTweenPosition, kTweenLocalPosition, kTweenScale };

struct TweenState {
    int kind = kTweenValue;
    Ref<GameObject> target;            // the animated object, or the owner of a value tween
    const GameObject* key = nullptr;   // the same object as a plain key, for stop()/isTweening()
    bool owned = false;                // false: a value tween that belongs to no object
    glm::vec3 from{0.0f}, to{0.0f};    // number tweens use x
    bool fromSet = false;
    bool begun = false;                // the delay is over and `from` is known
    bool done = false;                 // finished, stopped or dropped
    float duration = 0.0f;             // seconds per leg
    float delay = 0.0f;                // seconds left before the start
    double legElapsed = 0.0;           // seconds into the current leg
    long long legsDone = 0;
    Ease ease = Ease::OutExpo;
    LoopType loop = LoopType::None;
    int cycles = 1;                    // passes (loop) or round trips (ping-pong); -1 forever
    bool ignoreTimeScale = false;
    long long createdFrame = 0;
    std::function<void(float)> onUpdate1;
    std::function<void(const glm::vec3&)> onUpdate3;
    std::function<void()> onComplete;

    bool isTransform() const { return kind >= kTweenPosition; }
    // Reads and writes the animated transform property (transform tweens only).
    glm::vec3 read() const;
    void write(const glm::vec3& v) const;
};

}  // namespace engine::detail
