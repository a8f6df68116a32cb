#include "platform/anim/AnimationSystem.h"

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
    // Stepping runs no game code, so the lists cannot change under the loops.
    for (Animator* a : animators_) a->step(dt);
    for (Animation* a : animations_) a->step(dt);
}

}  // namespace engine
