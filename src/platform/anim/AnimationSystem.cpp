#include "platform/anim/AnimationSystem.h"

#include "platform/render/Camera.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"

#include <algorithm>

namespace engine {

namespace {
template <typename T>
void addOnce(std::vector<T*>& v, T* p) {
    if (p && std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <typename T>
void removeAll(std::vector<T*>& v, T* p) {
    std::erase(v, p);
}
}  // namespace

void AnimationSystem::add(Animation* a) { addOnce(animations_, a); }
void AnimationSystem::remove(Animation* a) { removeAll(animations_, a); }
void AnimationSystem::add(Animator* a) { addOnce(animators_, a); }
void AnimationSystem::remove(Animator* a) { removeAll(animators_, a); }

void AnimationSystem::update(float dt) {
    ++frame_;
    const Camera* cam = Camera::main();
    const glm::vec3 eye = cam ? cam->transform().position() : glm::vec3(0.0f);
    const float far2 = kFarDistance * kFarDistance;
    auto pose = [&](const Component& c, size_t i) {
        if (!cam) return true;
        const glm::vec3 d = c.transform().position() - eye;
        return glm::dot(d, d) <= far2 || (frame_ + i) % kFarPoseInterval == 0;
    };
    // Stepping runs no game code, so the lists cannot change under the loops.
    for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->step(dt, pose(*animators_[i], i));
    for (size_t i = 0; i < animations_.size(); ++i) animations_[i]->step(dt, pose(*animations_[i], i));
}

}  // namespace engine
