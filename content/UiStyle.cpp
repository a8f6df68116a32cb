#include "content/UiStyle.h"

#include "platform/ui/SpriteFactory.h"
#include "platform/ui/UiBuild.h"

namespace content::ui_style {

engine::GameObject* framedPanel(engine::GameObject* parent, const std::string& name, glm::vec2 pos,
                                glm::vec2 size) {
    using engine::SpriteFactory;
    const glm::vec2 outer = size + glm::vec2(2.0f * kPanelFrame);
    engine::makeImage(parent, name + "Edge",
                      SpriteFactory::roundedRect(static_cast<int>(outer.x), static_cast<int>(outer.y), 30),
                      {0.5f, 0.5f}, pos, outer, kPanelEdge);
    return engine::makeImage(parent, name,
                             SpriteFactory::roundedRect(static_cast<int>(size.x), static_cast<int>(size.y), 26),
                             {0.5f, 0.5f}, pos, size, kPanel);
}

}  // namespace content::ui_style
