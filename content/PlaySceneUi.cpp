#include "content/PlaySceneUi.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "camera/FollowDinoCam.h"
#include "content/FindByName.h"
#include "content/StartScene.h"
#include "content/TargetPictures.h"
#include "content/UiStyle.h"
#include "level/GamePlayScript.h"
#include "level/LevelFailPage.h"
#include "level/LevelMissionpage.h"
#include "level/Levelcompletepage.h"
#include "level/PlayArea.h"
#include "menu/HelpPopUp.h"
#include "missions/CityTaskScript.h"
#include "missions/DinoCollider.h"
#include "missions/GameTimerHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Overlay.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GuiText.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"
#include "ui/TextUPtween.h"
#include "ui/Text_Up.h"

using namespace engine;

namespace content {
namespace {

using namespace ui_style;  // NOLINT: the shared palette

// Layers the map cameras draw (see content/Models.h): the corner map leaves out small props and
// trees, the full map people and animals too.
constexpr std::uint32_t layerBit(int layer) {
    return 1u << static_cast<unsigned>(layer);
}
constexpr int kLayerMapIcons = 12;
constexpr std::uint32_t kCornerMapMask = layerBit(0) | layerBit(9) | layerBit(10) | layerBit(kLayerMapIcons);
// Where the full map shows, as fractions of the screen (x, y, w, h).
const glm::vec4 kFullMapWindow{0.06f, 0.07f, 0.88f, 0.78f};
// The corner map's frame, in canvas units; the corner camera draws inside it.
constexpr float kMiniMapFrame = 6.0f;
constexpr std::uint32_t kFullMapMask = layerBit(0) | layerBit(9) | layerBit(kLayerMapIcons);

Sprite rounded(int w, int h, int r) {
    return SpriteFactory::roundedRect(w, h, r);
}

// An element at `anchor` of its parent with its own `pivot`.
GameObject* element(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pivot,
                    glm::vec2 pos, glm::vec2 size) {
    GameObject* o = makeUiObject(parent, name, anchor, pos, size);
    auto* ui = o->getComponent<UiElement>();
    ui->pivot = pivot;
    ui->setAnchoredPosition(pos);
    return o;
}

Text* label(GameObject* parent, const std::string& name, const std::string& text, int size, glm::vec2 pos,
            glm::vec2 box, TextAnchor align = TextAnchor::MiddleCenter, glm::vec4 color = kWhite,
            FontStyle style = FontStyle::Normal, glm::vec2 anchor = {0.5f, 0.5f},
            glm::vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = element(parent, name, anchor, pivot, pos, box);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->color = color;
    t->fontStyle = style;
    return t;
}

Image* image(GameObject* parent, const std::string& name, Sprite sprite, glm::vec2 pos, glm::vec2 size,
             glm::vec4 color = kWhite, glm::vec2 anchor = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = element(parent, name, anchor, pivot, pos, size);
    auto* img = o->addComponent<Image>(sprite);
    img->color = color;
    return img;
}

// A rounded button with a caption and, optionally, an icon left of it.
GameObject* button(GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 pos,
                   glm::vec2 size, glm::vec4 color, std::function<void(GameObject*)> onClick, Object* owner,
                   std::optional<Icon> icon = std::nullopt, glm::vec2 anchor = {0.5f, 0.5f}) {
    GameObject* b = element(parent, name, anchor, anchor, pos, size);
    b->addComponent<Image>(rounded(static_cast<int>(size.x), static_cast<int>(size.y), 18))->color = color;
    auto* btn = b->addComponent<Button>();
    if (onClick) btn->addOnClick(owner, std::move(onClick));
    const float iconSize = size.y * 0.6f;
    // The caption takes the room right of the icon, shrinking to fit a narrow button.
    constexpr float kPad = 12.0f;
    float textLeft = kPad;
    if (icon) {
        image(b, "Icon", SpriteFactory::icon(*icon), {caption.empty() ? 0.0f : size.y * 0.55f, 0.0f},
              {iconSize, iconSize}, kWhite, caption.empty() ? glm::vec2(0.5f) : glm::vec2(0.0f, 0.5f),
              caption.empty() ? glm::vec2(0.5f) : glm::vec2(0.5f, 0.5f))
            ->raycastTarget = false;
        if (!caption.empty()) textLeft = size.y * 0.55f + iconSize * 0.5f + 6.0f;
    }
    if (!caption.empty()) {
        const int fontSize = static_cast<int>(std::min(size.y * 0.42f, 34.0f));
        Text* t = label(b, "Text", caption, fontSize, {(textLeft - kPad) * 0.5f, 0.0f},
                        {size.x - textLeft - kPad, size.y}, TextAnchor::MiddleCenter, kWhite, FontStyle::Bold);
        t->wrap = false;
        t->bestFit = true;
        t->maxSize = fontSize;
        t->minSize = fontSize * 3 / 4;
    }
    return b;
}

// A rectangular outline of `thickness` around an element of `size` (drawn inside its edge).
void frame(GameObject* parent, glm::vec2 size, float thickness, glm::vec4 color) {
    const glm::vec2 bars[4][2] = {{{0, size.y * 0.5f - thickness * 0.5f}, {size.x, thickness}},
                                  {{0, -size.y * 0.5f + thickness * 0.5f}, {size.x, thickness}},
                                  {{-size.x * 0.5f + thickness * 0.5f, 0}, {thickness, size.y}},
                                  {{size.x * 0.5f - thickness * 0.5f, 0}, {thickness, size.y}}};
    for (int i = 0; i < 4; ++i)
        image(parent, "Frame" + std::to_string(i), SpriteFactory::white(), bars[i][0], bars[i][1], color)
            ->raycastTarget = false;
}

// An outline of `thickness` inside the edge of an element of any size.
void stretchedFrame(GameObject* parent, float thickness, glm::vec4 color) {
    struct Edge {
        glm::vec2 min, max, pivot, size;
    };
    const Edge edges[4] = {{{0, 1}, {1, 1}, {0.5f, 1}, {0, thickness}},
                           {{0, 0}, {1, 0}, {0.5f, 0}, {0, thickness}},
                           {{0, 0}, {0, 1}, {0, 0.5f}, {thickness, 0}},
                           {{1, 0}, {1, 1}, {1, 0.5f}, {thickness, 0}}};
    for (int i = 0; i < 4; ++i) {
        GameObject* bar = makeStretchedUiObject(parent, "Frame" + std::to_string(i));
        auto* el = bar->getComponent<UiElement>();
        el->setAnchors(edges[i].min, edges[i].max);
        el->pivot = edges[i].pivot;
        el->size = edges[i].size;
        el->setAnchoredPosition({0, 0});
        Image* img = bar->addComponent<Image>(SpriteFactory::white());
        img->color = color;
        img->raycastTarget = false;
    }
}

// Where a page's panel of `panel` canvas units (frame included) stands on a canvas of `canvas`
// units, as an offset of its centre from the canvas's centre (y up): centred when that keeps it
// clear of the medium banner in the top-left corner, else moved right of the banner or down below
// it, whichever moves it less. `rightReserve` units at the right edge are kept free as well (the
// more-games card beside the complete page, the follow card beside the fail page). The banner and
// the cards are measured in units of their own canvas, `outside` of the page's units each.
glm::vec2 panelOffsetClearOfBanner(glm::vec2 canvas, glm::vec2 panel, float rightReserve, float outside) {
    constexpr float kGap = 12.0f;
    const glm::vec2 half = panel * 0.5f, centre = canvas * 0.5f;
    const float freeLeft = services::kMediumBannerRight * outside + kGap;
    const float freeTop = services::kMediumBannerBottom * outside + kGap;
    const float rightLimit = canvas.x - std::max(rightReserve, 0.0f) * outside - kGap;
    const float left = centre.x - half.x, top = centre.y - half.y;
    if ((left >= freeLeft || top >= freeTop) && centre.x + half.x <= rightLimit) return {0.0f, 0.0f};
    // Below the banner but into the room kept at the right (a narrow, tall screen): moved left
    // as far as that takes, if the left edge allows.
    const float intoReserve = centre.x + half.x - rightLimit;
    if (top >= freeTop && intoReserve > 0.0f && left - intoReserve >= kGap) return {-intoReserve, 0.0f};
    const float dx = freeLeft - left;
    const bool rightFits = centre.x + dx + half.x <= rightLimit;
    const float dy = freeTop - top;
    const bool downFits = centre.y + dy + half.y <= canvas.y - kGap && centre.x + half.x <= rightLimit;
    if (downFits && (!rightFits || dy < dx)) return {0.0f, -dy};
    // Too wide for the room right of the banner: as far right as the right edge allows.
    return {rightFits ? dx : std::max(0.0f, rightLimit - centre.x - half.x), 0.0f};
}

// Moves a page (its root, which holds the panel centred) so that the panel keeps clear of the
// medium banner the page is shown with, on every screen shape; the dim backdrop, a child, stays
// on the whole screen. Runs late every frame, as the screen may turn while the page is up.
class PanelClearOfBanner : public Cloneable<PanelClearOfBanner, Behaviour> {
  public:
    Ref<GameObject> panel;  // a framed panel: its frame is counted in
    float rightReserve = 0.0f;
    Ref<GameObject> dim;

