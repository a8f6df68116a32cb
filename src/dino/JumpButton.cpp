/*
 * Polls the frame's touches and passes each one inside the button's image on to the dinosaur as a
 * jump request.
 */
#include "dino/JumpButton.h"

#include "dino/DinoController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/GuiTexture.h"

void JumpButton::onUpdate() {
    const engine::Input& in = engine::Engine::current().input();
    if (in.touchCount() == 0) return;
    const engine::GuiTexture* image = gameObject()->getComponent<engine::GuiTexture>();
    for (const engine::Touch& t : in.touches()) {
        // Re-checked per touch: a jump may hide the button or end the dinosaur.
        if (!image || !image->enabled() || !gameObject()->activeInHierarchy()) return;
        if (!image->screenRect().contains(t.position)) continue;
        // There is no break here, so two fingers on the button ask twice in one frame.
        if (DinoController* dino = _dino.get()) dino->JumpFromButton();
    }
}
