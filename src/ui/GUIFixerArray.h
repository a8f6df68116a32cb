#pragma once
// Fits the listed screen-space textures and texts of an older screen, laid out for 1280 × 800,
// to the real screen, once, right after the screen starts: each texture's pixel rectangle becomes
// its picture's size scaled by the width and height ratios (independently, so other proportions
// stretch), texts get the font size screen width / 35, and full-screen textures cover the screen.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/GuiText.h"
#include "platform/ui/GuiTexture.h"

class GUIFixerArray : public engine::Cloneable<GUIFixerArray, engine::Behaviour> {
  public:
    std::vector<engine::Ref<engine::GuiTexture>> MyGUITextures;
    std::vector<engine::Ref<engine::GuiText>> Texts;
    std::vector<engine::Ref<engine::GuiTexture>> FullScreenTex;
    float GUIPageWidth = 0.0f;
    float GUIPageHeight = 0.0f;
    std::int32_t TextValue = 0;  // screen width in pixels at start

    GUIFixerArray();
    void GUIFixing();
    // The texture's pixel rectangle := (0, 0, w / GUIPageWidth × W, h / GUIPageHeight × H).
    void GuiTextureSizer(engine::GuiTexture& texture) const;

  protected:
    void onStarted() override;
};