    void apply() {
        Canvas* canvas = nullptr;
        for (Transform* t = transform().parent(); t && !canvas; t = t->parent())
            canvas = t->gameObject()->getComponent<Canvas>();
        if (!canvas) return;
        // The banners and the cards beside the pages are drawn on the overlay's canvases.
        const Canvas* overlay = services::Overlay::layer(services::OverlayLayer::Banner)->getComponent<Canvas>();
        const float outside = overlay->scaleFactor() / canvas->scaleFactor();
        GameObject* p = panel.get();
        if (!p) return;
        const glm::vec2 framed = p->getComponent<UiElement>()->size + glm::vec2(2.0f * kPanelFrame);
        // On a tall screen the cards stand in the top right corner, no lower than the banner.
        const glm::vec2 size = canvas->size();
        const glm::vec2 offset =
            panelOffsetClearOfBanner(size, framed, size.y > size.x ? 0.0f : rightReserve, outside);
        gameObject()->getComponent<UiElement>()->setAnchoredPosition(offset);
        if (GameObject* d = dim.get()) d->getComponent<UiElement>()->setAnchoredPosition(-offset);
    }

  protected:
    void onEnabled() override { apply(); }
    void onLateUpdate() override { apply(); }
};

// Draws a label's "name   value" text (the spaces are part of the text) as two columns, the value
// at `column` units from the label's left edge, so that the rows of a table line up in a
// proportional font. The label keeps its text (what the page writes there) and is not drawn.
class TwoColumns : public Cloneable<TwoColumns, Behaviour> {
  public:
    float column = 0.0f;

    void build(Text* source) {
        source_ = source;
        const glm::vec2 box = source->gameObject()->getComponent<UiElement>()->size;
        auto part = [&](const char* name, float x, float width) {
            Text* t = label(source->gameObject(), name, "", source->fontSize, {x, 0}, {width, box.y},
                            TextAnchor::MiddleLeft, source->color, source->fontStyle, {0, 0.5f}, {0, 0.5f});
            t->wrap = false;
            return t;
        };
        name_ = part("Name", 0.0f, column - 8.0f);
        value_ = part("Value", column, box.x - column);
        source->setEnabled(false);
    }

  protected:
    void onLateUpdate() override {
        Text* src = source_.get();
        if (!src || src->text == shown_) return;
        shown_ = src->text;
        const size_t gap = shown_.find("  ");
        const size_t value = gap == std::string::npos ? gap : shown_.find_first_not_of(' ', gap);
        if (Text* n = name_.get()) n->text = shown_.substr(0, gap);
        if (Text* v = value_.get()) v->text = value == std::string::npos ? std::string() : shown_.substr(value);
    }

  private:
    Ref<Text> source_, name_, value_;
    std::string shown_;
};

// What the two help panels (the briefing's "?" and the first start of level 1) say.
constexpr const char* kHowToPlay =
    "Steer with the joystick: push it further to run.\nTap Jump to leap over things.\nSmash the "
    "mission's targets before the clock\nruns out, then collect your coins!";

// A full-screen page root that dims and blocks what lies below, with a framed panel. A page shown
// with the medium banner keeps its panel clear of it (and of `rightReserve` units at the right).
GameObject* pageRoot(GameObject* canvas, const std::string& name, glm::vec2 panelSize, GameObject** panelOut,
                     bool withMediumBanner = false, float rightReserve = 0.0f) {
    GameObject* root = makeStretchedUiObject(canvas, name);
    GameObject* dim = makeStretchedUiObject(root, "Dim");
    dim->addComponent<Image>()->color = kDim;
    *panelOut = framedPanel(root, "Panel", {0, 0}, panelSize);
    if (withMediumBanner) {
        auto* clear = root->addComponent<PanelClearOfBanner>();
        clear->panel = *panelOut;
        clear->rightReserve = rightReserve;
        clear->dim = dim;
    }
    return root;
}

GameObject* soundObject(GameObject* parent, const std::string& name, const char* clip, float volume = 1.0f,
                        float pitch = 1.0f) {
    GameObject* o = GameObject::create(name, &parent->transform());
    auto* src = o->addComponent<AudioSource>();
    src->setClip(SoundBank::shared().clip(clip));
    src->setVolume(volume);
    src->setPitch(pitch);
    return o;
}

// Switches components on (`shown`) and off (`hidden`) while its object is active, and back when
// it is not: the full map brings its camera and hides the HUD and the corner map.
class EnableWhileActive : public Cloneable<EnableWhileActive, Behaviour> {
  public:
    std::vector<Ref<Component>> shown, hidden;

