/*
 * Builds framed panels and keeps registered elements in one of two placements, chosen by comparing
 * the screen's height with its width. An element is handed to a canvas's ShapeLayout while it
 * still stands as built, because its landscape placement is recorded from it at that moment. After
 * that apply() runs each frame and writes the placement that fits, while the onShape callbacks run
 * only on a change. A panel and its frame are tied together only by name and parent.
 */
#include "content/UiStyle.h"

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"

namespace content::ui_style {

engine::GameObject* framedPanel(engine::GameObject* parent, const std::string& name, glm::vec2 pos,
                                glm::vec2 size) {
    using engine::SpriteFactory;
    // The frame shows on both sides, so a 600 x 400 panel gets a 612 x 412 edge.
    const glm::vec2 outer = size + glm::vec2(2.0f * kPanelFrame);
    engine::makeImage(parent, name + "Edge",
                      SpriteFactory::roundedRect(static_cast<int>(outer.x), static_cast<int>(outer.y), 30),
                      {0.5f, 0.5f}, pos, outer, kPanelEdge);
    return engine::makeImage(parent, name,
                             SpriteFactory::roundedRect(static_cast<int>(size.x), static_cast<int>(size.y), 26),
                             {0.5f, 0.5f}, pos, size, kPanel);
}

void sizeFramedPanel(engine::GameObject* panel, glm::vec2 size) {
    using engine::SpriteFactory;
    auto resize = [](engine::GameObject* o, glm::vec2 sz, int radius) {
        o->getComponent<engine::UiElement>()->size = sz;
        o->getComponent<engine::Image>()->sprite =
            SpriteFactory::roundedRect(static_cast<int>(sz.x), static_cast<int>(sz.y), radius);
    };
    resize(panel, size, 26);
    // The edge is found by name under the panel's parent, so renaming or moving either one leaves
    // the frame at its old size.
    if (engine::Transform* parent = panel->transform().parent())
        if (engine::Transform* edge = parent->find(panel->name() + "Edge"))
            resize(edge->gameObject(), size + glm::vec2(2.0f * kPanelFrame), 30);
}

bool portraitScreen() {
    if (!engine::Engine::exists()) return false;
    const engine::Engine& e = engine::Engine::current();
    // A square screen counts as landscape.
    return e.screenHeight() > e.screenWidth();
}

void fitBothShapes(engine::GameObject* canvas) {
    auto* c = canvas->getComponent<engine::Canvas>();
    c->scaleMode = engine::CanvasScaleMode::Expand;
    c->portraitReferenceResolution = kPortraitDesign;
}

namespace {

void place(engine::GameObject& o, const Placement& p) {
    auto* el = o.getComponent<engine::UiElement>();
    if (!el) return;
    // This runs every frame for each entry, so anchors and position are set only when they differ.
    if (el->anchorMin != p.anchor || el->anchorMax != p.anchor) el->setAnchors(p.anchor, p.anchor);
    el->pivot = p.pivot;
    if (p.size != glm::vec2(0.0f)) el->size = p.size;
    const glm::vec2 pos = p.keepY ? glm::vec2(p.position.x, el->anchoredPosition().y) : p.position;
    if (el->anchoredPosition() != pos) el->setAnchoredPosition(pos);
}

}  // namespace

void ShapeLayout::add(engine::GameObject* o, const Placement& portrait) {
    auto* el = o ? o->getComponent<engine::UiElement>() : nullptr;
    if (!el) return;
    Entry e;
    e.object = o;
    // Keeping anchorMin alone is enough for an element anchored at one point; place() sets both
    // anchors from it.
    e.landscape = {el->anchorMin, el->anchoredPosition(), el->size, portrait.keepY, el->pivot};
    e.portrait = portrait;
    if (e.portrait.size == glm::vec2(0.0f)) e.portrait.size = el->size;
    if (e.portrait.pivot.x < 0.0f) e.portrait.pivot = e.portrait.anchor;
    entries_.push_back(e);
    // Placed at once, so that a page opened before the first frame slides to the right place.
    if (portraitScreen()) place(*o, e.portrait);
}

void ShapeLayout::addPanel(engine::GameObject* panel, glm::vec2 pos, glm::vec2 size) {
    if (!panel) return;
    // A zero size stays zero, which place() reads as keeping the present size; with the frame
    // added it would become a real size of 12 x 12.
    const glm::vec2 framed = size == glm::vec2(0.0f) ? size : size + glm::vec2(2.0f * kPanelFrame);
    if (size != glm::vec2(0.0f)) resizePanel(panel, size);  // first, while it has its wide size
    if (engine::Transform* parent = panel->transform().parent())
        if (engine::Transform* edge = parent->find(panel->name() + "Edge"))
            add(edge->gameObject(), {{0.5f, 0.5f}, pos, framed});
    add(panel, {{0.5f, 0.5f}, pos, size});
}

void ShapeLayout::resizePanel(engine::GameObject* panel, glm::vec2 size) {
    if (!panel) return;
    const glm::vec2 wide = panel->getComponent<engine::UiElement>()->size;
    engine::Ref<engine::GameObject> ref(panel);
    // place() changes only the element's size, so the pictures are redrawn here, on a change of
    // shape. The Ref lets the callback outlive the panel.
    onShape.emplace_back([ref, wide, size](bool portrait) {
        if (engine::GameObject* p = ref.get()) sizeFramedPanel(p, portrait ? size : wide);
    });
}

void ShapeLayout::apply() {
    const int shape = portraitScreen() ? 1 : 0;
    for (const Entry& e : entries_) {
        engine::GameObject* o = e.object.get();
        if (!o || engine::Tween::isTweening(o)) continue;
        place(*o, shape == 1 ? e.portrait : e.landscape);
    }
    // A callback must not add to onShape, as that could invalidate the iterators of this loop.
    if (shape != shape_)
        for (const auto& f : onShape) f(shape == 1);
    shape_ = shape;
}

void ShapeLayout::onUpdate() {
    apply();
}

ShapeLayout* shapeLayout(engine::GameObject* canvas) {
    if (auto* s = canvas->getComponent<ShapeLayout>()) return s;
    return canvas->addComponent<ShapeLayout>();
}

}  // namespace content::ui_style
