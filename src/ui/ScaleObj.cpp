#include "ui/ScaleObj.h"

#include "platform/core/GameObject.h"

void ScaleObj::onStarted() {
    engine::GameObject* self = gameObject();
    const glm::vec3 laidOut = self->transform().localScale();
    // scaleFrom writes the start at once and holds it through the delay.
    engine::Tween::scaleFrom(self, {_xx, _yy, laidOut.z}, _time)
        .setDelay(_delay)
        .setEase(_easetype)
        .setLoopType(_looptype, -1);
}
