/*
 * Turns sizes laid out for a design page into pixel rectangles on the current screen and applies
 * them to lists of textures and texts. Empty references are skipped. The screen size is read on
 * each call, while the text size depends only on the textValue passed in.
 */
#include "ui/GuiFit.h"

#include "platform/core/Engine.h"

namespace guifit {

void sizeTexture(engine::GuiTexture& t, float pageWidth, float pageHeight) {
    const glm::vec2 img = t.imageSize();
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    // The page sizes are divisors and must not be zero. Example: an image 192 wide on a page 1920
    // wide becomes 192 / 1920 * 1280 = 128 pixels on a screen 1280 wide.
    t.pixelInset = {0.0f, 0.0f, img.x / pageWidth * w, img.y / pageHeight * h};
}

void fitLists(const std::vector<engine::Ref<engine::GuiTexture>>& textures,
              const std::vector<engine::Ref<engine::GuiText>>& texts,
              const std::vector<engine::Ref<engine::GuiTexture>>& fullScreen, std::int32_t textValue,
              float pageWidth, float pageHeight) {
    for (const auto& t : textures)
        if (t) sizeTexture(*t, pageWidth, pageHeight);
    // Integer division drops the fraction: a textValue of 1280 gives 36, and one below 35 gives 0.
    for (const auto& t : texts)
        if (t) t->fontSize = textValue / 35;
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    for (const auto& t : fullScreen) {
        if (!t) continue;
        const glm::vec3 p = t->transform().position();
        t->transform().setPosition({0.0f, 0.0f, p.z});
        t->pixelInset = {0.0f, 0.0f, w, h};
    }
}

}  // namespace guifit
