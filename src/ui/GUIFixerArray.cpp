/*
 * Stores the design page size and screen width at start, then runs the fitting pass over the
 * listed textures and texts through guifit.
 */
#include "ui/GUIFixerArray.h"

#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"
#include "ui/GuiFit.h"

GUIFixerArray::GUIFixerArray() {
    // Registers the name that invoke looks up in onStarted; the two strings must match.
    method("GUIFixing", &GUIFixerArray::GUIFixing);
}

void GUIFixerArray::onStarted() {
    GUIPageWidth = static_cast<float>(engine::kDesignScreenWidth);
    GUIPageHeight = static_cast<float>(engine::kDesignScreenHeight);
    TextValue = engine::Screen::width();
    // Comes last because GUIFixing reads the three fields set above.
    invoke("GUIFixing", 0.0f);
}

void GUIFixerArray::GuiTextureSizer(engine::GuiTexture& t) const {
    guifit::sizeTexture(t, GUIPageWidth, GUIPageHeight);
}

void GUIFixerArray::GUIFixing() {
    guifit::fitLists(MyGUITextures, Texts, FullScreenTex, TextValue, GUIPageWidth, GUIPageHeight);
}
