/*
 * Exposes ChangeSpeed by name for string-based calls. Each call draws a new factor that replaces
 * the previous one instead of multiplying it, and an object without an Animator is left alone.
 */
#include "world/CarSpeedControoler.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

CarSpeedControoler::CarSpeedControoler() { method("ChangeSpeed", &CarSpeedControoler::ChangeSpeed); }

void CarSpeedControoler::ChangeSpeed() {
    const float s = engine::Random::shared().range(0.5f, 1.5f);
    if (auto* animator = gameObject()->getComponent<engine::Animator>()) animator->setSpeed(s);
}
