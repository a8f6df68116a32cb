/*
 * Two timed steps re-arm each other by name and set opposite flags, and the per-frame update moves
 * the object by whichever flag is set. Nothing moves until the first ONForward has run.
 */
#include "world/PeopleRunning.h"

#include "platform/core/Engine.h"

PeopleRunning::PeopleRunning() {
    method("ONForward", &PeopleRunning::ONForward);
    method("ONBack", &PeopleRunning::ONBack);
}

void PeopleRunning::onStarted() { invoke("ONForward", 0.0f); }

void PeopleRunning::ONForward() {
    Is_MoveFront = true;
    Is_MoveBack = false;
    invoke("ONBack", 30.0f);
}

void PeopleRunning::ONBack() {
    const glm::vec3 e = transform().localEulerAngles();
    // At yaw 90 the mirror gives -90, so the walker faces the other way but, stepping backwards,
    // carries on in the same direction. At yaw 0 the mirror changes nothing and it really backs
    // up.
    transform().setLocalEulerAngles({e.x, -e.y, e.z});
    Is_MoveFront = false;
    Is_MoveBack = true;
    invoke("ONForward", 10.0f);
}

void PeopleRunning::onUpdate() {
    const float step = kWalkSpeed * engine::Time::deltaTime();
    if (Is_MoveFront) {
        transform().translate({0.0f, 0.0f, step}, engine::Space::Self);
    } else if (Is_MoveBack) {
        transform().translate({0.0f, 0.0f, -step}, engine::Space::Self);
    }
}
