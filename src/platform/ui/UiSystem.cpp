/*
 * Routes pointers and keys to widgets in beginFrame and rebuilds the draw list in endFrame. Both
 * rely on layout, which walks the root canvases back to front and records raycast targets in
 * hits_, so a backward search finds the topmost one. hitsCurrent_ says whether that list may be
 * reused; beginFrame and a successful click clear it, and ensureHits lays out again on demand. A
 * pointer gets its owner when it goes down and keeps it until it ends. Holds from the keyboard and
 * the virtual buttons are merged by name before Input hears of them.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Joystick.h"
#include "platform/input/VirtualButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GuiText.h"
#include "platform/ui/GuiTexture.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiLayout.h"

namespace engine {

namespace {

using uilayout::Placement;

// Exactly one of texture and text is set; painting tests texture to choose its branch.
struct GuiItem {
    float depth;
    std::uint64_t seq;
    GuiTexture* texture;
    GuiText* text;
};

// Text that yields no runs adds nothing. The alignment picks only the horizontal part of the
// anchor; the vertical part is Upper in all three cases.
void paintGuiText(UiDrawList& out, const GuiText& t) {
    auto runs = textengine::makeRuns(t.text, t.richText, t.color, t.fontStyle == FontStyle::Bold);
    if (runs.empty()) return;
    auto layout = textengine::layoutRuns(
        runs, textengine::pixelSizeFor(static_cast<float>(t.effectiveFontSize())), t.lineSpacing, 0.0f);
    TextAnchor lines = t.alignment == TextAlignment::Left     ? TextAnchor::UpperLeft
                       : t.alignment == TextAlignment::Center ? TextAnchor::UpperCenter
                                                              : TextAnchor::UpperRight;
    textengine::emitLayout(out, layout, t.screenRect(), lines, glm::vec4(1.0f), glm::vec4(0.0f));
}

// Engines already told that a control has no UI system.
std::unordered_set<const Engine*>& warnedEngines() {
    static std::unordered_set<const Engine*> s;
    return s;
}

}  // namespace

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::find() {
    if (!Engine::exists()) return nullptr;
    Engine& e = Engine::current();
    if (auto* s = e.system<UiSystem>()) return s;
    // insert reports true only for an engine not yet in the set, so repeated calls do not flood
    // the log.
    if (warnedEngines().insert(&e).second)
        logWarning("UI: no UiSystem installed; on-screen controls and buttons do nothing");
    return nullptr;
}

void UiSystem::ensureHits() {
    if (!hitsCurrent_) layout(false);
}

// Without paint the hit list is still rebuilt, but the draw list keeps what the last painted pass
// put there.
void UiSystem::layout(bool paint) {
    hitsCurrent_ = true;
    hits_.clear();
    if (paint) drawList_.clear();

    // The older screen-space layer, by depth, beneath every canvas.
    std::vector<GuiItem> gui;
    for (GuiTexture* t : GuiTexture::enabledTextures())
        if (t->isActiveAndEnabled())
            gui.push_back({t->transform().position().z, t->enableSequence(), t, nullptr});
    for (GuiText* t : GuiText::enabledTexts())
        if (t->isActiveAndEnabled())
            gui.push_back({t->transform().position().z, t->enableSequence(), nullptr, t});
    // Smaller z is drawn first and ends up beneath; equal depths fall back to enable order. Items
    // (depth 1, seq 5), (0, 9), (1, 7) are drawn in the order 9, 5, 7.
    std::stable_sort(gui.begin(), gui.end(), [](const GuiItem& a, const GuiItem& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.seq < b.seq;
    });
    if (paint) {
        for (const GuiItem& g : gui) {
            if (g.texture) {
                const GuiTexture& t = *g.texture;
                if (t.color.a <= 0.0f) continue;
                UiRect r = t.screenRect();
                if (r.empty()) continue;
                UiQuad q;
                q.min = r.min();
                q.max = r.max();
                q.uvMin = t.texture.uvMin;
                q.uvMax = t.texture.uvMax;
                q.color = t.color;
                q.texture = t.texture.texture;
                drawList_.quads.push_back(q);
            } else {
                paintGuiText(drawList_, *g.text);
            }
        }
    }

    // Canvases by sort order, each in hierarchy order.
    std::vector<Canvas*> roots;
    // Nested canvases are skipped here because the walk from their root reaches them as children;
    // listing them too would draw them twice.
    for (Canvas* c : Canvas::enabledCanvases())
        if (c->isActiveAndEnabled() && c->isRoot()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder
                                            : a->enableSequence() < b->enableSequence();
    });

    // Visits an object before its children and siblings in order, so children cover their parent
    // and later siblings cover earlier ones. hits_ gets the same order, which topmostHit depends
    // on.
    struct Visit {
        UiSystem& sys;
        bool paint;
        void operator()(GameObject& obj, const Placement& place, const glm::vec4& clip) {
            UiRect screen = place.screen();
            glm::vec4 tint{1.0f};
            // The tint reaches the graphics on the button's own object only; children start again
            // from white.
            if (auto* b = obj.getComponent<Button>(); b && b->enabled()) tint = b->currentTint();
            for (const auto& comp : obj.components()) {
                auto* g = dynamic_cast<Graphic*>(comp.get());
                if (!g || !g->enabled() || g->destroyRequested()) continue;
                if (paint) {
                    UiPaint p;
                    p.out = &sys.drawList_;
                    p.rect = screen;
                    // A negative scale mirrors the mapping, but a pixel density has to stay
                    // positive.
                    p.pixelsPerUnit = std::abs(place.mapping.scale.y);
                    p.tint = tint;
                    p.clip = clip;
                    g->populate(p);
                }
                // The clip is kept with the hit so that the hidden part of a scrolled or masked
                // widget takes no input either.
                if (g->raycastTarget) sys.hits_.push_back({Ref<GameObject>(&obj), screen, clip});
            }
            // Clipping starts with the children: the element's own graphics above still used the
            // inherited clip. Where the two rectangles do not meet, intersectClip returns a small
            // off-screen box, since a zero one would mean no clipping.
            glm::vec4 childClip = clip;
            if (auto* e = obj.getComponent<UiElement>(); e && e->clipChildren)
                childClip = uilayout::intersectClip(clip, screen);
            for (Transform* ch : obj.transform().children()) {
                GameObject* c = ch->gameObject();
                if (!c->activeInHierarchy()) continue;
                (*this)(*c, uilayout::childPlacement(*c, place), childClip);
            }
        }
    };
    Visit visit{*this, paint};
    for (Canvas* c : roots) visit(*c->gameObject(), uilayout::rootPlacement(*c), glm::vec4(0.0f));
}

void UiSystem::build() {
    auto& fonts = textengine::FontLibrary::shared();
    // Done before the layout so that an overflow left from earlier text work does not force a
    // second pass.
    fonts.resetIfOverflowed();
    layout(true);
    if (fonts.overflowed()) {
        // Too many sizes and glyphs for the atlas: start it afresh and draw the frame again.
        fonts.resetIfOverflowed();
        // There is a single retry. If the fresh atlas overflows as well, this result stands and
        // the next build starts by resetting it.
        layout(true);
    }
}

// Objects may have died or been switched off since the layout, for example in a click handler, so
// each hit is checked again and the search goes on to the one beneath.
GameObject* UiSystem::topmostHit(glm::vec2 p) const {
    for (size_t i = hits_.size(); i-- > 0;) {
        const Hit& h = hits_[i];
        GameObject* o = h.object.get();
        if (!o || !o->activeInHierarchy() || o->destroyRequested()) continue;
        if (h.rect.contains(p) && uilayout::clipContains(h.clip, p)) return o;
    }
    return nullptr;
}

GameObject* UiSystem::raycast(glm::vec2 screenPoint) {
    // Lays out unconditionally instead of calling ensureHits, so a caller in mid-frame sees
    // widgets moved or created since the pointers were routed.
    layout(false);
    return topmostHit(screenPoint);
}

bool UiSystem::isPointerCaptured(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // A Blocker counts as captured: a press on a plain raycast graphic belongs to the UI although
    // no control reacts to it.
    return it != pointers_.end() && it->second.owner != Owner::None;
}

void UiSystem::pointerBegan(int id, Pointer& p) {
    p.owner = Owner::None;
    ensureHits();
    if (GameObject* hit = topmostHit(p.position)) {
        // Any hit takes the pointer, even if no control is found. The walk then looks for the
        // nearest control on the hit object or above it, so a label inside a button presses the
        // button.
        p.owner = Owner::Blocker;
        for (Transform* t = &hit->transform(); t; t = t->parent()) {
            GameObject* o = t->gameObject();
            if (auto* b = o->getComponent<Button>(); b && b->enabled()) {
                p.owner = Owner::Button;
                p.button = b;
                // A count, not a flag, because several fingers may rest on one button; each one
                // takes back its own press when it lifts or vanishes.
                ++b->pressCount_;
                break;
            }
            if (auto* j = o->getComponent<Joystick>(); j && j->isActiveAndEnabled()) {
                // A joystick that refuses the pointer still ends the walk, and the pointer stays a
                // Blocker.
                if (j->pointerDown(id, p.position)) {
                    p.owner = Owner::Joystick;
                    p.joystick = j;
                }
                break;
            }
            if (auto* v = o->getComponent<VirtualButton>(); v && v->isActiveAndEnabled()) {
                p.owner = Owner::Virtual;
                p.virtualButton = v;
                break;
            }
            // Tested after the controls, so one placed on the root canvas object itself is still
            // found, while anything above the canvas is not searched.
            if (o->getComponent<Canvas>() && o->getComponent<Canvas>()->isRoot()) break;
        }
        return;
    }
    // Controls drawn without a raycast graphic (the older screen-space layer) still take
    // pointers inside their area; the last enabled is on top.
    const auto& sticks = Joystick::enabledJoysticks();
    // Reached only when no raycast target was hit. A stick that refuses the pointer passes it on
    // to the one enabled before it.
    for (size_t i = sticks.size(); i-- > 0;) {
        Joystick* j = sticks[i];
        if (j->isActiveAndEnabled() && j->screenArea().contains(p.position) &&
            j->pointerDown(id, p.position)) {
            p.owner = Owner::Joystick;
            p.joystick = j;
            return;
        }
    }
}

void UiSystem::pointerEnded(int id, Pointer& p, bool canceled) {
    if (p.owner == Owner::Button) {
        if (Button* b = p.button.get()) {
            if (b->pressCount_ > 0) --b->pressCount_;
            // The press has been taken back by now, so a canceled pointer leaves the button
            // released but not clicked.
            if (canceled) return;
            // A click: the pointer comes up over the button it went down on.
            ensureHits();
            GameObject* top = topmostHit(p.position);
            Button* over = nullptr;
            // Climbs from whatever lies under the lifting pointer to the nearest enabled button,
            // as pointerBegan does, so pressing on a button's label and lifting on its background
            // is still a click.
            for (Transform* t = top ? &top->transform() : nullptr; t; t = t->parent()) {
                if (auto* bb = t->gameObject()->getComponent<Button>(); bb && bb->enabled()) {
                    over = bb;
                    break;
                }
            }
            if (over == b && b->click()) hitsCurrent_ = false;  // handlers may change the screen
        }
    } else if (p.owner == Owner::Joystick) {
        if (Joystick* j = p.joystick.get()) j->pointerUp(id);
    }
}

// The order matters: pointers are gathered, matched with those of earlier frames and given owners,
// then vanished ones are dropped, and only then are keys and virtual buttons read, because the
// latter depend on the owners.
void UiSystem::routePointers() {
    Engine& e = Engine::current();
    Input& in = e.input();
    const long long frame = e.frameCount();

    struct Current {
        int id;
        glm::vec2 pos;
        bool ending;
        bool canceled;
    };
    std::vector<Current> now;
    const auto& touches = in.touches();
    for (size_t i = 0; i < touches.size(); ++i) {
        if (!in.multiTouchEnabled() && i > 0) break;
        const Touch& t = touches[i];
        now.push_back({t.fingerId, t.position,
                       t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled,
                       t.phase == TouchPhase::Canceled});
    }
    const bool mouseHeld = in.getMouseButton(0), mouseDown = in.getMouseButtonDown(0),
               mouseUp = in.getMouseButtonUp(0);
    // The window mirrors the left button as a touch at the mouse position; that touch stands
    // for the mouse, or every click would count twice.
    bool mirrored = false;
    for (const Touch& t : touches)
        if (glm::length(t.position - in.mousePosition()) < 0.5f) mirrored = true;
    // A mouse already tracked stays in the list even if a mirroring touch turns up, so that it
    // receives its end. A button that is no longer held and shows no release this frame ends as
    // canceled, without a click.
    const bool mouseTracked = pointers_.count(kMousePointer) > 0;
    if ((mouseHeld || mouseDown || mouseUp || mouseTracked) && (!mirrored || mouseTracked))
        now.push_back({kMousePointer, in.mousePosition(), !mouseHeld, !mouseHeld && !mouseUp});

    // Where every pointer of this frame was, for the virtual buttons (a tap that began and
    // ended inside this frame still presses for one frame).
    struct Seen {
        glm::vec2 pos;
        Owner owner;
    };
    std::vector<Seen> seen;

    for (const Current& c : now) {
        auto it = pointers_.find(c.id);
        bool fresh = it == pointers_.end();
        if (fresh) {
            if (c.id == kMousePointer && !mouseDown && !mouseHeld) continue;  // an up we never saw go down
            it = pointers_.emplace(c.id, Pointer{}).first;
            it->second.position = c.pos;
            pointerBegan(c.id, it->second);
        } else if (it->second.position != c.pos) {
            // Stored before the end is handled, so the click test uses the place of the lift, and
            // a joystick gets its last move before pointerUp.
            it->second.position = c.pos;
            if (it->second.owner == Owner::Joystick)
                if (Joystick* j = it->second.joystick.get()) j->pointerMove(c.id, c.pos);
        }
        // Marks the pointer as present; the sweep below drops those still carrying an older frame
        // number.
        it->second.seenFrame = frame;
        if (!c.ending || fresh) seen.push_back({c.pos, it->second.owner});
        if (c.ending) {
            pointerEnded(c.id, it->second, c.canceled);
            pointers_.erase(it);
        }
    }
    // Pointers that vanished without an end (focus lost, input cleared): let go without a click.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (it->second.seenFrame == frame) {
            ++it;
            continue;
        }
        Pointer& p = it->second;
        if (p.owner == Owner::Button)
            if (Button* b = p.button.get(); b && b->pressCount_ > 0) --b->pressCount_;
        if (p.owner == Owner::Joystick)
            if (Joystick* j = p.joystick.get()) j->pointerUp(it->first);
        it = pointers_.erase(it);
    }

    std::map<std::string, bool, std::less<>> holds;
    if (in.getKeyDown(Key::Escape) && backHandler && backHandler()) backTaken_ = true;
    // Testing the key-down as well keeps the block for the whole frame if the key is pressed and
    // released within it.
    if (backTaken_ && !in.getKey(Key::Escape) && !in.getKeyDown(Key::Escape)) backTaken_ = false;
    keyboard_.apply(in, holds);
    // Runs after the keyboard has filled holds, to override it, and before the virtual buttons,
    // which can still hold the same name.
    if (backTaken_)
        for (const KeyboardControls::Binding& b : keyboard_.bindings)
            if (b.key == Key::Escape) holds[b.button] = false;
    for (VirtualButton* v : VirtualButton::enabledButtons()) {
        bool held = false;
        if (v->isActiveAndEnabled()) {
            UiRect r = v->screenRect();
            for (const Seen& s : seen) {
                // The test is on the pointer's present position, so a finger sliding onto a
                // virtual button presses it and sliding off releases it. Pointers owned by a
                // Button, a Joystick or a Blocker do not count.
                if ((s.owner == Owner::None || s.owner == Owner::Virtual) && r.contains(s.pos)) {
                    held = true;
                    break;
                }
            }
        }
        v->setPressed(held);
        bool& h = holds[v->buttonName];
        // Sources sharing a name are combined: if the first of two "Jump" buttons is held and the
        // second is not, the name stays held.
        h = h || held;
    }
    applyButtonHolds(holds);
}

// Turns held states into single presses and releases. "Jump" turning true calls pressButton once,
// staying true does nothing, and turning false or missing from the map calls releaseButton. Only
// names in heldByUs_ are released, so presses made elsewhere under other names are left alone.
void UiSystem::applyButtonHolds(const std::map<std::string, bool, std::less<>>& holds) {
    Input& in = Engine::current().input();
    for (const auto& [name, held] : holds) {
        if (held && !heldByUs_.count(name)) {
            in.pressButton(name);
            heldByUs_.insert(name);
        }
    }
    for (auto it = heldByUs_.begin(); it != heldByUs_.end();) {
        auto h = holds.find(*it);
        if (h == holds.end() || !h->second) {
            in.releaseButton(*it);
            it = heldByUs_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiSystem::beginFrame(float) {
    Input& in = Engine::current().input();
    const glm::vec2 mouse = in.mousePosition();
    if (in.touchCount() > 0)
        pointerDelta_ = in.touch(0).deltaPosition;
    else
        pointerDelta_ = mouseSeen_ ? mouse - lastMouse_ : glm::vec2(0.0f);
    // Updated on touch frames too, so the first mouse movement after a touch covers one frame and
    // not the whole time the finger was down.
    lastMouse_ = mouse;
    mouseSeen_ = true;
    // Laid out again only when a pointer goes down or up this frame (most frames have none).
    hitsCurrent_ = false;
    routePointers();
}

void UiSystem::endFrame(float) {
    if (painting_) build();
}

}  // namespace engine
