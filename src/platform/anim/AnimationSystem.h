#pragma once
// The animation system: advances every active Animation and Animator in its update, after the
// behaviours' updates, with the scaled frame time (time scale 0 freezes every pose and root
// motion). Set-up: `engine.addSystem<AnimationSystem>()` before building scenes; components made
// before it exists find it when they are next enabled or played.
//
// Level of detail: a character farther than kFarDistance from the main camera (when there is
// one) has its pose written every kFarPoseInterval-th frame only, spread over the frames; its
// clips, state machine and root motion still advance every frame, so where it is and what it
// plays are the same, only the far-away limbs move in coarser steps.
//
// The system outlives every component (the engine frees objects first), so components hold a
// plain pointer to it and leave its lists when disabled.
#include "platform/core/System.h"

#include <cstddef>
#include <vector>

namespace engine {

class Animation;
class Animator;

class AnimationSystem : public System {
public:
    AnimationSystem() = default;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static constexpr float kFarDistance = 45.0f;
    static constexpr int kFarPoseInterval = 4;

    void update(float dt) override;

    // Used by the components.
    void add(Animation* a);
    void remove(Animation* a);
    void add(Animator* a);
    void remove(Animator* a);
    size_t animationCount() const { return animations_.size(); }
    size_t animatorCount() const { return animators_.size(); }

private:
    std::vector<Animation*> animations_;
    std::vector<Animator*> animators_;
    unsigned frame_ = 0;
};

}  // namespace engine
