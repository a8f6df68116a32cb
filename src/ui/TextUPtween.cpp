/*
 * Picks one of two fixed targets and starts a fade, a move and a timed removal side by side on its
 * own object. With neither flag set it returns before all three, so such an object is not removed
 * from here either.
 */
#include "ui/TextUPtween.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/GuiText.h"

void TextUPtween::onStarted() {
    glm::vec2 dest;
    if (Is_Pos1)
        dest = kPos1;
    else if (Is_Pos2)
        dest = kPos2;
    else
        return;

    engine::GameObject* self = gameObject();
    engine::Ref<engine::GuiText> label = self->getComponent<engine::GuiText>();
    if (engine::GuiText* t = label.get()) t->setAlpha(1.0f);
    // The fade ends at 1.0 s and the move at 1.01 s, so the text vanishes just as it arrives. The
    // callback holds a Ref and resolves it at each step, which lets it skip a label that is gone.
    engine::Tween::value(self, 1.0f, 0.0f, 0.5f,
                         [label](float a) {
                             if (engine::GuiText* t = label.get()) t->setAlpha(a);
                         })
        .setDelay(0.5f)
        .setEase(engine::Ease::Linear);
    const float z = self->transform().localPosition().z;
    engine::Tween::moveLocal(self, {dest.x, dest.y, z}, 1.0f).setDelay(0.01f).setEase(engine::Ease::OutSine);
    engine::GameObject::destroy(self, 5.0f);
}
