/*
 * Collects the enabled textures under GUIObj once at start, then fits them and the three scene
 * lists in a zero-delay call to GUIFixing. That call goes by name, so it depends on the
 * registration in the constructor. The page size and TextValue are set first, because the fit
 * divides by the one and derives font sizes from the other.
 */
#include "ui/GUIFixerNew.h"

#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"
#include "ui/GuiFit.h"

GUIFixerNew::GUIFixerNew() {
    method("GUIFixing", &GUIFixerNew::GUIFixing);
}

void GUIFixerNew::onStarted() {
    GUIPageWidth = static_cast<float>(engine::kDesignScreenWidth);
    GUIPageHeight = static_cast<float>(engine::kDesignScreenHeight);
    TextValue = engine::Screen::width();
    GUIObjs.clear();
    if (engine::GameObject* root = GUIObj.get())
        for (engine::GuiTexture* t : root->getComponentsInChildren<engine::GuiTexture>(false))
            if (t->enabled()) GUIObjs.emplace_back(t);
    invoke("GUIFixing", 0.0f);
}

void GUIFixerNew::GuiTextureSizer(engine::GuiTexture& t) const {
    guifit::sizeTexture(t, GUIPageWidth, GUIPageHeight);
}

void GUIFixerNew::GUIFixing() {
    for (const auto& t : GUIObjs)
        if (t) GuiTextureSizer(*t);
    guifit::fitLists(MyGUITextures, Texts, FullScreenTex, TextValue, GUIPageWidth, GUIPageHeight);
}