  protected:
    void onEnabled() override { apply(true); }
    void onDisabled() override { apply(false); }

  private:
    void apply(bool active) {
        for (auto& c : shown)
            if (c) c->setEnabled(active);
        for (auto& c : hidden)
            if (c) c->setEnabled(!active);
    }
};

// Keeps a camera's viewport on an element's screen rectangle, inset by `inset` canvas units on
// every side (the corner map inside its frame), whatever the screen's size and shape. Leaves
// the viewport alone while the element is not laid out (its canvas hidden).
class ViewportOnElement : public Cloneable<ViewportOnElement, Behaviour> {
  public:
    Ref<Camera> camera;
    Ref<GameObject> element;
    float inset = 0.0f;

    void apply() {
        Camera* cam = camera.get();
        GameObject* el = element.get();
        const Engine& e = Engine::current();
        const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
        if (!cam || !el || !(w > 0.0f) || !(h > 0.0f)) return;
        Canvas* canvas = nullptr;
        const UiRect r = uiScreenRect(*el, &canvas);
        if (r.empty() || !canvas) return;
        const float d = inset * canvas->scaleFactor();
        if (r.width <= 2.0f * d || r.height <= 2.0f * d) return;
        cam->viewportRect = {(r.x + d) / w, (r.y + d) / h, (r.width - 2.0f * d) / w,
                             (r.height - 2.0f * d) / h};
    }

  protected:
    void onStarted() override { apply(); }
    void onLateUpdate() override { apply(); }
};

// Turns a press on its element into the HUD's map-drag start, and the release into StopDrag.
class MapDragSurface : public Cloneable<MapDragSurface, Behaviour> {
  public:
    Ref<GamePlayScript> hud;

  protected:
    void onUpdate() override {
        GamePlayScript* h = hud.get();
        if (!h) return;
        Input& in = Engine::current().input();
        UiSystem* ui = Engine::current().system<UiSystem>();
        // A finger or the mouse: the window gives a touch screen's fingers as touches only.
        bool began = false;
        if (in.getMouseButtonDown(0) && ui && ui->raycast(in.mousePosition()) == gameObject()) began = true;
        for (const Touch& t : in.touches())
            if (t.phase == TouchPhase::Began && ui && ui->raycast(t.position) == gameObject()) began = true;
        if (began) h->ButtonClicks(gameObject());
        bool held = in.getMouseButton(0);
        for (const Touch& t : in.touches())
            held = held || (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled);
        if (!held && GamePlayScript::dragBegin) h->StopDrag();
    }
};

std::shared_ptr<const UiTexture> forever(const Sprite& s) {
    return std::shared_ptr<const UiTexture>(s.texture, [](const UiTexture*) {});
}

// ---- the screens --------------------------------------------------------------------------------

void buildHud(PlaySceneUi& ui, GameObject* canvas) {
    PlayArea* area = ui.playArea;
    GamePlayScript* hud = ui.hud;

    // Corner mini-map frame; pressing it opens the full map.
    GameObject* mapBtn = element(canvas, "miniMap_btn", {0, 1}, {0, 1}, {12, -12}, {222, 230});
    mapBtn->addComponent<Image>()->color = glm::vec4(1, 1, 1, 0.0f);
    mapBtn->addComponent<Button>()->addOnClick(hud, [hud](GameObject* b) { hud->ButtonClicks(b); });
    frame(mapBtn, {222, 230}, kMiniMapFrame, kPanelEdge);
    image(mapBtn, "MapIcon", SpriteFactory::icon(Icon::Map), {-10, 10}, {40, 40}, kWhite, {1, 0}, {1, 0})
        ->raycastTarget = false;

    // Mission progress counters, below the small banner at the top centre: the floating points
    // fly to the damage counter.
    const float countersY = -(services::kStandardBannerBottom + 10.0f);
    GameObject* targetBack = element(canvas, "TargetBack", {0.405f, 1}, {0.5f, 1}, {0, countersY}, {260, 64});
    targetBack->addComponent<Image>(rounded(260, 64, 20))->color = kBar;
    area->Text_TargetCount = label(targetBack, "TargetCount", "Target   0 / 0", 30, {0, 0}, {250, 60},
                                   TextAnchor::MiddleCenter, kWhite, FontStyle::Bold);
    GameObject* damageBack = element(canvas, "DamageBack", {0.615f, 1}, {0.5f, 1}, {0, countersY}, {260, 64});
    damageBack->addComponent<Image>(rounded(260, 64, 20))->color = kBar;
    Text* damage = label(damageBack, "ScoreInGame", "Damage   0", 30, {0, 0}, {250, 60},
                         TextAnchor::MiddleCenter, kGold, FontStyle::Bold);
    ui.damageLabel = damage->gameObject();

    // Countdown, top right beside the pause button.
    GameObject* timerBack = element(canvas, "TimerBack", {1, 1}, {1, 1}, {-130, -14}, {200, 72});
    timerBack->addComponent<Image>(rounded(200, 72, 22))->color = kBar;
    image(timerBack, "Clock", SpriteFactory::ring(40, 6), {18, 0}, {34, 34}, kSoft, {0, 0.5f}, {0, 0.5f});
    ui.timer->TimerTxt = label(timerBack, "TimerTxt", "00 : 00", 38, {20, 0}, {140, 66},
                               TextAnchor::MiddleCenter, kWhite, FontStyle::Bold);
    // A tall screen has no room beside the banner: the countdown stands below it and the
    // counters below the countdown, together in the middle of the room between the corner map
    // and the buttons at the right.
    ShapeLayout* shape = shapeLayout(canvas);
    constexpr float kTallMiddle = 60.0f;
    shape->add(timerBack, {{0.5f, 1}, {kTallMiddle, countersY}});
    shape->add(targetBack, {{0.5f, 1}, {kTallMiddle - 134.0f, countersY - 82.0f}});
    shape->add(damageBack, {{0.5f, 1}, {kTallMiddle + 134.0f, countersY - 82.0f}});

    button(canvas, "PauseBtn", "", {-14, -14}, {100, 100}, kCalm,
           [hud](GameObject* b) { hud->ButtonClicks(b); }, hud, Icon::Pause, {1, 1});
    button(canvas, "cameraBtn", "", {-14, -126}, {100, 100}, kQuiet,
           [hud](GameObject* b) { hud->ButtonClicks(b); }, hud, Icon::Camera, {1, 1});
    button(canvas, "MoreGamesHud", "", {-14, -238}, {100, 100}, kQuiet,
           [hud](GameObject*) { hud->moregames(); }, hud, Icon::Cart, {1, 1});

    // The mission list: slides up from the bottom edge. Closed, its top 18 units show: a plain lip
    // under the "Missions" tab, with a grip, the missions starting below it. Narrow enough to clear
    // the joystick's ring at 4:3 as well.
    GameObject* list = element(canvas, "MissionList", {0.5f, 0}, {0.5f, 1},
                               {0, GamePlayScript::kMissionListClosedY}, {620, 150});
    list->addComponent<Image>(rounded(620, 150, 22))->color = kBar;
    ui.missionList = list;
    GameObject* tab =
        button(list, "MissionTab", "", {0, 0}, {240, 64}, kPanel, {}, nullptr, std::nullopt, {0.5f, 1});
    tab->getComponent<UiElement>()->pivot = {0.5f, 0};
    tab->getComponent<UiElement>()->setAnchoredPosition({0, -4});
    GameObject* listRef = list;
    tab->getComponent<Button>()->addOnClick(hud, [hud, listRef](GameObject*) { hud->Mission_btn(listRef); });
    area->Text_TargetDone = label(tab, "TargetDone", "Missions", 28, {0, 0}, {230, 60},
                                  TextAnchor::MiddleCenter, kGold, FontStyle::Bold);
    // On a tall screen the open list would cover the stick: it is narrower there, one mission a
    // row, between the stick and the jump button.
    constexpr float kTallListX = 78.0f;
    const glm::vec2 wideList{620, 150}, tallList{456, 270};
    shape->add(list, {{0.5f, 0}, {kTallListX, 0}, tallList, true, {0.5f, 1}});
    Ref<GameObject> listBack(list);
    shape->onShape.emplace_back([listBack, wideList, tallList](bool portrait) {
        const glm::vec2 size = portrait ? tallList : wideList;
        if (GameObject* l = listBack.get())
            l->getComponent<Image>()->sprite =
                rounded(static_cast<int>(size.x), static_cast<int>(size.y), 22);
    });
    for (float side : {-1.0f, 1.0f}) {
        Image* grip = image(list, side < 0 ? "GripL" : "GripR", rounded(120, 6, 3), {side * 200.0f, -9.0f},
                            {120, 6}, glm::vec4(kSoft.r, kSoft.g, kSoft.b, 0.35f), {0.5f, 1});
        grip->raycastTarget = false;
        shape->add(grip->gameObject(), {{0.5f, 1}, {side * 150.0f, -9.0f}});
    }
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0) ? -292.0f : 8.0f;
        const float y = (i < 2) ? -52.0f : -112.0f;
        Image* slot = image(list, "MissionSlot" + std::to_string(i), {}, {x, y}, {52, 52}, kWhite, {0.5f, 1},
                            {0, 0.5f});
        Text* t = label(slot->gameObject(), "Text", "", 22, {10, 0}, {236, 60}, TextAnchor::MiddleLeft,
                        kWhite, FontStyle::Normal, {1, 0.5f}, {0, 0.5f});
        t->bestFit = true;
        t->minSize = 16;
        t->maxSize = 22;
        shape->add(slot->gameObject(), {{0.5f, 1}, {-208.0f, -52.0f - 58.0f * i}, {}, false, {0, 0.5f}});
        shape->add(t->gameObject(), {{1, 0.5f}, {10, 0}, {350, 56}, false, {0, 0.5f}});
        hud->MissionsObj_ui[static_cast<size_t>(i)] = slot->gameObject();
    }
}

