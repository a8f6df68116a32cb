/*
 * Steers an animal by its distance to the dinosaur: within reach it is turned, moved and animated
 * each frame, out of reach only the look ramp runs down. Two mode flags decide whether Animal1 or
 * this object is turned, but the movement always goes to Animal1. Both ways of dying set Is_Died,
 * which ends the per-frame work.
 */
#include "world/RoamAnim1.h"

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

using engine::GameObject;

RoamAnim1::RoamAnim1() { method("CallDied", &RoamAnim1::CallDied); }

void RoamAnim1::onStarted() {
    Is_Died = false;
    DistanceToFind = 80;
    if (auto* audio = gameObject()->getComponent<engine::AudioSource>()) audio->setLoop(true);
}

void RoamAnim1::onUpdate() {
    if (Is_Died) return;
    GameObject* animal = Animal1.get();
    GameObject* dino = Dinos.get();
    if (!animal || !dino) {
        // A scene without its animal model or dinosaur: nothing to follow. Said once per run.
        static bool logged = false;
        // The flag is shared by all animals, so only the first one found without a reference is
        // named.
        if (!logged) {
            engine::logWarning(engine::strCat("RoamAnim1 on \"", gameObject()->name(), "\" has no ",
                                              animal ? "Dinos" : "Animal1", "; such animals stay still"));
            logged = true;
        }
        return;
    }

    const glm::vec3 a = animal->transform().position();
    const glm::vec3 d = dino->transform().position();
    DistanceBt = glm::distance(a, d);
    if (DistanceBt <= static_cast<float>(DistanceToFind)) {
        // Read before the ramp steps below, so this frame turns with the value the previous frame
        // left.
        const float k = SpeedToLook;
        // Turn about the vertical only: a look at a point above or below (the dinosaur's head,
        // the weighted points of the fixed-angle modes) would tilt the animal, and walking along
        // a tilted forward carries it up into the air and over the boundary walls.
        auto lookLevel = [](engine::Transform& t, glm::vec3 p) {
            p.y = t.position().y;
            t.lookAt(p);
        };
        // With both flags clear the animal faces the dinosaur, and the negative step further down
        // makes it back away.
        if (!TowardsDino && !Is_ToFixAngle) {
            lookLevel(animal->transform(), d);
        } else if (TowardsDino && Is_ToFixAngle) {
            // The target is a world point, not a direction. With k = 1, a.x = 10 and d.x = 4 this
            // object turns towards x = 14; the mixed case below gives x = 6.
            lookLevel(transform(), k * a + d);
        } else {
            lookLevel(transform(), k * a - d);
        }

        const float step = Animal1Speed * engine::Time::deltaTime();
        animal->transform().translate({0.0f, 0.0f, Is_ToFixAngle ? step : -step}, engine::Space::Self);

        // The ramp is raised here and again after the animation, 0.02 per near frame, but falls by
        // only 0.01 per far frame. Going from 0 to 2 takes about 100 near frames, and coming back
        // about 200 far ones.
        if (SpeedToLook <= 2.0f) SpeedToLook += 0.01f;
        auto* anim = animal->getComponent<engine::Animation>();
        if (Is_Hunt) {
            if (anim) anim->crossFade("RunNew");
            // Set after this frame's move, so a hunter's first near frame still uses the speed
            // from the scene. It applies even without an Animation.
            Animal1Speed = 8.0f;
        } else if (anim) {
            anim->crossFade("WalkNew");
        }
        if (SpeedToLook <= 2.0f) SpeedToLook += 0.01f;
    } else if (SpeedToLook > 0.0f) {
        SpeedToLook -= 0.01f;
    }
}

void RoamAnim1::CallDied() {
    GameObject* animal = Animal1.get();
    if (animal) {
        if (auto* anim = animal->getComponent<engine::Animation>()) anim->play("DieNew");
    }
    stopLoopingSound();
    if (animal) {
        engine::Transform& t = animal->transform();
        // The children are found by position, so their order under Animal1 matters; a missing one
        // is skipped.
        if (engine::Transform* carcass = t.child(1)) carcass->gameObject()->setActive(true);
        if (engine::Transform* live = t.child(0)) live->gameObject()->setActive(false);
    }
    Is_Died = true;
}

// Unlike CallDied, this leaves the live model in view and does not show the carcass. The Is_Died
// test keeps further contacts from restarting the death clip.
void RoamAnim1::onContact(const engine::Contact& contact) {
    if (Is_Died || !contact.other || !contact.other->compareTag("Dinos")) return;
    if (GameObject* animal = Animal1.get())
        if (auto* anim = animal->getComponent<engine::Animation>()) anim->play("DieNew");
    stopLoopingSound();
    Is_Died = true;
}

void RoamAnim1::stopLoopingSound() {
    if (auto* audio = gameObject()->getComponent<engine::AudioSource>()) audio->setLoop(false);
}
