/*
 * Builds ready-to-use widget objects by creating a GameObject, adding its components and filling
 * in their fields. makeImage() and makeText() start from makeUiObject(), which handles placement,
 * and makeButton() extends makeImage(). The returned pointer lets the caller adjust the object or
 * use it as the parent of further widgets.
 */
#include "platform/ui/UiBuild.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"

namespace engine {

GameObject* makeCanvas(std::string name, int sortOrder) {
    GameObject* o = GameObject::create(std::move(name));
    o->addComponent<Canvas>()->sortOrder = sortOrder;
    return o;
}

GameObject* makeUiObject(GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 position,
                         glm::vec2 size) {
    // A null parent is allowed and passes on a null transform.
    GameObject* o = GameObject::create(std::move(name), parent ? &parent->transform() : nullptr);
    auto* e = o->addComponent<UiElement>();
    e->setAnchor(anchor);
    e->size = size;
    e->setAnchoredPosition(position);
    return o;
}

GameObject* makeStretchedUiObject(GameObject* parent, std::string name) {
    GameObject* o = GameObject::create(std::move(name), parent ? &parent->transform() : nullptr);
    o->addComponent<UiElement>()->stretch();
    return o;
}

GameObject* makeImage(GameObject* parent, std::string name, Sprite sprite, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size, glm::vec4 color) {
    GameObject* o = makeUiObject(parent, std::move(name), anchor, position, size);
    auto* img = o->addComponent<Image>(sprite);
    img->color = color;
    return o;
}

GameObject* makeText(GameObject* parent, std::string name, std::string text, int fontSize, glm::vec2 anchor,
                     glm::vec2 position, glm::vec2 size, TextAnchor alignment, glm::vec4 color) {
    GameObject* o = makeUiObject(parent, std::move(name), anchor, position, size);
    auto* t = o->addComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->color = color;
    return o;
}

GameObject* makeButton(GameObject* parent, std::string name, Sprite sprite, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, std::string label, glm::vec4 color) {
    GameObject* o = makeImage(parent, std::move(name), sprite, anchor, position, size, color);
    // The Button sits on the same object as the Image, so both share one rectangle.
    o->addComponent<Button>();
    // The label fills the button and follows its size. `color` goes to the image only; the text
    // keeps its default colour.
    if (!label.empty()) {
        GameObject* t = makeStretchedUiObject(o, "Text");
        auto* txt = t->addComponent<Text>();
        txt->text = std::move(label);
        // The font size is 40% of the button's height with the fraction cut off: 100 gives 40 and
        // 72 gives 28. It is set once, so resizing the button later leaves it unchanged.
        txt->fontSize = static_cast<int>(size.y * 0.4f);
        txt->alignment = TextAnchor::MiddleCenter;
        // A long label runs past the button's sides instead of breaking into a second line.
        txt->wrap = false;
    }
    return o;
}

}  // namespace engine
