#pragma once
// A textured or flat-coloured quad in the world: arrows over targets, icons on the map. Sprites are
// drawn after the meshes of the same camera, alpha blended (straight alpha), back to front, tested
// against depth but not writing it, and seen from both sides. They obey the camera's culling mask
// and layer cull distances like meshes, and are fogged.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiDrawList.h"

namespace engine {

enum class SpriteFacing {
    Billboard,  // faces the camera, upright in the picture; the object's rotation is ignored
    Flat,       // lies in the object's local x/z plane (a ground marker); texture up is local +z
};

class SpriteRenderer : public Cloneable<SpriteRenderer, Component> {
  public:
    SpriteRenderer();
    SpriteRenderer(const SpriteRenderer& o);
    ~SpriteRenderer() override;

    // Null: a flat colour. Shared with whoever made it; the renderer uploads it again whenever its
    // version changes.
    std::shared_ptr<const UiTexture> texture;
    glm::vec4 color{1.0f};        // multiplies the texture
    glm::vec2 size{1.0f, 1.0f};   // world units before the object's scale (x and y of the
                                  // billboard, x and z of a flat sprite)
    glm::vec2 pivot{0.5f, 0.5f};  // 0..1 point of the quad at the object's position
    glm::vec2 uvMin{0.0f}, uvMax{1.0f};
    SpriteFacing facing = SpriteFacing::Billboard;
    bool visible = true;

    static const std::vector<SpriteRenderer*>& all();

  private:
    static std::vector<SpriteRenderer*>& registry();
    size_t registryIndex_ = 0;
};

}  // namespace engine
