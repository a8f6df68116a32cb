#pragma once
// The screen-fit arithmetic the older screens' fixers share (GUIFixerArray, GUIFixerNew): a
// picture laid out for a page of pageWidth × pageHeight gets the pixel rectangle of its image
// size scaled by the screen's width and height ratios, each axis on its own.
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/GuiText.h"
#include "platform/ui/GuiTexture.h"

namespace guifit {

// pixelInset := (0, 0, w / pageWidth × screen width, h / pageHeight × screen height).
void sizeTexture(engine::GuiTexture& texture, float pageWidth, float pageHeight);

// Sizes every live texture of `textures`, gives every text the font size textValue / 35, and
// stretches every full-screen texture over the whole screen at the origin.
void fitLists(const std::vector<engine::Ref<engine::GuiTexture>>& textures,
              const std::vector<engine::Ref<engine::GuiText>>& texts,
              const std::vector<engine::Ref<engine::GuiTexture>>& fullScreen, std::int32_t textValue,
              float pageWidth, float pageHeight);

}  // namespace guifit
