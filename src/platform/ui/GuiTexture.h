#pragma once
// A screen-space texture of the older interface: placed by its transform's world position in
// viewport units (x, y in 0..1 of the screen, bottom-left origin; z orders drawing, larger on
// top) and sized by a pixel rectangle `pixelInset` relative to that point. Drawn beneath every
// Canvas. Nothing scales it to the screen: the screen-fit helpers of the game resize it.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace engine {

class GuiTexture : public Cloneable<GuiTexture, Component> {
  public:
    Sprite texture;
    glm::vec4 color{1.0f};
    UiRect pixelInset;  // pixels, relative to the viewport point

    GuiTexture();
    GuiTexture(const GuiTexture& o);
    ~GuiTexture() override;

    // The picture's own pixel size (what the screen-fit helpers scale).
    glm::vec2 imageSize() const { return texture.pixelSize(); }
    // The rectangle drawn on screen, pixels.
    UiRect screenRect() const;
    // The point lies in the drawn rectangle and the texture is enabled on an active object.
    bool hitTest(glm::vec2 screenPoint) const;

    // Enabled GuiTextures on active objects, in the order they were enabled.
    static const std::vector<GuiTexture*>& enabledTextures();
    std::uint64_t enableSequence() const { return enableSeq_; }

  protected:
    void onEnabled() override;
    void onDisabled() override;

  private:
    std::uint64_t enableSeq_ = 0;
};

}  // namespace engine