void buildTimeUpPopUp(PlaySceneUi& ui, GameObject* canvas) {
    PlayArea* area = ui.playArea;
    GamePlayScript* hud = ui.hud;
    GameObject* panel = nullptr;
    GameObject* root = pageRoot(canvas, "TimeUpPopUp", {620, 420}, &panel);
    ui.timeUpPopUp = root;
    Text* title = label(root, "TimesUpTitle", "Time's up!", 56, {0, 140}, {580, 80}, TextAnchor::MiddleCenter,
                        kGold, FontStyle::Bold);
    area->PopUpLevelFail = title->gameObject();
    label(root, "TimesUpText", "Watch a video and play on\nwith 60 more seconds.", 30, {0, 45}, {560, 100});
    button(
        root, "WatchVideoContinue", "Continue  +60 s", {0, -55}, {400, 84}, kVideo,
        [area](GameObject*) { area->HealthWatchVideo(); }, area, Icon::Video);
    button(
        root, "retryLevel", "Give up", {0, -155}, {300, 70}, kWarn,
        [hud](GameObject* b) { hud->ButtonClicks(b); }, hud);
    button(
        root, "CloseTimePop", "", {264, 164}, {64, 64}, kQuiet, [area](GameObject*) { area->CloseTimePop(); },
        area, Icon::Close);
    root->setActive(false);
}

void buildPausePage(PlaySceneUi& ui, GameObject* canvas) {
    PlayArea* area = ui.playArea;
    GamePlayScript* hud = ui.hud;
    GameObject* panel = nullptr;
    GameObject* root = pageRoot(canvas, "PausePage", {560, 560}, &panel, true);
    ui.pausePage = root;
    label(root, "PauseTitle", "Paused", 58, {0, 205}, {500, 80}, TextAnchor::MiddleCenter, kGold,
          FontStyle::Bold);
    button(
        root, "Resume", "Resume", {0, 95}, {380, 86}, kGo, [area](GameObject*) { area->PauseOut(); }, area,
        Icon::Play);
    button(
        root, "Retry", "Retry", {0, -5}, {380, 80}, kCalm, [area](GameObject*) { area->RetryLevel(); }, area,
        Icon::Retry);
    button(
        root, "Home_btn", "Home", {0, -100}, {380, 80}, kWarn, [hud](GameObject* b) { hud->ButtonClicks(b); },
        hud, Icon::Home);
    button(
        root, "Moregames_btn", "More games", {0, -195}, {380, 70}, kQuiet,
        [hud](GameObject* b) { hud->ButtonClicks(b); }, hud, Icon::Cart);
    root->setActive(false);
}

