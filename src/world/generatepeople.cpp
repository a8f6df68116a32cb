/*
 * Steps round the group's child slots, one per call, and revives the child found there only if it
 * is inactive. The first call comes at start, the second after 1 s and the rest 5 s apart.
 */
#include "world/generatepeople.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

generatepeople::generatepeople() { method("resetPeople", &generatepeople::resetPeople); }

void generatepeople::onStarted() {
    resetPeople();
    invokeRepeating("resetPeople", 1.0f, 5.0f);
}

void generatepeople::resetPeople() {
    if (_count >= kGroupSize) _count = 0;
    engine::Transform* child = transform().child(_count);
    if (!child) {
        if (!shortGroupLogged_) {
            engine::logWarning(engine::strCat("generatepeople: group \"", gameObject()->name(), "\" has only ",
                                              transform().childCount(), " pedestrians, needs ", kGroupSize));
            shortGroupLogged_ = true;
        }
    } else if (!child->gameObject()->activeSelf()) {
        // Moved before it is activated, so it does not reappear where it was removed.
        child->setLocalPosition(glm::vec3(0.0f));
        child->gameObject()->setActive(true);
        if (auto* animator = child->gameObject()->getComponent<engine::Animator>())
            animator->setTrigger("CurrentAnimationtrig");
    }
    // Advances even when the slot is empty or its pedestrian is still active, so a short group
    // does not stall the round: with 8 children, slots 8 to 10 simply pass.
    ++_count;
}
