/*
 * Converts a world point to viewport units and places a copy of the template there with the points
 * as its text. Other code reaches the live spawner through a static pointer that creation sets and
 * destruction clears.
 */
#include "ui/Text_Up.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/GuiText.h"

Text_Up* Text_Up::myScript = nullptr;

void Text_Up::onCreated() {
    myScript = this;
}

void Text_Up::onDestroyed() {
    // A spawner created later may already have taken the pointer over; only its current owner may
    // clear it.
    if (myScript == this) myScript = nullptr;
}

void Text_Up::TextUpClone2(std::int32_t N, float x, float y, float z) {
    engine::Camera* cam = engine::Camera::main();
    engine::GameObject* tmpl = MainText2.get();
    if (!cam || !tmpl) {
        // One flag serves both causes, so only the first one met is logged.
        static bool told = false;
        if (!told) engine::logWarning(cam ? "Text_Up: no floating-text template" : "Text_Up: no main camera");
        told = true;
        return;
    }
    // Viewport units of the whole screen, which is what screen-space texts are placed in.
    glm::vec3 s = cam->worldToScreenPoint({x, y, z});
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    // Pixel 640 on a screen 1280 wide gives 0.5. A screen size of zero gives 0 instead of a
    // division by zero.
    glm::vec3 viewport{w > 0 ? s.x / w : 0.0f, h > 0 ? s.y / h : 0.0f, s.z};

    engine::GameObject* copy = engine::GameObject::instantiate(*tmpl);
    copy->transform().setPosition(viewport);
    copy->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Clone2 = copy;
    // Needed when the template itself is kept inactive; the copy is already in place by then.
    copy->setActive(true);
    if (auto* t = copy->getComponent<engine::GuiText>()) {
        t->text = engine::strCat("+", N);
        t->fontSize = engine::Screen::width() / 35;
    }
}