void buildBriefing(PlaySceneUi& ui, GameObject* canvas) {
    GameObject* panel = nullptr;
    // Low enough to start below the small banner at the top centre.
    GameObject* root = pageRoot(canvas, "LevelMissionPage", {940, 600}, &panel);
    LevelMissionpage* page = root->addComponent<LevelMissionpage>();
    ui.briefing = page;
    ui.briefingPage = root;
    ui.hud->NewPrelevelTask = root;
    auto dispatch = [page](GameObject* b) { page->ButtonClicks(b); };

    Text* title = label(root, "MissionTitle", "Your mission", 54, {0, 230}, {700, 76},
                        TextAnchor::MiddleCenter, kGold, FontStyle::Bold);
    page->movefrom_obj.push_back(title->gameObject());
    // Narrower and taller on a tall screen.
    ShapeLayout* shape = shapeLayout(canvas);
    shape->resizePanel(panel, {840, 760});
    shape->add(title->gameObject(), {{0.5f, 0.5f}, {0, 300}});
    for (int i = 0; i < 4; ++i) {
        Image* slot = image(root, "BriefSlot" + std::to_string(i), {}, {-400, 150 - i * 72.0f}, {70, 70});
        shape->add(slot->gameObject(), {{0.5f, 0.5f}, {-370, 210 - i * 72.0f}});
        Text* t = label(slot->gameObject(), "Text", "", 32, {22, 0}, {700, 70}, TextAnchor::MiddleLeft,
                        kWhite, FontStyle::Normal, {1, 0.5f}, {0, 0.5f});
        t->wrap = false;
        page->MissionsObj_ui[static_cast<size_t>(i)] = slot->gameObject();
        page->scalefrom_obj.push_back(slot->gameObject());
    }
    page->MissionTime_txt =
        label(root, "MissionTime", "", 30, {0, -128}, {860, 50}, TextAnchor::MiddleCenter, kSoft);
    page->scalefrom_obj.push_back(page->MissionTime_txt->gameObject());
    Text* tip = label(root, "ContinueTip", "Out of time? A video buys you 60 more seconds.", 24, {0, -170},
                      {860, 40}, TextAnchor::MiddleCenter, glm::vec4(0.7f, 0.75f, 0.85f, 1.0f));
    page->scalefrom_obj.push_back(tip->gameObject());
    shape->add(page->MissionTime_txt->gameObject(), {{0.5f, 0.5f}, {0, -110}, {800, 50}});
    shape->add(tip->gameObject(), {{0.5f, 0.5f}, {0, -160}, {800, 40}});

    GameObject* levels =
        button(root, "Closemission", "Levels", {-270, -240}, {260, 84}, kQuiet, dispatch, page, Icon::Menu);
    page->fromLeft_obj.push_back(levels);
    GameObject* start =
        button(root, "MissionContinue", "Start!", {210, -240}, {360, 90}, kGo, dispatch, page, Icon::Play);
    page->fromDown_obj.push_back(start);
    GameObject* helpBtn = button(
        root, "HelpBtn", "?", {405, 245}, {76, 76}, kCalm,
        [root](GameObject*) {
            if (Transform* help = root->transform().find("HelpPanel")) help->gameObject()->setActive(true);
        },
        page);
    page->fromRight_obj.push_back(helpBtn);
    shape->add(levels, {{0.5f, 0.5f}, {-200, -290}});
    shape->add(start, {{0.5f, 0.5f}, {160, -290}});
    shape->add(helpBtn, {{0.5f, 0.5f}, {360, 320}});

    // A help panel with the controls, opened from the "?" corner button. Built last, it lies over
    // the rest of the page and dims and blocks it while open; "closehelp" hides its parent, the
    // panel.
    GameObject* help = makeStretchedUiObject(root, "HelpPanel");
    help->addComponent<Image>()->color = kDim;
    GameObject* helpBox = framedPanel(help, "HelpBox", {0, 0}, {880, 420});
    helpBox->getComponent<Image>()->color = {0.05f, 0.08f, 0.14f, 1.0f};
    shape->resizePanel(helpBox, {820, 420});
    label(help, "HelpTitle", "How to play", 44, {0, 150}, {700, 60}, TextAnchor::MiddleCenter, kGold,
          FontStyle::Bold);
    Text* helpText =
        label(help, "HelpText", kHowToPlay, 28, {0, 20}, {800, 160});
    shape->add(helpText->gameObject(), {{0.5f, 0.5f}, {0, 20}, {760, 160}});
    button(help, "closehelp", "Got it", {0, -140}, {300, 84}, kGo, dispatch, page, Icon::Check);
    help->setActive(false);

    for (const TargetKindInfo& kind : kTargetKinds)
        page->KindPictures[kindIndex(kind.kind)] = targetPicture(kind.kind);
    root->setActive(false);
}

void buildCompletePage(PlaySceneUi& ui, GameObject* canvas) {
    GameObject* panel = nullptr;
    // Narrow enough to fit between the medium banner and the more-games card at 16:10 and 4:3.
    GameObject* root = pageRoot(canvas, "LevelCompletePage", {728, 620}, &panel, true, kMoreGamesCardReserve);
    // A little narrower on a tall screen, where the card beside it is drawn larger.
    shapeLayout(canvas)->resizePanel(panel, {700, 620});
    Levelcompletepage* page = root->addComponent<Levelcompletepage>();
    ui.completePage = page;
    ui.completePageObj = root;
    ui.playArea->LevelCompletePage = root;
    auto dispatch = [page](GameObject* b) { page->ButtonClicks(b); };

    page->movefrom_obj.push_back(label(root, "CompleteTitle", "Level Complete!", 58, {0, 240}, {680, 80},
                                       TextAnchor::MiddleCenter, kGold, FontStyle::Bold)
                                     ->gameObject());
    page->LevelScore = label(root, "LevelScore", "", 34, {0, 140}, {560, 52}, TextAnchor::MiddleLeft);
    page->RewardCoins = label(root, "RewardCoins", "", 34, {0, 86}, {560, 52}, TextAnchor::MiddleLeft);
    page->Coinsearned = label(root, "Coinsearned", "", 36, {0, 26}, {560, 56}, TextAnchor::MiddleLeft, kGold,
                              FontStyle::Bold);
    GameObject* balance = element(root, "Balance", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -44}, {300, 60});
    image(balance, "CoinIcon", SpriteFactory::icon(Icon::Coin), {0, 0}, {50, 50}, kGold, {0, 0.5f},
          {0, 0.5f});
    page->CoinsTxt = label(balance, "CoinsTxt", "", 38, {30, 0}, {230, 60}, TextAnchor::MiddleLeft, kWhite,
                           FontStyle::Bold);
    for (GameObject* o : {page->LevelScore->gameObject(), page->RewardCoins->gameObject(),
                          page->Coinsearned->gameObject(), balance})
        page->scalefrom_obj.push_back(o);
    // The three rows as a table: names in one column, the coins in the next.
    for (Text* row : {page->LevelScore.get(), page->RewardCoins.get(), page->Coinsearned.get()}) {
        auto* columns = row->gameObject()->addComponent<TwoColumns>();
        columns->column = 300.0f;
        columns->build(row);
    }

    page->fromLeft_obj.push_back(button(
        root, "WatchVideo", "+500", {-200, -140}, {230, 76}, kVideo,
        [page](GameObject*) { page->WatchVideo(); }, page, Icon::Video));
    page->fromRight_obj.push_back(button(
        root, "ShareBtn", "Share", {60, -140}, {200, 76}, kCalm, [page](GameObject*) { page->Share(); }, page,
        Icon::Share));
    page->fromRight_obj.push_back(button(
        root, "MoreGames", "", {260, -140}, {110, 76}, kQuiet, [page](GameObject*) { page->moregames(); },
        page, Icon::Cart));
    page->fromDown_obj.push_back(
        button(root, "charaselect", "Dinosaurs", {-165, -245}, {300, 86}, kCalm, dispatch, page, Icon::Menu));
    page->fromDown_obj.push_back(
        button(root, "Nextlevel", "Next", {165, -245}, {300, 86}, kGo, dispatch, page, Icon::Play));
    root->setActive(false);
}

