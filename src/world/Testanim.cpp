/*
 * Fires the walk trigger through a delayed call by name, which needs the registration in the
 * constructor; without an Animator the call does nothing.
 */
#include "world/Testanim.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

Testanim::Testanim() { method("startWalking", &Testanim::startWalking); }

void Testanim::onStarted() { invoke("startWalking", 2.0f); }

void Testanim::startWalking() {
    if (auto* animator = gameObject()->getComponent<engine::Animator>()) animator->setTrigger("WalkNew");
}
