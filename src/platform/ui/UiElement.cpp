/*
 * Turns anchors, pivot, size and the transform's position and scale into a rectangle on screen.
 * placementOf climbs from an object to its root canvas, then works back down with childPlacement,
 * carrying a rectangle in unscaled canvas units and a mapping from those units to pixels. The
 * mapping is applied only at the end, by Placement::screen, so scale never enters the anchor
 * arithmetic. No result is cached here: a query walks the parents again and sees the transforms as
 * they are now.
 */
#include "platform/ui/UiElement.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace engine {

glm::vec2 UiElement::anchoredPosition() const {
    const glm::vec3& p = transform().localPosition();
    return {p.x, p.y};
}

void UiElement::setAnchoredPosition(glm::vec2 p) {
    transform().setLocalPosition({p.x, p.y, transform().localPosition().z});
}

void UiElement::setAnchor(glm::vec2 a) {
    anchorMin = anchorMax = pivot = a;
}

void UiElement::setAnchors(glm::vec2 mn, glm::vec2 mx) {
    anchorMin = mn;
    anchorMax = mx;
}

void UiElement::stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    size = {0, 0};
    setAnchoredPosition({0, 0});
}

// In a parent 200 wide, anchors 0 and 1, size -20, pivot 0.5 and position 0 give a span of 200, a
// width of 180, a pivot at 100 and so a left edge at 10.
UiRect UiElement::rectInParent(glm::vec2 ps) const {
    glm::vec2 aMin = anchorMin * ps, aMax = anchorMax * ps;
    glm::vec2 sz = (aMax - aMin) + size;
    glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition();
    glm::vec2 mn = pivotPos - sz * pivot;
    return {mn.x, mn.y, sz.x, sz.y};
}

UiRect UiElement::screenRect() const {
    return uiScreenRect(*gameObject());
}

namespace uilayout {

Placement rootPlacement(const Canvas& canvas) {
    Placement p;
    glm::vec2 sz = canvas.size();
    p.local = {0, 0, sz.x, sz.y};
    float s = canvas.scaleFactor();
    p.mapping.scale = {s, s};
    return p;
}

Placement childPlacement(const GameObject& child, const Placement& parent) {
    Placement p;
    const Transform& t = child.transform();
    glm::vec2 pivot{0.5f};
    if (const auto* e = child.getComponent<UiElement>()) {
        UiRect r = e->rectInParent(parent.local.size());
        p.local = {parent.local.x + r.x, parent.local.y + r.y, r.width, r.height};
        pivot = e->pivot;
    } else {
        const glm::vec3& lp = t.localPosition();
        p.local = {parent.local.x + lp.x, parent.local.y + lp.y, parent.local.width, parent.local.height};
    }
    glm::vec2 pp = p.local.min() + p.local.size() * pivot;
    glm::vec2 sc{t.localScale().x, t.localScale().y};
    // q ↦ parent(pp + (q - pp) * sc)
    p.mapping.scale = parent.mapping.scale * sc;
    // Chosen so that the pivot point pp lands where the parent puts it, whatever the scale. With
    // an identity parent, pp 100 and scale 2, the offset is -100: 100 stays at 100 and 110 goes to
    // 120.
    p.mapping.offset = parent.mapping.apply(pp) - p.mapping.scale * pp;
    return p;
}

bool placementOf(const GameObject& object, Placement& out, Canvas** canvasOut) {
    // Filled from the object upwards and without the root canvas, so the loop below runs it
    // backwards. A canvas that is not a root is placed like an ordinary object.
    std::vector<const GameObject*> chain;
    Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject* o = t->gameObject();
        if (auto* c = o->getComponent<Canvas>()) {
            if (c->isRoot()) {
                root = c;
                break;
            }
        }
        chain.push_back(o);
    }
    // Written on failure too, as null, while out is left untouched.
    if (canvasOut) *canvasOut = root;
    if (!root) return false;
    Placement p = rootPlacement(*root);
    for (size_t i = chain.size(); i-- > 0;) p = childPlacement(*chain[i], p);
    out = p;
    return true;
}

}  // namespace uilayout

UiRect uiScreenRect(const GameObject& object, Canvas** canvasOut) {
    uilayout::Placement p;
    if (!uilayout::placementOf(object, p, canvasOut)) return {};
    return p.screen();
}

Canvas* uiRootCanvas(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<Canvas>(); c && c->isRoot()) return c;
    return nullptr;
}

}  // namespace engine