void buildFailPage(PlaySceneUi& ui, GameObject* canvas) {
    GameObject* panel = nullptr;
    // Narrow enough to fit between the medium banner and the follow card at 16:10.
    GameObject* root = pageRoot(canvas, "LevelFailPage", {596, 540}, &panel, true, kFollowCardReserve);
    LevelFailPage* page = root->addComponent<LevelFailPage>();
    ui.failPage = page;
    ui.failPageObj = root;
    ui.playArea->LevelFailPage = root;
    auto dispatch = [page](GameObject* b) { page->ButtonClicks(b); };

    page->movefrom_obj.push_back(label(root, "FailTitle", "Level Failed", 58, {0, 200}, {540, 80},
                                       TextAnchor::MiddleCenter, kWarn, FontStyle::Bold)
                                     ->gameObject());
    page->scalefrom_obj.push_back(label(root, "FailText",
                                        "The clock ran out.\nThe city still stands... for now.", 32, {0, 85},
                                        {560, 110})
                                      ->gameObject());
    page->fromLeft_obj.push_back(button(
        root, "WatchVideo", "+500 coins", {-140, -40}, {264, 76}, kVideo,
        [page](GameObject*) { page->WatchVideo(); }, page, Icon::Video));
    page->fromRight_obj.push_back(button(
        root, "MoreGames", "More games", {140, -40}, {264, 76}, kQuiet,
        [page](GameObject*) { page->moregames(); }, page, Icon::Cart));
    page->fromDown_obj.push_back(
        button(root, "Retrylevel", "Retry", {-140, -175}, {264, 86}, kGo, dispatch, page, Icon::Retry));
    page->fromDown_obj.push_back(
        button(root, "Home", "Home", {140, -175}, {264, 86}, kCalm, dispatch, page, Icon::Home));
    root->setActive(false);
}

// The help overlay shown instead of the briefing on the first start of level 1 in a run;
// "HelpcloseBtn" brings the briefing back.
void buildHelpPopUp(PlaySceneUi& ui, GameObject* canvas) {
    GamePlayScript* hud = ui.hud;
    GameObject* panel = nullptr;
    GameObject* root = pageRoot(canvas, "HelpPopUp", {900, 540}, &panel);
    ShapeLayout* shape = shapeLayout(canvas);
    shape->resizePanel(panel, {840, 600});
    label(root, "HelpPopUpTitle", "How to play", 56, {0, 195}, {800, 80}, TextAnchor::MiddleCenter, kGold,
          FontStyle::Bold);
    Text* text =
        label(root, "HelpPopUpText", kHowToPlay, 32, {0, 30}, {820, 220});
    shape->add(text->gameObject(), {{0.5f, 0.5f}, {0, 30}, {780, 220}});
    button(
        root, "HelpcloseBtn", "Got it", {0, -190}, {320, 90}, kGo,
        [hud](GameObject* b) { hud->ButtonClicks(b); }, hud, Icon::Check);
    root->setActive(false);
    auto* help = GameObject::create("HelpController")->addComponent<HelpPopUp>();
    help->MyHelpUi = root;
    help->MissionUi = ui.briefingPage;
    ui.helpPopUp = root;
}

