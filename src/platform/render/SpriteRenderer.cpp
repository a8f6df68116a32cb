/*
 * Keeps a list of the living SpriteRenderers, which both constructors join and the destructor
 * leaves. Each object remembers its own slot, so leaving needs no search.
 */
#include "platform/render/SpriteRenderer.h"

namespace engine {

std::vector<SpriteRenderer*>& SpriteRenderer::registry() {
    static std::vector<SpriteRenderer*> all;
    return all;
}

const std::vector<SpriteRenderer*>& SpriteRenderer::all() {
    return registry();
}

SpriteRenderer::SpriteRenderer() {
    registryIndex_ = registry().size();
    registry().push_back(this);
}

SpriteRenderer::SpriteRenderer(const SpriteRenderer& o)
    : Cloneable<SpriteRenderer, Component>(o),
      texture(o.texture),
      color(o.color),
      size(o.size),
      pivot(o.pivot),
      uvMin(o.uvMin),
      uvMax(o.uvMax),
      facing(o.facing),
      visible(o.visible) {
    registryIndex_ = registry().size();
    registry().push_back(this);
}

SpriteRenderer::~SpriteRenderer() {
    auto& r = registry();
    if (registryIndex_ < r.size() && r[registryIndex_] == this) {
        // The last entry fills the gap, so order is not kept: removing slot 1 of 4 moves slot 3
        // there and corrects its index.
        r[registryIndex_] = r.back();
        r[registryIndex_]->registryIndex_ = registryIndex_;
        r.pop_back();
    }
}

}  // namespace engine
