#pragma once
// The animation system: advances every active Animation and Animator in its update, after the
// behaviours' updates, with the scaled frame time (time scale 0 freezes every pose and root
// motion). Set-up: `engine.addSystem<AnimationSystem>()` before building scenes; components made
// before it exists find it when they are next enabled or played.
//
// Level of detail, by the main camera (when there is one): a character farther than
// kFarDistance has its pose written every kPoseInterval-th frame only, and so has one out of
// the camera's view (kViewMargin metres around its position clear of the view's sides and near
// plane), spread over the frames; one far away and out of view is posed every
// kHiddenFarPoseInterval-th frame. A character is posed on the frame it comes into view, so the
// picture never shows a stale pose. Clips, state machines and root motion still advance every
// frame, so where a character is and what it plays are the same; only limbs nobody sees up
// close move in coarser steps. (Poses are for drawing: colliders sit on characters' roots.)
//
// The system outlives every component (the engine frees objects first), so components hold a
// plain pointer to it and leave its lists when disabled.
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/System.h"

namespace engine {

class Animation;
class Animator;

class AnimationSystem : public System {
  public:
    AnimationSystem() = default;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static constexpr float kFarDistance = 45.0f;
    static constexpr float kViewMargin = 8.0f;
    static constexpr int kPoseInterval = 4;
    static constexpr int kHiddenFarPoseInterval = 16;

    // The rule above for one character at `position` in frame `frame` (`slot` spreads the
    // reduced rates over the frames); `seen` is the character's own record of whether it was
    // in view the last time it was asked, updated here.
    struct View {
        bool any = false;  // false: no main camera, every character is posed
        glm::vec3 eye{0.0f};
        glm::vec4 planes[5];  // left, right, bottom, top, near; inside where dot(n, p) + d >= 0
    };
    static View mainView();
    static bool posesNow(const View& view, const glm::vec3& position, unsigned frame, size_t slot,
                         bool& seen);

    void update(float dt) override;

    // Used by the components.
    void add(Animation* a);
    void remove(Animation* a);
    void add(Animator* a);
    void remove(Animator* a);
    size_t animationCount() const { return animations_.size(); }
    size_t animatorCount() const { return animators_.size(); }

  private:
    template <typename T>
    struct Entry {
        T* component;
        bool seen;  // in view when last asked
        bool operator==(const T* c) const { return component == c; }
    };
    std::vector<Entry<Animation>> animations_;
    std::vector<Entry<Animator>> animators_;
    unsigned frame_ = 0;
};

}  // namespace engine