void buildMaps(PlaySceneUi& ui, GameObject* canvas, GameObject* dino, GameObject* followTarget) {
    GamePlayScript* hud = ui.hud;

    // The full-screen map: an opaque frame over the HUD around the full-map camera's window.
    GameObject* legend = makeStretchedUiObject(canvas, "LegendMap");
    ui.legendMap = legend;
    hud->LegendMapObj = legend;
    GameObject* surface = makeStretchedUiObject(legend, "legendMap_btn");
    surface->addComponent<Image>()->color = glm::vec4(1, 1, 1, 0.0f);
    surface->addComponent<MapDragSurface>()->hud = hud;
    // The frame follows the full-map camera's window (fractions of the screen) on any screen.
    const glm::vec4 win = kFullMapWindow;
    const glm::vec4 edge{0.06f, 0.08f, 0.14f, 1.0f};
    struct Bar {
        const char* name;
        glm::vec2 min, max;
    };
    for (const Bar& b : {Bar{"MapTop", {0, win.y + win.w}, {1, 1}}, Bar{"MapBottom", {0, 0}, {1, win.y}},
                         Bar{"MapLeft", {0, 0}, {win.x, 1}}, Bar{"MapRight", {win.x + win.z, 0}, {1, 1}}}) {
        GameObject* bar = makeStretchedUiObject(legend, b.name);
        bar->getComponent<UiElement>()->setAnchors(b.min, b.max);
        Image* img = bar->addComponent<Image>(SpriteFactory::white());
        img->color = edge;
        img->raycastTarget = false;
    }
    GameObject* windowFrame = makeStretchedUiObject(legend, "MapWindow");
    windowFrame->getComponent<UiElement>()->setAnchors({win.x, win.y}, {win.x + win.z, win.y + win.w});
    windowFrame->getComponent<UiElement>()->size = {12.0f, 12.0f};
    stretchedFrame(windowFrame, 6.0f, kPanelEdge);
    // Left of the small banner at the top centre.
    label(legend, "MapTitle", "City map", 46, {40, -22}, {320, 64}, TextAnchor::MiddleLeft, kGold,
          FontStyle::Bold, {0, 1}, {0, 1});
    label(legend, "MapHint", "Drag to look around", 24, {0, 12}, {500, 30}, TextAnchor::MiddleCenter, kSoft,
          FontStyle::Normal, {0.5f, 0}, {0.5f, 0});
    button(legend, "closeBtnPause", "", {-16, -12}, {84, 84}, kWarn,
           [hud](GameObject* b) { hud->ButtonClicks(b); }, hud, Icon::Close, {1, 1});

    // Map cameras: the corner mini-map, and on its child the full map shown with the overlay.
    GameObject* mapCam = GameObject::create("MinmapCam");
    auto* corner = mapCam->addComponent<Camera>();
    corner->orthographic = true;
    corner->orthographicSize = GamePlayScript::kMiniMapSize;
    corner->nearClip = 1.0f;
    corner->farClip = 2000.0f;
    const glm::vec2 design = engine::designScreen();
    corner->viewportRect = {12.0f / design.x, 1.0f - 242.0f / design.y, 222.0f / design.x, 230.0f / design.y};
    corner->depth = 5.0f;
    corner->cullingMask = kCornerMapMask;
    corner->farMeshes = true;  // roofs without walls, people and cars without small parts
    corner->backgroundColor = {0.16f, 0.22f, 0.18f, 1.0f};
    // A top-down view of a whole block of the city is costly on a slow phone; it follows the
    // dinosaur smoothly enough drawn every fourth frame.
    corner->redrawInterval = 4;
    GameObject* fullCamObj = GameObject::create("FullMapCam", &mapCam->transform());
    auto* full = fullCamObj->addComponent<Camera>();
    full->orthographic = true;
    full->orthographicSize = GamePlayScript::kMiniMapSize;
    full->nearClip = 1.0f;
    full->farClip = 2000.0f;
    full->depth = 6.0f;
    full->viewportRect = kFullMapWindow;
    full->cullingMask = kFullMapMask;
    full->farMeshes = true;
    full->backgroundColor = {0.16f, 0.22f, 0.18f, 1.0f};
    full->setEnabled(false);
    auto* swap = legend->addComponent<EnableWhileActive>();
    swap->shown = {full};
    swap->hidden = {corner};
    if (GameObject* hudCanvas = ui.hudCanvas.get()) swap->hidden.push_back(hudCanvas->getComponent<Canvas>());
    auto* fit = mapCam->addComponent<ViewportOnElement>();
    fit->camera = corner;
    fit->element = ui.find("miniMap_btn");
    fit->inset = kMiniMapFrame;
    auto* follow = mapCam->addComponent<FollowDinoCam>();
    follow->Target = followTarget;
    hud->MinmapCam = mapCam;
    ui.minimapCam = mapCam;
    if (followTarget) mapCam->transform().setParent(followTarget->transform().parent(), false);
    mapCam->transform().setLocalPosition({0.0f, 800.0f, 0.0f});
    mapCam->transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});

    GameObject* ref1 = GameObject::create("RefMiniMap1");
    auto* r1 = ref1->addComponent<Camera>();
    r1->cullingMask = kFullMapMask;
    r1->setEnabled(false);
    GameObject* ref2 = GameObject::create("RefMiniMap2");
    auto* r2 = ref2->addComponent<Camera>();
    r2->cullingMask = kCornerMapMask;
    r2->setEnabled(false);
    hud->RefMiniMap1 = ref1;
    hud->RefMiniMap2 = ref2;

    // The player marker on the maps, pointing where the dinosaur faces (its local +x).
    if (dino) {
        GameObject* arrow = GameObject::create("DinoArrow", &dino->transform());
        arrow->setLayer(kLayerMapIcons);
        arrow->transform().setLocalPosition({0.0f, 3.0f, 0.0f});
        arrow->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
        auto* sprite = arrow->addComponent<SpriteRenderer>();
        sprite->texture = forever(SpriteFactory::arrow(ArrowDirection::Up));
        sprite->facing = SpriteFacing::Flat;
        sprite->size = {10.0f, 10.0f};
        sprite->color = kGold;
        hud->DinoArrow = arrow;
        ui.dinoArrow = arrow;
    }
    legend->setActive(false);
}

}  // namespace

GameObject* PlaySceneUi::find(const std::string& name) const {
    return findByNameUnder({&hudCanvas, &pageCanvas, &loadingCanvas}, name);
}

void wireDinoCollider(DinoCollider& scorer, const PlaySceneUi& ui) {
    if (GameObject* o = ui.damageLabel.get()) scorer.Text_ScoreInGame = o->getComponent<Text>();
    scorer.Sound_Hits = ui.hitSound;
    scorer.Sound_Car = ui.carSound;
    scorer.Sound_Human = ui.humanSound;
    scorer.Sound_Tree = ui.treeSounds;
    scorer.BloodPart = ui.bloodTemplate;
}

