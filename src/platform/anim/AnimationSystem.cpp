/*
 * Steps each registered Animator and then each registered Animation once per update, and decides
 * for each whether this frame also writes its pose. One view is built from the main camera per
 * update; a component's position, list index and remembered in-view flag then go through posesNow,
 * and the answer is handed to step. Time keeps running for a skipped pose, since step gets dt
 * either way.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/render/Camera.h"

namespace engine {

namespace {
template <typename E, typename T>
void addOnce(std::vector<E>& v, T* p) {
    // The flag starts false, so a newly added component that is already in view is posed at once.
    if (p && std::find(v.begin(), v.end(), p) == v.end()) v.push_back({p, false});
}
template <typename E, typename T>
void removeAll(std::vector<E>& v, T* p) {
    std::erase(v, p);
}
}  // namespace

void AnimationSystem::add(Animation* a) {
    addOnce(animations_, a);
}
void AnimationSystem::remove(Animation* a) {
    removeAll(animations_, a);
}
void AnimationSystem::add(Animator* a) {
    addOnce(animators_, a);
}
void AnimationSystem::remove(Animator* a) {
    removeAll(animators_, a);
}

AnimationSystem::View AnimationSystem::mainView() {
    View v;
    const Camera* cam = Camera::main();
    if (!cam) return v;
    v.any = true;
    v.eye = cam->transform().position();
    // The planes of the view from the rows of projection * view.
    const glm::mat4 m = cam->projectionMatrix() * cam->viewMatrix();
    // glm indexes the column first, so m[c][0] over c gathers row 0.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 planes[5] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2};
    for (int i = 0; i < 5; ++i) {
        const float len = glm::length(glm::vec3(planes[i]));
        // Unit normals turn the later dot products into metres, comparable with kViewMargin; a
        // zero normal becomes a plane that rejects nothing.
        v.planes[i] = len > 0.0f ? planes[i] / len : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    return v;
}

bool AnimationSystem::posesNow(const View& view, const glm::vec3& position, unsigned frame, size_t slot,
                               bool& seen) {
    if (!view.any) return true;
    bool inView = true;
    for (const glm::vec4& p : view.planes)
        if (glm::dot(glm::vec3(p), position) + p.w < -kViewMargin) {
            inView = false;
            break;
        }
    const bool cameIntoView = inView && !seen;
    seen = inView;
    const glm::vec3 d = position - view.eye;
    const bool near = glm::dot(d, d) <= kFarDistance * kFarDistance;
    if (near && inView) return true;
    if (cameIntoView) return true;
    const unsigned interval = near || inView ? kPoseInterval : kHiddenFarPoseInterval;
    // At interval 4, slot 3 is posed on frames 1, 5 and 9, and slot 2 on frames 2, 6 and 10.
    return (frame + slot) % interval == 0;
}

void AnimationSystem::update(float dt) {
    ++frame_;
    const View view = mainView();
    // Stepping runs no game code, so the lists cannot change under the loops.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Entry<Animator>& e = animators_[i];
        e.component->step(dt, posesNow(view, e.component->transform().position(), frame_, i, e.seen));
    }
    for (size_t i = 0; i < animations_.size(); ++i) {
        Entry<Animation>& e = animations_[i];
        e.component->step(dt, posesNow(view, e.component->transform().position(), frame_, i, e.seen));
    }
}

}  // namespace engine
