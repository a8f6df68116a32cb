#include "ui/GUIFixerArray.h"

#include "platform/core/Engine.h"

GUIFixerArray::GUIFixerArray() {
    method("GUIFixing", &GUIFixerArray::GUIFixing);
}

void GUIFixerArray::onStarted() {
    GUIPageWidth = 1280.0f;
    GUIPageHeight = 800.0f;
    TextValue = engine::Screen::width();
    invoke("GUIFixing", 0.0f);
}

void GUIFixerArray::GuiTextureSizer(engine::GuiTexture& t) const {
    const glm::vec2 img = t.imageSize();
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    t.pixelInset = {0.0f, 0.0f, img.x / GUIPageWidth * w, img.y / GUIPageHeight * h};
}

void GUIFixerArray::GUIFixing() {
    for (const auto& t : MyGUITextures)
        if (t) GuiTextureSizer(*t);
    for (const auto& t : Texts)
        if (t) t->fontSize = TextValue / 35;
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    for (const auto& t : FullScreenTex) {
        if (!t) continue;
        glm::vec3 p = t->transform().position();
        t->transform().setPosition({0.0f, 0.0f, p.z});
        t->pixelInset = {0.0f, 0.0f, w, h};
    }
}