PlaySceneUi buildPlaySceneUi(const PlaySceneUiOptions& options) {
    Engine::BuildScope scope(Engine::current());
    PlaySceneUi ui;

    // Controllers first: the mission controller starts (and reads its level) before the HUD.
    GameObject* tasksObj = GameObject::create("MissionsTask");
    ui.tasks = tasksObj->addComponent<CityTaskScript>();
    GameObject* areaObj = GameObject::create("PlayArea");
    ui.playArea = areaObj->addComponent<PlayArea>();
    ui.playArea->MissionsTask = tasksObj;
    GameObject* timerObj = GameObject::create("GameTimer");
    ui.timer = timerObj->addComponent<GameTimerHandler>();
    ui.timer->Obj = areaObj;
    GameObject* hudObj = GameObject::create("GamePlayScript");
    ui.hud = hudObj->addComponent<GamePlayScript>();
    ui.hud->TaskObj = tasksObj;

    // Sounds of the outcomes and of the hits.
    GameObject* sounds = GameObject::create("Sounds");
    ui.playArea->Sound_LevelComp = soundObject(sounds, "Sound_LevelComp", "roar");
    ui.playArea->Sound_LevelComp2 = soundObject(sounds, "Sound_LevelComp2", "level_complete");
    ui.playArea->Sound_LevelFail = soundObject(sounds, "Sound_LevelFail", "time_up");
    ui.playArea->Sound_LevelFail2 = soundObject(sounds, "Sound_LevelFail2", "level_fail");
    ui.playArea->Sound_TimeUp = soundObject(sounds, "Sound_TimeUp", "time_up");
    ui.hitSound = soundObject(sounds, "Sound_Hits", "hit", 0.8f);
    ui.carSound = soundObject(sounds, "Sound_Car", "car_crash");
    ui.humanSound = soundObject(sounds, "Sound_Human", "human_cry");
    for (float pitch : {0.9f, 1.0f, 1.15f})
        ui.treeSounds.push_back(soundObject(sounds, "Sound_Tree", "wood_crash", 1.0f, pitch));

    // A splash of red for the people the dinosaur knocks down.
    GameObject* blood = GameObject::create("BloodPart");
    auto* splash = blood->addComponent<SpriteRenderer>();
    splash->texture = forever(SpriteFactory::circle(64));
    splash->color = {0.7f, 0.05f, 0.05f, 0.9f};
    splash->size = {1.6f, 1.6f};
    blood->setActive(false);
    ui.bloodTemplate = blood;

    // The floating points.
    GameObject* spawner = GameObject::create("TextUp");
    ui.textUp = spawner->addComponent<Text_Up>();
    GameObject* floating = GameObject::create("FloatingScore");
    auto* ft = floating->addComponent<GuiText>();
    ft->color = kGold;
    ft->fontStyle = FontStyle::Bold;
    ft->anchor = TextAnchor::MiddleCenter;
    ft->alignment = TextAlignment::Center;
    floating->addComponent<TextUPtween>()->Is_Pos1 = true;
    floating->setActive(false);
    ui.textUp->MainText2 = floating;

    GameObject* hudCanvas = makeCanvas("HUDCanvas", kHudSortOrder);
    GameObject* pageCanvas = makeCanvas("PageCanvas", kPageSortOrder);
    GameObject* loadingCanvas = makeCanvas("LoadingCanvas", kLoadingSortOrder);
    // The screens are laid out inside 1280 x 800: on a screen of another shape they keep all of
    // it on screen (4:3 gets room above and below, wide screens at the sides) rather than
    // pushing the HUD's top row together or the pages past the top and bottom edges.
    for (GameObject* c : {hudCanvas, pageCanvas, loadingCanvas}) fitBothShapes(c);
    ui.hudCanvas = hudCanvas;
    ui.pageCanvas = pageCanvas;
    ui.loadingCanvas = loadingCanvas;

    GameObject* followTarget = options.mapFollowTarget;
    if (!followTarget && options.dinosaur)
        followTarget = options.dinosaur->transform().childCount() > 0
                           ? options.dinosaur->transform().child(0)->gameObject()
                           : options.dinosaur;

    buildHud(ui, hudCanvas);
    buildMaps(ui, pageCanvas, options.dinosaur, followTarget);
    buildTimeUpPopUp(ui, pageCanvas);
    buildPausePage(ui, pageCanvas);
    ui.playArea->PausePage = ui.pausePage;
    buildBriefing(ui, pageCanvas);
    buildCompletePage(ui, pageCanvas);
    buildFailPage(ui, pageCanvas);
    buildHelpPopUp(ui, pageCanvas);

    GameObject* loading = makeStretchedUiObject(loadingCanvas, "LoadingPanel");
    loading->addComponent<Image>()->color = glm::vec4(0.03f, 0.04f, 0.07f, 0.94f);
    label(loading, "LoadingText", "Loading...", 52, {0, 0}, {600, 90}, TextAnchor::MiddleCenter, kGold,
          FontStyle::Bold);
    loading->setActive(false);
    ui.loadingPanel = loading;
    ui.hud->LoadingPanel = loading;

    if (options.dinosaur)
        if (auto* scorer = options.dinosaur->getComponent<DinoCollider>()) wireDinoCollider(*scorer, ui);
    return ui;
}

// ---- radar art ---------------------------------------------------------------------------------

namespace {

// A texture of `size` x `size` from a coverage function of (x, y) in 0..1 (y up) giving the fill
// and the outline, 4 x 4 samples a pixel: fill white, outline near black.
std::shared_ptr<const UiTexture> paintRadarTexture(int size,
                                                   const std::function<int(float x, float y)>& shape) {
    auto t = std::make_shared<UiTexture>();
    t->width = t->height = size;
    t->id = engine::newUiTextureId();
    t->rgba.assign(static_cast<size_t>(size * size) * 4, 0);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float fill = 0.0f, line = 0.0f;
            for (int s = 0; s < 16; ++s) {
                const float x = (static_cast<float>(px) + (static_cast<float>(s % 4) + 0.5f) / 4.0f) / size;
                const float y = (static_cast<float>(py) + (static_cast<float>(s / 4) + 0.5f) / 4.0f) / size;
                const int k = shape(x, y);  // 0 outside, 1 outline, 2 fill
                fill += k == 2 ? 1.0f : 0.0f;
                line += k == 1 ? 1.0f : 0.0f;
            }
            fill /= 16.0f;
            line /= 16.0f;
            const float a = fill + line;
            std::uint8_t* p = &t->rgba[static_cast<size_t>(py * size + px) * 4];
            const float grey = a > 0.0f ? (fill * 1.0f + line * 0.08f) / a : 0.0f;
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::lround(grey * 255.0f));
            p[3] = static_cast<std::uint8_t>(std::lround(std::min(a, 1.0f) * 255.0f));
        }
    return t;
}

// Inside the triangle fan of an arrowhead with a notched base (y up, tip at the top).
bool insideArrow(float x, float y, float grow) {
    const glm::vec2 tip(0.5f, 0.94f + grow), left(0.10f - grow, 0.16f - grow),
        right(0.90f + grow, 0.16f - grow), notch(0.5f, 0.40f - grow);
    auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const glm::vec2 p(x, y);
    const bool leftHalf =
        side(tip, left, p) >= 0.0f && side(left, notch, p) >= 0.0f && side(notch, tip, p) >= 0.0f;
    const bool rightHalf =
        side(tip, notch, p) >= 0.0f && side(notch, right, p) >= 0.0f && side(right, tip, p) >= 0.0f;
    return leftHalf || rightHalf;
}

}  // namespace

std::shared_ptr<const UiTexture> radarArrowTexture() {
    static const std::shared_ptr<const UiTexture> t = paintRadarTexture(64, [](float x, float y) {
        if (insideArrow(x, y, -0.07f)) return 2;
        return insideArrow(x, y, 0.0f) ? 1 : 0;
    });
    return t;
}

std::shared_ptr<const UiTexture> radarIconTexture() {
    static const std::shared_ptr<const UiTexture> t = paintRadarTexture(64, [](float x, float y) {
        const float r = std::hypot(x - 0.5f, y - 0.5f);
        return r < 0.33f ? 2 : r < 0.47f ? 1 : 0;
    });
    return t;
}

}  // namespace content
