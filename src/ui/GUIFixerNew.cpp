#include "ui/GUIFixerNew.h"

#include "platform/core/Engine.h"

GUIFixerNew::GUIFixerNew() {
    method("GUIFixing", &GUIFixerNew::GUIFixing);
}

void GUIFixerNew::onStarted() {
    GUIPageWidth = 1280.0f;
    GUIPageHeight = 800.0f;
    TextValue = engine::Screen::width();
    GUIObjs.clear();
    if (engine::GameObject* root = GUIObj.get())
        for (engine::GuiTexture* t : root->getComponentsInChildren<engine::GuiTexture>(false))
            if (t->enabled()) GUIObjs.emplace_back(t);
    invoke("GUIFixing", 0.0f);
}

void GUIFixerNew::GuiTextureSizer(engine::GuiTexture& t) const {
    const glm::vec2 img = t.imageSize();
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    t.pixelInset = {0.0f, 0.0f, img.x / GUIPageWidth * w, img.y / GUIPageHeight * h};
}

void GUIFixerNew::GUIFixing() {
    for (const auto& t : GUIObjs)
        if (t) GuiTextureSizer(*t);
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
