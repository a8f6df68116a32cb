#pragma once
// Short helpers to assemble widget trees in code (scenes are built in C++).
//
//   GameObject* canvas = makeCanvas("HUD", 5);
//   GameObject* pause = makeButton(canvas, "PauseBtn", SpriteFactory::icon(Icon::Pause),
//                                  {1, 1}, {-70, -70}, {100, 100});
//   pause->getComponent<Button>()->addOnClick(page, [page](GameObject* b) { page->ButtonClicks(b); });
//
// `anchor` is a point of the parent (0..1, also used as the pivot), `position` the offset from
// it and `size` the size, in canvas units.
#include <glm/glm.hpp>
#include <string>

#include "platform/ui/UiTypes.h"

namespace engine {

class GameObject;
class Text;

GameObject* makeCanvas(std::string name, int sortOrder = 0);
// A bare element (a container) under `parent`.
GameObject* makeUiObject(GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                         glm::vec2 size);
// An element stretched over its parent.
GameObject* makeStretchedUiObject(GameObject* parent, std::string name);
GameObject* makeImage(GameObject* parent, std::string name, Sprite sprite, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size, glm::vec4 color = glm::vec4(1.0f));
GameObject* makeText(GameObject* parent, std::string name, std::string text, int fontSize, glm::vec2 anchor,
                     glm::vec2 position, glm::vec2 size, TextAnchor alignment = TextAnchor::MiddleCenter,
                     glm::vec4 color = glm::vec4(1.0f));
// An Image with a Button; `label`, when not empty, adds a centred Text child named "Text".
GameObject* makeButton(GameObject* parent, std::string name, Sprite sprite, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, std::string label = {},
                       glm::vec4 color = glm::vec4(1.0f));

}  // namespace engine
