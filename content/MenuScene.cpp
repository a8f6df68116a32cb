/*
 * Builds the menu as object trees: a 3D stage with the dinosaurs and their camera, one canvas of
 * pages, one of pop-ups and two of covers. buildMenuScene creates the MenuScript first, because
 * the page builders store their objects in its fields and route button presses to it. Small
 * helpers (element, label, image, button) make the parts, and the behaviours defined here keep the
 * stage and some marks up to date while the menu runs. Elements are built for a wide screen, and a
 * ShapeLayout on each page canvas collects their places for a tall one, applied once everything is
 * built. The result is returned and also kept for lastMenuScene.
 */
#include "content/MenuScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "content/DinoModels.h"
#include "content/FindByName.h"
#include "content/MenuLevelPreviews.h"
#include "content/Models.h"
#include "content/UiStyle.h"
#include "menu/DailyReward.h"
#include "menu/DailyReward_Scroll.h"
#include "menu/DinoData.h"
#include "menu/ExitPopUp.h"
#include "menu/LevelButton.h"
#include "menu/LevelScroll.h"
#include "menu/LevelSelectionPage.h"
#include "menu/MenuScript.h"
#include "menu/Menupage.h"
#include "menu/Sound_RS.h"
#include "menu/UpgardePage.h"
#include "menu/Upgrade_Scroll.h"
#include "menu/WatchToUnlockWeapon.h"
#include "menu/WelcomeGiftPage.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/RenderSettings.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"
#include "services/AppShell.h"
#include "services/RateBtnHandler.h"
#include "services/ShowAchHandler.h"
#include "services/ShowLBHandler.h"
#include "state/LevelData.h"
#include "state/MyGameprefs.h"

using namespace engine;

namespace content {
namespace {

// Shared by the podium's mesh and by StageFraming, which uses it as the least radius the shadow
// map must cover, so a wider podium also widens the shadow range.
constexpr float kPodiumRadius = 7.5f;  // metres

// A copy of what the latest buildMenuScene returned. It is default-made until the first build and
// is replaced by the next one; buildWelcomeGiftPage does not touch it.
MenuSceneObjects gLast;

// The top of the screen's middle is the small banner's (560 × 88 units, 8 below the top edge):
// the pages' titles start below it.
constexpr float kBannerClear = 104.0f;

using namespace ui_style;  // NOLINT: the shared palette
const glm::vec4 kShutter{0.07f, 0.09f, 0.15f, 1.0f};

// Paints a sprite for one exact size, with fractions of a unit cut off. Elements here that are
// drawn with it and change size between the two screen shapes therefore get a new sprite in an
// onShape callback, as the coin box and the level strip do.
Sprite rounded(glm::vec2 size, int r = 18) {
    return SpriteFactory::roundedRect(static_cast<int>(size.x), static_cast<int>(size.y), r);
}

// An element at `anchor` of its parent with the same pivot.
GameObject* element(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 size) {
    // The position is set a second time because the pivot has changed since makeUiObject placed
    // the element. With both at the anchor, `pos` is the offset between matching points: anchor
    // {1, 1} and pos {-24, -24} put the top right corner 24 units left of and below the parent's
    // top right corner.
    GameObject* o = makeUiObject(parent, name, anchor, pos, size);
    auto* ui = o->getComponent<UiElement>();
    ui->pivot = anchor;
    ui->setAnchoredPosition(pos);
    return o;
}

// Returns the Text component, not its object, so callers can set wrap or bestFit on it and reach
// the object through gameObject().
Text* label(GameObject* parent, const std::string& name, const std::string& text, int size, glm::vec2 anchor,
            glm::vec2 pos, glm::vec2 box, TextAnchor align = TextAnchor::MiddleCenter,
            glm::vec4 color = kWhite, FontStyle style = FontStyle::Normal) {
    auto* t = element(parent, name, anchor, pos, box)->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->color = color;
    t->fontStyle = style;
    return t;
}

Image* image(GameObject* parent, const std::string& name, Sprite sprite, glm::vec2 anchor, glm::vec2 pos,
             glm::vec2 size, glm::vec4 color = kWhite) {
    auto* img = element(parent, name, anchor, pos, size)->addComponent<Image>(sprite);
    img->color = color;
    return img;
}

// A rounded button with a caption and/or an icon, routed to `onClick`.
GameObject* button(GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                   glm::vec2 pos, glm::vec2 size, glm::vec4 color,
                   const std::function<void(GameObject*)>& onClick, Object* owner,
                   std::optional<Icon> icon = std::nullopt, int fontSize = 0) {
    GameObject* b = element(parent, name, anchor, pos, size);
    b->addComponent<Image>(rounded(size))->color = color;
    auto* btn = b->addComponent<Button>();
    // An empty handler is allowed and adds no listener. The trophies, scores and rating buttons
    // use that: they pass no owner either and get a handler component from the caller instead.
    if (onClick) btn->addOnClick(owner, onClick);
    // 62% of the height, at most 72: a 96 high button gets an icon of 59.5 units, a 120 high one
    // would get 74.4 and is held at 72.
    const float iconSize = std::min(size.y * 0.62f, 72.0f);
    float textLeft = 0.0f;
    if (icon) {
        // Without a caption the icon stands in the middle; with one it moves to the left edge, a
        // fifth of the button's height in.
        const bool alone = caption.empty();
        Image* img =
            image(b, "Icon", SpriteFactory::icon(*icon), alone ? glm::vec2(0.5f) : glm::vec2(0.0f, 0.5f),
                  alone ? glm::vec2(0.0f) : glm::vec2(size.y * 0.2f, 0.0f), {iconSize, iconSize});
        // The icon lies on top of the button's own picture and must not take the press from it.
        img->raycastTarget = false;
        if (*icon == Icon::Coin) img->color = kGold;
        if (!alone) textLeft = size.y * 0.2f + iconSize;
    }
    if (!caption.empty()) {
        // A font size of 0 means one derived from the height, 42% of it and at most 38: a 90 high
        // button gets 37 (37.8 cut off), a 110 high one 38.
        const int fs = fontSize > 0 ? fontSize : static_cast<int>(std::min(size.y * 0.42f, 38.0f));
        // The caption is centred in the room right of the icon. For Play, 380 × 120, the icon ends
        // 24 + 72 = 96 units from the left edge, so the text box is 380 - 96 - 16 = 268 wide and
        // its centre moves 48 to the right, which leaves 8 units free on either side of it.
        Text* t =
            label(b, "Text", caption, fs, {0.5f, 0.5f}, {textLeft * 0.5f, 0.0f},
                  {size.x - textLeft - 16.0f, size.y}, TextAnchor::MiddleCenter, kWhite, FontStyle::Bold);
        t->wrap = false;
    }
    return b;
}

// An arrow button (previous / next).
GameObject* arrowButton(GameObject* parent, const std::string& name, ArrowDirection dir, glm::vec2 anchor,
                        glm::vec2 pos, const std::function<void(GameObject*)>& onClick, Object* owner) {
    GameObject* b = element(parent, name, anchor, pos, {110, 110});
    b->addComponent<Image>(SpriteFactory::circle(110))->color = glm::vec4(0.10f, 0.14f, 0.24f, 0.85f);
    b->addComponent<Button>()->addOnClick(owner, onClick);
    image(b, "Arrow", SpriteFactory::arrow(dir), {0.5f, 0.5f}, {0, 0}, {70, 70}, kGold)->raycastTarget =
        false;
    return b;
}

// A short name under an icon button, so a player knows what it does.
void captionBelow(GameObject* b, const std::string& text) {
    // The box is 28 high and its bottom is 30 below the button's bottom edge, so 2 units stay free
    // between them. A button standing 40 above the screen's edge has its caption from 10 to 38,
    // still on the screen.
    Text* t = label(b, "Caption", text, 22, {0.5f, 0}, {0, -30}, {130, 28}, TextAnchor::MiddleCenter, kWhite,
                    FontStyle::Bold);
    t->wrap = false;
}

// Shows the stored balance each time it becomes visible.
class CoinLabel : public Cloneable<CoinLabel, Behaviour> {
  protected:
    void onEnabled() override {
        // This runs on enabling only. A balance that changes while the page stays open reaches the
        // text through the refresh by name, so the name "coinns" has to stay on the same object as
        // this component.
        if (auto* t = gameObject()->getComponent<Text>())
            t->text = std::to_string(Prefs::getInt(MyGameprefs::Coinns));
    }
};

// The coin balance, top right; its text is named "coinns" so every purchase refreshes it.
Text* coinBox(GameObject* page) {
    GameObject* box = element(page, "CoinBox", {1, 1}, {-24, -24}, {250, 76});
    box->addComponent<Image>(rounded({250, 76}, 24))->color = kBar;
    image(box, "CoinIcon", SpriteFactory::icon(Icon::Coin), {0, 0.5f}, {14, 0}, {52, 52}, kGold);
    Text* t = label(box, "coinns", "0", 38, {0, 0.5f}, {76, 0}, {160, 70}, TextAnchor::MiddleLeft, kGold,
                    FontStyle::Bold);
    t->wrap = false;
    t->bestFit = true;  // a big balance gets smaller digits rather than running out of the box
    t->minSize = 26;
    t->maxSize = 38;
    t->gameObject()->addComponent<CoinLabel>();
    // Narrower on a tall screen, where it shares the top edge with the banner and two buttons.
    ShapeLayout* shape = shapeLayout(page->transform().parent()->gameObject());
    // The layout was taken from the page's parent, so the page must hang directly under the
    // canvas. The two sizes are used twice, for the element's place and for the sprite drawn to
    // fit it.
    const glm::vec2 wide{250, 76}, tall{214, 76};
    // add is given the tall place only; the wide one is the place the element already has, so that
    // has to be set first. In the narrower box the text runs from 64 to 210 of 214 units, as
    // against 76 to 236 of 250 on a wide screen.
    shape->add(box, {{1, 1}, {-24, -24}, tall});
    shape->add(box->transform().find("CoinIcon")->gameObject(), {{0, 0.5f}, {10, 0}});
    shape->add(t->gameObject(), {{0, 0.5f}, {64, 0}, {146, 70}});
    // The callback is kept by the canvas's layout, not by the box, so it holds a Ref and does
    // nothing once the box is gone.
    Ref<GameObject> boxRef(box);
    shape->onShape.emplace_back([boxRef, wide, tall](bool portrait) {
        if (GameObject* b = boxRef.get())
            b->getComponent<Image>()->sprite = rounded(portrait ? tall : wide, 24);
    });
    return t;
}

// Pages start hidden, whatever is put on them afterwards. Only buildTitlePage turns its own page
// on again, so the others stay unseen until something activates them.
GameObject* page(GameObject* canvas, const std::string& name) {
    GameObject* p = makeStretchedUiObject(canvas, name);
    p->setActive(false);
    return p;
}

// A full-screen page with a dimmed backdrop (the turntable shows through).
GameObject* dimPage(GameObject* canvas, const std::string& name) {
    GameObject* p = page(canvas, name);
    p->addComponent<Image>()->color = kDim;
    return p;
}

// Five pages get a button of this same name, so a search by name through the canvas cannot tell
// them apart. The handler receives the pressed object itself.
GameObject* backButton(GameObject* p, MenuScript* menu) {
    return button(
        p, "Back_btn", "", {0, 1}, {24, -24}, {96, 96}, kQuiet,
        [menu](GameObject* b) { menu->BUttonClick(b); }, menu, Icon::Home);
}

// ---- the dinosaurs' stage -----------------------------------------------------------------------

// Turns its object slowly about the vertical.
class Turntable : public Cloneable<Turntable, Behaviour> {
  public:
    // A full turn takes 360 / 22, about 16 seconds.
    float degreesPerSecond = 22.0f;

  protected:
    void onUpdate() override {
        // Scaling by the frame's time keeps the speed independent of the frame rate: at 60 frames
        // a second each step is about 0.37 degrees.
        transform().rotate({0.0f, degreesPerSecond * Engine::current().deltaTime(), 0.0f});
    }
};

// Plays the idle clip each time the model is shown.
class IdleWhenShown : public Cloneable<IdleWhenShown, Behaviour> {
  protected:
    void onEnabled() override {
        if (auto* anim = gameObject()->getComponent<Animation>()) anim->play("IdleNew");
    }
};

// Shows one set of objects while `test` holds and another while it does not (checked each frame).
class ShowWhen : public Cloneable<ShowWhen, Behaviour> {
  public:
    // An empty test counts as false, so the whenFalse objects show.
    std::function<bool()> test;
    // Neither list should hold the object this component sits on or one of its parents: hiding
    // that would stop the updates that could show it again. buildModePage puts it on the card and
    // lists two children of the card.
    std::vector<Ref<GameObject>> whenTrue, whenFalse;

  protected:
    void onUpdate() override {
        const bool on = test && test();
        // The present state is compared first, so setActive is called only when the answer has
        // changed and not in each frame. Entries whose object is gone are skipped.
        for (auto& o : whenTrue)
            if (o && o->activeSelf() != on) o->setActive(on);
        for (auto& o : whenFalse)
            if (o && o->activeSelf() == on) o->setActive(!on);
    }
};

// Shows one picture while `test` holds and another while it does not (checked each frame).
class SpriteWhen : public Cloneable<SpriteWhen, Behaviour> {
  public:
    // As in ShowWhen, an empty test chooses the whenFalse picture.
    std::function<bool()> test;
    Sprite whenTrue, whenFalse;

  protected:
    void onUpdate() override {
        if (auto* img = gameObject()->getComponent<Image>())
            img->sprite = test && test() ? whenTrue : whenFalse;
    }
};

// Frames the stage camera on the dinosaur shown, whatever its size and the screen's shape.
class StageFraming : public Cloneable<StageFraming, Behaviour> {
  public:
    // The place in this list is the dinosaur's number, which onLateUpdate passes to dinoModelInfo,
    // so the models must be added in number order with none left out.
    std::vector<Ref<GameObject>> models;
    Ref<Camera> camera;

  protected:
    // Works in four steps: find the dinosaur shown, compute how far away the camera must stand for
    // its size and the screen's shape, ease toward that place, and fit the shadow range to it.
    // Running late in the frame lets it see a dinosaur that was switched during the same frame's
    // updates.
    void onLateUpdate() override {
        Camera* cam = camera.get();
        if (!cam) return;
        int shown = -1;
        // There is no early exit, so if two models are active at once the one with the higher
        // number is framed.
        for (size_t i = 0; i < models.size(); ++i)
            if (models[i] && models[i]->activeSelf()) shown = static_cast<int>(i);
        // With no dinosaur shown the camera stays where it was and the shadow settings keep their
        // last values.
        if (shown < 0) return;
        const Bounds b = dinoModelInfo(shown).bounds;
        const glm::vec3 size = b.size();
        // The floors of one metre here and in reach keep the distance above zero even for a model
        // with empty bounds; otherwise eye and aim would fall together and leave no direction to
        // look in.
        const float height = std::max(size.y, 1.0f);
        const float reach = std::max({size.z, size.x, 1.0f}) * 0.5f;  // turning: its longest half
        const float tanHalf = std::tan(glm::radians(cam->fieldOfView * 0.5f));
        // A very narrow window counts as 0.3, because byWidth divides by the aspect and would send
        // the camera far away.
        const float aspect = std::max(cam->aspect(), 0.3f);
        // The dinosaur fills 40% of the height, about the middle (the titles are above, the price
        // and the buttons below), and at most 60% of the width, or 90% on a tall screen, where
        // the width is the narrow side and nothing stands beside it.
        const float widthShare = aspect < 1.0f ? 0.90f : 0.60f;
        // Half the height over the tangent gives the distance at which it fills the wanted share;
        // reach is added because a turning dinosaur's end comes that much nearer. With a 40 degree
        // view (tangent 0.364), height 4 and reach 4, byHeight is 13.7 + 4 = 17.7. byWidth is 10.3
        // + 4 = 14.3 on a 16:9 screen, so the height decides; at 9:16 it is 21.7 + 4 = 25.7 and
        // the width decides.
        const float byHeight = height * 0.5f / (tanHalf * 0.40f) + reach;
        const float byWidth = reach / (tanHalf * aspect * widthShare) + reach;
        // The larger distance meets both limits; the nearer one would let the dinosaur pass its
        // share in the other direction.
        const float dist = std::max(byHeight, byWidth);
        const glm::vec3 aim{0.0f, height * 0.5f, 0.0f};
        // From the lit side (the light travels toward -x, +z), a little above; higher on a tall
        // screen, where the podium seen from above fills the room under the dinosaur.
        const float rise = aspect < 1.0f ? 0.5f : 0.22f;
        // The factors do not form a unit vector: the eye stands about 1.02 × dist from the aim on
        // a wide screen and 1.11 × dist on a tall one, so a change of rise also changes the size
        // on screen a little.
        const glm::vec3 eye = aim + glm::vec3(dist * 0.42f, dist * rise, -dist * 0.9f);
        // The first framing jumps straight to its place; easing from the zero start values would
        // fly the camera in from the origin. After that each frame covers 8 × its time of the way
        // left, about 13% at 60 frames a second. The cap at 1 keeps a frame longer than an eighth
        // of a second from overshooting.
        const float k = first_ ? 1.0f : std::min(1.0f, 8.0f * Engine::current().unscaledDeltaTime());
        first_ = false;
        eye_ += (eye - eye_) * k;
        aim_ += (aim - aim_) * k;
        // The position comes first, since lookAt turns the camera from where it stands at that
        // moment.
        cam->transform().setPosition(eye_);
        cam->transform().lookAt(aim_);
        // The sun's shadow map covers the podium and no more, in more texels than in play: at
        // this distance the play scene's map drew the dinosaur's shadow in stair-steps.
        RenderSettings& rs = RenderSettings::current();
        // Measured from the eased position, so the range follows the camera while it moves. With
        // the eye 18 metres from the aim and a reach of 4 it is 18 + 7.5 + 2 = 27.5: the podium is
        // wider than the dinosaur and sets the middle term.
        rs.shadowDistance = glm::length(eye_ - aim_) + std::max(reach, kPodiumRadius) + 2.0f;
        rs.shadowMapSize = kShadowMapSize;
    }

    // Remembers the settings before the first onLateUpdate overwrites them. Values that other code
    // sets while the stage is enabled do not last: each framed frame writes its own, and
    // onDisabled puts back the ones stored here.
    void onEnabled() override {
        const RenderSettings& rs = RenderSettings::current();
        playShadowDistance_ = rs.shadowDistance;
        playShadowMapSize_ = rs.shadowMapSize;
    }
    // The play scene gets its own shadow settings back.
    void onDisabled() override {
        RenderSettings& rs = RenderSettings::current();
        rs.shadowDistance = playShadowDistance_;
        rs.shadowMapSize = playShadowMapSize_;
    }

  private:
    static constexpr int kShadowMapSize = 2048;
    // These two starting values matter only until onEnabled stores the real ones.
    float playShadowDistance_ = 50.0f;
    int playShadowMapSize_ = 1024;
    // Cleared once and not set again, so a stage that is hidden and shown later eases on from its
    // last view instead of jumping.
    bool first_ = true;
    // The eased camera place and look-at point, kept between frames; the camera's transform is
    // written from them and not read back.
    glm::vec3 eye_{0.0f}, aim_{0.0f};
};

void buildStage(MenuSceneObjects& s, MenuScript* menu) {
    // The play scene's sun and sky; quality settings stay. A haze to the horizon of the sky hides
    // the far edge of the ground (its stair-steps against the sky on a tall screen), well beyond
    // the podium.
    RenderSettings& rs = RenderSettings::current();
    rs.fog = true;
    rs.fogColor = {0.66f, 0.80f, 0.91f, 1.0f};  // the horizon of the sky
    rs.fogStartDistance = 70.0f;
    rs.fogEndDistance = 190.0f;  // the ground reaches 200 from the podium every way

    GameObject* stage = GameObject::create("MenuStage");
    s.stage = stage;
    GameObject* ground = GameObject::create("Ground", &stage->transform());
    addMesh(ground, std::make_shared<const Mesh>(makePlane(400, 400, rgb(104, 146, 84))));
    GameObject* podium = GameObject::create("Podium", &stage->transform());
    addMesh(podium, std::make_shared<const Mesh>(makeCylinder(kPodiumRadius, 0.3f, 40, rgb(150, 140, 120))));
    // Half the height of 0.3 puts the cylinder's top at 0.3, the height at which DinoDisplay
    // stands. The three numbers belong together.
    podium->transform().setPosition({0.0f, 0.15f, 0.0f});

    GameObject* turntable = GameObject::create("DinoDisplay", &stage->transform());
    turntable->transform().setPosition({0.0f, 0.3f, 0.0f});
    turntable->transform().setLocalEulerAngles({0.0f, -35.0f, 0.0f});
    turntable->addComponent<Turntable>();
    // The framing sits on the stage and not on the camera, so hiding the stage is what gives the
    // shadow settings back.
    auto* framing = stage->addComponent<StageFraming>();
    // The loop's order fills both menu->Dinosaurs and framing->models, so one index means the same
    // dinosaur in either list and in dinoModelInfo.
    for (int i = 0; i < kDinoModelCount; ++i) {
        GameObject* model = buildDinoModel(i, nullptr);
        model->transform().setParent(&turntable->transform(), false);
        // Moves the middle of the model's bounds onto the turntable's axis so that it turns on the
        // spot, and leaves its height alone. Bounds centred at (0.5, 2, -1) give a local position
        // of (-0.5, 0, 1).
        model->transform().setLocalPosition(-dinoModelInfo(i).bounds.center() * glm::vec3(1, 0, 1));
        model->addComponent<IdleWhenShown>();
        // Exactly one model starts visible, dinosaur 0; StageFraming frames whichever is active.
        model->setActive(i == 0);
        menu->Dinosaurs.push_back(model);
        framing->models.push_back(model);
    }

    // The camera is not a child of the stage, so it stays active when the stage is hidden; it is
    // returned on its own in s.camera.
    GameObject* camObj = GameObject::create("MenuCamera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<Camera>();
    cam->fieldOfView = 40.0f;
    cam->nearClip = 0.3f;
    cam->farClip = 600.0f;
    // The same colour as the fog above, so the ground's far edge fades into what is behind it.
    // Change both together.
    cam->backgroundColor = {0.66f, 0.80f, 0.91f, 1.0f};
    cam->drawSky = true;
    // Until this is set StageFraming returns at its first check, so adding it before the camera
    // exists does no harm.
    framing->camera = cam;
    s.camera = camObj;
}

// ---- the pages --------------------------------------------------------------------------------

void buildTitlePage(GameObject* canvas, MenuScript* menu) {
    // One handler serves most buttons, and the pressed object is all it is told. The menu is
    // captured as a plain pointer and is also passed as the listener's owner.
    auto click = [menu](GameObject* b) { menu->BUttonClick(b); };
    GameObject* p = page(canvas, "Menu_Ui");
    p->setActive(true);
    menu->Menu_Ui = p;
    auto* mp = p->addComponent<Menupage>();

    // The title, dark-shadowed so it reads against the sky.
    GameObject* titleGroup = element(p, "TitleGroup", {0.5f, 1}, {0, -kBannerClear}, {640, 110});
    // Built before the title so that the title, a later sibling, is drawn over it; it shows 5
    // units to the right and 5 below.
    Text* shadow = label(titleGroup, "TitleShadow", "DINOSTOMP", 96, {0.5f, 0.5f}, {5, -5}, {640, 120},
                         TextAnchor::MiddleCenter, glm::vec4(0.10f, 0.08f, 0.02f, 0.85f), FontStyle::Bold);
    shadow->wrap = false;
    Text* title = label(titleGroup, "Title", "DINOSTOMP", 96, {0.5f, 0.5f}, {0, 0}, {640, 120},
                        TextAnchor::MiddleCenter, kGold, FontStyle::Bold);
    title->wrap = false;
    mp->movefrom_obj.push_back(titleGroup);
    Text* sub = label(p, "Subtitle", "Stomp the city before the clock runs out!", 32, {0.5f, 1},
                      {0, -kBannerClear - 112}, {900, 50}, TextAnchor::MiddleCenter, kWhite);
    sub->wrap = false;
    mp->fromLeft_obj.push_back(sub->gameObject());
    mp->CoinsTxt = coinBox(p);
    // Lower on a tall screen, clear of the buttons in the corners.
    ShapeLayout* shape = shapeLayout(canvas);
    // Both move down by the same 70 units. The group is 110 high, so the subtitle keeps its place
    // 2 units under it in either shape: 214 to 216 on a wide screen, 284 to 286 on a tall one.
    shape->add(titleGroup, {{0.5f, 1}, {0, -kBannerClear - 70}});
    shape->add(sub->gameObject(), {{0.5f, 1}, {0, -kBannerClear - 182}, {860, 50}});

    // Top left: leave, settings, daily reward.
    mp->fromLeft_obj.push_back(
        button(p, "Exit_Btn", "", {0, 1}, {24, -24}, {96, 96}, kWarn, click, menu, Icon::Close));
    mp->fromLeft_obj.push_back(
        button(p, "set_btn", "", {0, 1}, {136, -24}, {96, 96}, kQuiet, click, menu, Icon::SoundOn));
    // The pop-up is looked up by name at the press and not captured here, because
    // buildDailyRewardPage adds it to menu->popUps only after this page is built. A name that does
    // not match opens nothing.
    GameObject* daily = button(
        p, "DailyRewardBtn", "", {0, 1}, {248, -24}, {96, 96}, kGo,
        [menu](GameObject*) {
            menu->ButtonSound();
            for (const auto& popUp : menu->popUps)
                if (popUp && popUp->name() == "DailyReward_Ui") popUp->setActive(true);
        },
        menu, Icon::Gift);
    mp->fromLeft_obj.push_back(daily);
    // On a tall screen the small banner leaves room for two buttons left of it: the daily
    // reward goes under the coins.
    shape->add(daily, {{1, 1}, {-24, -124}});
    // A red dot while a reward waits.
    GameObject* dot = element(daily, "DailyBadge", {1, 1}, {6, 6}, {30, 30});
    // buildMenuScene later finds this dot by its name, "DailyBadge", and hands it to the daily
    // reward page as well, so that name must stay.
    dot->addComponent<Image>(SpriteFactory::circle(30))->color = glm::vec4(0.9f, 0.15f, 0.1f, 1.0f);
    dot->getComponent<Image>()->raycastTarget = false;
    daily->addComponent<DailyRewardBadge>()->Badge = dot;

    // Bottom: play in the middle; the game services left, offers right.
    GameObject* play =
        button(p, "MenuPlay", "PLAY", {0.5f, 0}, {0, 40}, {380, 120}, kGo, click, menu, Icon::Play, 54);
    mp->scalefrom_obj.push_back(play);
    // A portrait screen is too narrow for Play between the corner buttons: it stands above them.
    shape->add(play, {{0.5f, 0}, {0, 196}});
    // The three buttons at the bottom left have no listener of their own; the component added to
    // each after it is built handles it.
    GameObject* ach = button(p, "AchBtn", "", {0, 0}, {24, 40}, {96, 96}, kCalm, {}, nullptr, Icon::Check);
    ach->addComponent<ShowAchHandler>();
    mp->fromDown_obj.push_back(ach);
    GameObject* lb = button(p, "LBBtn", "", {0, 0}, {136, 40}, {96, 96}, kCalm, {}, nullptr, Icon::Menu);
    lb->addComponent<ShowLBHandler>();
    mp->fromDown_obj.push_back(lb);
    GameObject* rate = button(p, "RateBtn", "", {0, 0}, {248, 40}, {96, 96}, kGold, {}, nullptr, Icon::Star);
    rate->addComponent<RateBtnHandler>();
    mp->fromDown_obj.push_back(rate);
    mp->rateBtn = rate;
    mp->fromRight_obj.push_back(button(
        p, "MoreGamesBtn", "", {1, 0}, {-24, 40}, {96, 96}, kQuiet,
        [menu](GameObject*) { menu->moregames(); }, menu, Icon::Cart));
    mp->fromRight_obj.push_back(button(
        p, "WatchVideo", "+500", {1, 0}, {-136, 40}, {200, 96}, kVideo,
        [menu](GameObject*) { menu->WatchVideo(); }, menu, Icon::Video));
    // The captions are added last, when the buttons exist, and found by name: a name that matches
    // no child of the page is passed over without a caption. Play and the video button are left
    // out because they carry their own text.
    for (const auto& [name, text] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Exit_Btn", "Leave"},
                                                                    {"set_btn", "Settings"},
                                                                    {"DailyRewardBtn", "Daily"},
                                                                    {"AchBtn", "Trophies"},
                                                                    {"LBBtn", "Scores"},
                                                                    {"RateBtn", "Rate us"},
                                                                    {"MoreGamesBtn", "Games"}})
        if (Transform* b = p->transform().find(name)) captionBelow(b->gameObject(), text);
}

// Puts `o` with its centre `fromBottom` units above the bottom edge on a screen of the design's
// height, rising with taller screens so that on a portrait screen it stays under the turntable
// instead of at the far bottom.
void nearTheStage(GameObject* o, float fromBottom) {
    // A share of the screen's height, used as the anchor, so the element rises by 0.41 of a unit
    // for each unit the screen is taller than the design.
    constexpr float kRise = 0.41f;  // of every unit a screen is taller than the design's
    auto* el = o->getComponent<UiElement>();
    el->setAnchors({0.5f, kRise}, {0.5f, kRise});
    // element() gave it a pivot at its bottom edge; the middle is needed here because fromBottom
    // is measured to the centre.
    el->pivot = {0.5f, 0.5f};
    // Taking off the anchor's height on a design-high screen makes the result exactly fromBottom
    // there. On a screen 500 units taller the centre ends up 0.41 × 500 = 205 higher.
    el->setAnchoredPosition({0.0f, fromBottom - kRise * static_cast<float>(kDesignScreenHeight)});
}

void buildDinoPage(GameObject* canvas, MenuScript* menu) {
    auto click = [menu](GameObject* b) { menu->BUttonClick(b); };
    GameObject* p = page(canvas, "Upgrade_Ui");
    menu->Upgrade_Ui = p;
    auto* up = p->addComponent<UpgardePage>();
    // Names and prices go into two lists in the table's order, so one dinosaur number indexes
    // both.
    for (const DinoRecord& d : dinoDataTable()) {
        up->DinoNames.push_back(d.name);
        up->Dino_prices.push_back(d.price);
    }
    up->fromLeft_obj.push_back(backButton(p, menu));
    // The list of all sixteen, to jump to one without stepping through the others.
    up->fromLeft_obj.push_back(button(
        p, "DinoListBtn", "", {0, 1}, {136, -24}, {96, 96}, kCalm,
        [menu](GameObject*) {
            menu->ButtonSound();
            for (const auto& popUp : menu->popUps)
                if (popUp && popUp->name() == "DinoList_Ui") popUp->setActive(true);
        },
        menu, Icon::Menu));
    up->CoinsTxt = coinBox(p);
    GameObject* nameBar = element(p, "NameBar", {0.5f, 1}, {0, -kBannerClear}, {620, 90});
    nameBar->addComponent<Image>(rounded({620, 96}, 28))->color = kBar;
    up->DinoName_txt = label(nameBar, "DinoName", "", 54, {0.5f, 0.5f}, {0, 0}, {600, 90},
                             TextAnchor::MiddleCenter, kGold, FontStyle::Bold);
    up->DinoName_txt->wrap = false;
    up->movefrom_obj.push_back(nameBar);
    // Below the corner buttons on a tall screen, where it is wider than the room beside them.
    shapeLayout(canvas)->add(nameBar, {{0.5f, 1}, {0, -kBannerClear - 36}});

    // The slots of ClickButtons have fixed meanings: 0 previous, 1 next, 2 unlock, 3 choose and 4
    // the price tag, which is not a button at all. Keep the numbers when adding one.
    up->ClickButtons[0] = arrowButton(p, "PrevDino", ArrowDirection::Left, {0, 0.5f}, {40, 0}, click, menu);
    up->ClickButtons[1] = arrowButton(p, "NextDino", ArrowDirection::Right, {1, 0.5f}, {-40, 0}, click, menu);
    up->fromLeft_obj.push_back(up->ClickButtons[0]);
    up->fromRight_obj.push_back(up->ClickButtons[1]);

    // Price tag (a locked dinosaur's price) or the share badge (dinosaur 1), above the buttons.
    GameObject* tag = element(p, "PriceTag", {0.5f, 0}, {0, 170}, {300, 76});
    tag->addComponent<Image>(rounded({300, 76}, 24))->color = kBar;
    image(tag, "CoinIcon", SpriteFactory::icon(Icon::Coin), {0, 0.5f}, {24, 0}, {52, 52}, kGold);
    image(tag, "LockIcon", SpriteFactory::icon(Icon::Lock), {1, 0.5f}, {-20, 0}, {44, 44}, kSoft);
    up->DinoPrice_txt = label(tag, "DinoPrice", "", 40, {0.5f, 0.5f}, {0, 0}, {150, 70},
                              TextAnchor::MiddleCenter, kGold, FontStyle::Bold);
    up->DinoPrice_txt->wrap = false;
    up->ClickButtons[4] = tag;
    // Takes the same place as the price tag, so the two are meant to be shown in turn. The same
    // holds for the unlock and choose buttons below.
    GameObject* share = element(p, "ShareBadge", {0.5f, 0}, {0, 170}, {460, 76});
    share->addComponent<Image>(rounded({460, 76}, 24))->color = kCalm;
    image(share, "ShareIcon", SpriteFactory::icon(Icon::Share), {0, 0.5f}, {20, 0}, {52, 52});
    label(share, "ShareText", "Share the game to unlock", 28, {0.5f, 0.5f}, {32, 0}, {370, 70})->wrap = false;
    up->shareBtn = share;

    up->ClickButtons[2] =
        button(p, "DinoBuy", "Unlock", {0.5f, 0}, {0, 40}, {340, 110}, kWarn, click, menu, Icon::Lock);
    up->ClickButtons[3] =
        button(p, "DinoPlay", "Choose", {0.5f, 0}, {0, 40}, {340, 110}, kGo, click, menu, Icon::Play);
    up->fromDown_obj.push_back(up->ClickButtons[2]);
    up->fromDown_obj.push_back(up->ClickButtons[3]);
    // nearTheStage wants centres, so half the height is added to the bottom edge: 170 + 38 for the
    // 76 high tags and 40 + 55 for the 110 high buttons. It has to run before the tall places are
    // added, because it sets the wide ones.
    for (GameObject* o : {tag, share}) nearTheStage(o, 170 + 38);
    for (int i : {2, 3}) nearTheStage(up->ClickButtons[static_cast<size_t>(i)].get(), 40 + 55);
    // A tall screen has its room below the turntable: the button stands near the bottom, where a
    // thumb rests, the arrows beside it (clear of a long dinosaur, which fills the width there),
    // the price above it.
    ShapeLayout* shape = shapeLayout(canvas);
    constexpr float kTallRow = 150.0f;  // the bottom of the button row
    for (int i : {2, 3})
        shape->add(up->ClickButtons[static_cast<size_t>(i)].get(), {{0.5f, 0}, {0, kTallRow}});
    // The bottom of the price is at 150 + 110 + 24 = 284: the button row, the button's height and
    // a gap of 24.
    for (GameObject* o : {tag, share}) shape->add(o, {{0.5f, 0}, {0, kTallRow + 110 + 24}});
    shape->add(up->ClickButtons[0].get(), {{0, 0}, {40, kTallRow}});
    shape->add(up->ClickButtons[1].get(), {{1, 0}, {-40, kTallRow}});
}

void buildModePage(GameObject* canvas, MenuScript* menu) {
    auto click = [menu](GameObject* b) { menu->BUttonClick(b); };
    GameObject* p = dimPage(canvas, "Mode_Ui");
    menu->Mode_Ui = p;
    backButton(p, menu);
    coinBox(p);
    label(p, "ModeTitle", "Choose a mode", 56, {0.5f, 1}, {0, -kBannerClear}, {800, 80},
          TextAnchor::MiddleCenter, kGold, FontStyle::Bold);
    // The card spans -490 to 30 and the weapon card 90 to 530 about the middle, which leaves 60
    // units between them.
    GameObject* card = framedPanel(p, "MissionCard", {-230, -20}, {520, 420});
    // Side by side on a wide screen, one above the other on a tall one.
    ShapeLayout* shape = shapeLayout(canvas);
    // Both cards are 420 high, so centres at 232 and -232 leave a gap of 44 between them on a tall
    // screen.
    shape->addPanel(card, {0, 232});
    button(card, "Evironment_Btn", "Missions", {0.5f, 0}, {0, 36}, {400, 110}, kGo, click, menu, Icon::Play,
           48);
    label(card, "MissionModeTitle", "Mission mode", 44, {0.5f, 1}, {0, -30}, {480, 60},
          TextAnchor::MiddleCenter, kGold, FontStyle::Bold)
        ->wrap = false;
    label(card, "ModeText",
          "Up to four targets a level\nand a clock. Smash them all\nbefore time runs out to earn\ncoins and "
          "open the "
          "next level.",
          30, {0.5f, 1}, {0, -110}, {480, 160}, TextAnchor::UpperCenter, kSoft);

    // The video-for-weapon offer.
    GameObject* offer = framedPanel(p, "WeaponCard", {310, -20}, {440, 420});
    shape->addPanel(offer, {0, -232}, {520, 420});  // as wide as the card above it
    auto* weapon = offer->addComponent<WatchToUnlockWeapon>();
    weapon->GunNum = 1;
    weapon->TotalViews = 3;
    label(offer, "WeaponTitle", "Mega Stomp", 44, {0.5f, 1}, {0, -30}, {400, 60}, TextAnchor::MiddleCenter,
          kGold, FontStyle::Bold)
        ->wrap = false;
    weapon->WatchText =
        label(offer, "WatchText", "", 32, {0.5f, 0.5f}, {0, 40}, {400, 100}, TextAnchor::MiddleCenter, kSoft);
    Text* done = label(offer, "WeaponDone", "Unlocked!", 40, {0.5f, 0.5f}, {0, -60}, {400, 60},
                       TextAnchor::MiddleCenter, kGo, FontStyle::Bold);
    GameObject* watch = button(
        offer, "WatchWeaponBtn", "Watch", {0.5f, 0}, {0, 36}, {300, 100}, kVideo,
        [weapon](GameObject*) { weapon->WatchVideo(); }, weapon, Icon::Video, 40);
    // Shows "Unlocked!" once the flag is stored, the watch button until then.
    auto* show = offer->addComponent<ShowWhen>();
    // The weapon component sits on the same card as the ShowWhen that calls this, so the plain
    // pointer lives as long as the test can run.
    show->test = [weapon] { return weapon->unlocked(); };
    show->whenTrue = {done->gameObject()};
    show->whenFalse = {watch};
}

void buildEnvironmentPage(GameObject* canvas, MenuScript* menu) {
    auto click = [menu](GameObject* b) { menu->BUttonClick(b); };
    GameObject* p = dimPage(canvas, "Environment_Ui");
    menu->Environment_Ui = p;
    backButton(p, menu);
    coinBox(p);
    label(p, "EnvTitle", "Choose a place", 56, {0.5f, 1}, {0, -kBannerClear}, {800, 80},
          TextAnchor::MiddleCenter, kGold, FontStyle::Bold);
    GameObject* card = framedPanel(p, "CityCard", {0, -44}, {640, 470});
    // Asking for level 1's picture while the menu is being built puts it in the painter's queue at
    // once if it is not cached. The card needs no update later, since the same texture turns into
    // the picture.
    Image* pic = image(card, "CityPicture", levelPreviewSprite(1), {0.5f, 1}, {0, -24}, {560, 240});
    // The 480 × 320 picture is stretched to fill the 560 × 240 box instead of leaving bars at its
    // sides.
    pic->preserveAspect = false;
    pic->raycastTarget = false;
    label(card, "CityName", "The city: streets, harbour, school and farm", 28, {0.5f, 1}, {0, -276},
          {600, 44}, TextAnchor::MiddleCenter, kSoft)
        ->wrap = false;
    button(card, "SelectLevel_Btn", "City", {0.5f, 0}, {110, 24}, {300, 100}, kGo, click, menu, Icon::Map,
           44);
    button(card, "Mode_Btn", "Mode", {0.5f, 0}, {-190, 24}, {220, 100}, kQuiet, click, menu, std::nullopt,
           40);
}

void buildLevelPage(GameObject* canvas, MenuScript* menu) {
    auto click = [menu](GameObject* b) { menu->BUttonClick(b); };
    GameObject* p = dimPage(canvas, "LevelSelection_Ui");
    menu->LevelSelection_Ui = p;
    auto* lp = p->addComponent<LevelSelectionPage>();
    lp->fromLeft_obj.push_back(backButton(p, menu));
    lp->CoinsTxt = coinBox(p);
    lp->MissionNum_txt = label(p, "MissionNum", "Mission 1", 56, {0.5f, 1}, {0, -kBannerClear}, {600, 80},
                               TextAnchor::MiddleCenter, kGold, FontStyle::Bold);
    lp->MissionNum_txt->wrap = false;
    lp->movefrom_obj.push_back(lp->MissionNum_txt->gameObject());

    // Left: the level's part of the city; right: its missions and reward.
    GameObject* frame = element(p, "PreviewFrame", {0.5f, 0.5f}, {-250, 44}, {476, 320});
    frame->addComponent<Image>(rounded({476, 320}, 20))->color = kPanelEdge;
    // Starts without a sprite. It is 14 units smaller than the frame each way, so a rim 7 wide
    // shows all round; the tall size takes off the same 14.
    Image* preview = image(frame, "Level_imge", {}, {0.5f, 0.5f}, {0, 0}, {462, 306});
    preview->raycastTarget = false;
    menu->Level_imge = preview;
    // The menu gets a function and not twenty sprites, so a level's picture is looked up, and
    // queued if it is missing, when the function is called for that level.
    menu->levelPreview = [](int level) { return levelPreviewSprite(level); };
    // A child of the frame, so it stays on the middle of the picture in both shapes and moves with
    // it. Slot 2 of this page's ClickButtons is the lock; 0 and 1 are the arrows and 3 is Play.
    GameObject* lock = button(frame, "Lock", "", {0.5f, 0.5f}, {0, 0}, {150, 150},
                              glm::vec4(0.05f, 0.06f, 0.1f, 0.8f), click, menu, Icon::Lock);
    lp->ClickButtons[2] = lock;
    lp->scalefrom_obj.push_back(frame);
    // The picture above the targets on a tall screen, wider there (it has the screen's width to
    // itself), the arrows beside the picture.
    ShapeLayout* shape = shapeLayout(canvas);
    const glm::vec2 wideFrame{476, 320}, tallFrame{600, 404};
    shape->add(frame, {{0.5f, 0.5f}, {0, 230}, tallFrame});
    shape->add(preview->gameObject(), {{0.5f, 0.5f}, {0, 0}, tallFrame - glm::vec2(14)});
    Ref<GameObject> frameRef(frame);
    // Only the frame's sprite is swapped here; the places and sizes come from the two add calls
    // above.
    shape->onShape.emplace_back([frameRef, wideFrame, tallFrame](bool portrait) {
        if (GameObject* f = frameRef.get())
            f->getComponent<Image>()->sprite = rounded(portrait ? tallFrame : wideFrame, 20);
    });

    GameObject* info = framedPanel(p, "MissionPanel", {250, 44}, {464, 308});
    label(info, "MissionsTitle", "Targets", 36, {0.5f, 1}, {0, -14}, {460, 50}, TextAnchor::MiddleCenter,
          kGold, FontStyle::Bold);
    // Lines start 46 units apart at -66, and the fourth ends at -66 - 138 - 44 = -248. That is
    // just where the reward line begins (308 - 12 - 48 = 248 from the top), so a fifth line would
    // not fit.
    for (int i = 0; i < 4; ++i) {
        Text* t = label(info, "MissionLine" + std::to_string(i), "", 28, {0.5f, 1}, {0, -66.0f - 46.0f * i},
                        {424, 44}, TextAnchor::MiddleLeft, kWhite);
        // A long target is set in smaller type, down to 18, to stay on its 44 high line.
        t->bestFit = true;
        t->minSize = 18;
        t->maxSize = 28;
        menu->Missions_level[static_cast<size_t>(i)] = t;
        shape->add(t->gameObject(), {{0.5f, 1}, {0, -66.0f - 46.0f * i}, {560, 44}});
    }
    menu->Levelreward_txt = label(info, "LevelReward", "", 30, {0.5f, 0}, {0, 12}, {424, 48},
                                  TextAnchor::MiddleCenter, kSoft, FontStyle::Bold);
    menu->Levelreward_txt->wrap = false;
    lp->scalefrom_obj.push_back(info);
    // With the frame centred at 230 and 404 high, its lower edge is at 28; this panel's upper edge
    // is at -170 + 154 = -16, so 44 units stay free between them.
    shape->addPanel(info, {0, -170}, {600, 308});

    lp->ClickButtons[0] = arrowButton(p, "prevLevel", ArrowDirection::Left, {0, 0.5f}, {24, 20}, click, menu);
    lp->ClickButtons[1] =
        arrowButton(p, "NextLevel", ArrowDirection::Right, {1, 0.5f}, {-24, 20}, click, menu);
    lp->ClickButtons[3] =
        button(p, "LevelPlay", "Play", {0.5f, 0}, {0, 40}, {340, 110}, kGo, click, menu, Icon::Play, 48);
    lp->fromDown_obj.push_back(lp->ClickButtons[3]);
    shape->add(lp->ClickButtons[0].get(), {{0, 0.5f}, {24, 230}});
    shape->add(lp->ClickButtons[1].get(), {{1, 0.5f}, {-24, 230}});

    // The strip of the twenty levels, dragged sideways; a level's button shows it on the page.
    constexpr float kCell = 76.0f, kGap = 10.0f, kViewW = 960.0f;
    GameObject* view = element(p, "LevelStripView", {0.5f, 0}, {0, 164}, {kViewW, kCell + 8.0f});
    // The strip is wider than this window; clipping hides the levels that lie outside it.
    view->getComponent<UiElement>()->clipChildren = true;
    view->addComponent<Image>(rounded({kViewW, kCell + 8.0f}, 20))->color =
        glm::vec4(0.05f, 0.07f, 0.12f, 0.6f);
    // Twenty cells and nineteen gaps: 1520 + 190 = 1710 units.
    const float stripW = kLevelCount * kCell + (kLevelCount - 1) * kGap;
    GameObject* strip = makeUiObject(view, "LevelStrip", {0, 0.5f}, {0, 0}, {stripW, kCell});
    // With the pivot at the left edge the strip's position is the x of level 1's left side, which
    // is what the scroll limits are counted in.
    strip->getComponent<UiElement>()->pivot = {0, 0.5f};
    strip->getComponent<UiElement>()->setAnchoredPosition({8, 0});
    for (int level = 1; level <= kLevelCount; ++level) {
        GameObject* b = element(strip, "Level" + std::to_string(level), {0, 0.5f},
                                {static_cast<float>(level - 1) * (kCell + kGap), 0}, {kCell, kCell});
        b->addComponent<Image>(rounded({kCell, kCell}, 16))->color = kCalm;
        auto* lb = b->addComponent<LevelButton>();
        // Levels count from 1 while places count from 0: level 3 stands at 2 × 86 = 172.
        lb->LevelNum = level;
        lb->LevelText = label(b, "Text", "", 34, {0.5f, 0.5f}, {0, 0}, {kCell, kCell},
                              TextAnchor::MiddleCenter, kWhite, FontStyle::Bold);
        lb->LevelText->wrap = false;
        Image* lock = image(b, "LockImg", SpriteFactory::icon(Icon::Lock), {1, 0}, {-2, 2}, {30, 30}, kSoft);
        lock->raycastTarget = false;
        lb->LockImg = lock->gameObject();
        // Goes straight to the button's own SelectLevel and not through the menu's common handler.
        b->addComponent<Button>()->addOnClick(lb, [lb](GameObject*) { lb->SelectLevel(); });
    }
    lp->LevelStrip = strip;
    auto* scroll = p->addComponent<LevelScroll>();
    scroll->DragableObj = strip;
    scroll->TouchTexture = view;
    // The limits are the strip's x at its two ends, so Minlimit is the larger number: 8 shows
    // level 1 with a margin of 8, and 960 - 1710 - 8 = -758 puts level 20's right side 8 units
    // inside the window.
    scroll->Minlimit = 8.0f;
    scroll->Maxlimit = kViewW - stripW - 8.0f;
    // Narrower on a tall screen.
    const glm::vec2 wide{kViewW, kCell + 8.0f}, tall{852.0f, kCell + 8.0f};
    shape->add(view, {{0.5f, 0}, {0, 164}, tall});
    Ref<LevelScroll> scrollRef(scroll);
    Ref<GameObject> viewRef(view);
    // The end of the scroll depends on the window's width, so it changes with the shape: 852 -
    // 1710 - 8 = -866 on a tall screen. Without this the last levels would stay out of reach
    // there.
    shape->onShape.emplace_back([scrollRef, viewRef, stripW, wide, tall](bool portrait) {
        const glm::vec2 size = portrait ? tall : wide;
        if (LevelScroll* sc = scrollRef.get()) sc->Maxlimit = size.x - stripW - 8.0f;
        if (GameObject* v = viewRef.get()) v->getComponent<Image>()->sprite = rounded(size, 20);
    });
}

void buildSettingsPage(GameObject* canvas, MenuScript* menu) {
    GameObject* p = dimPage(canvas, "Settings_Ui");
    menu->Settings_Ui = p;
    backButton(p, menu);
    label(p, "SettingsTitle", "Settings", 56, {0.5f, 1}, {0, -kBannerClear}, {800, 80},
          TextAnchor::MiddleCenter, kGold, FontStyle::Bold);
    GameObject* box = framedPanel(p, "SettingsPanel", {0, -20}, {560, 360});
    auto* sound = box->addComponent<Sound_RS>();
    GameObject* soundBtn = button(
        box, "SoundBtn", "Sound on", {0.5f, 0.5f}, {0, 70}, {400, 100}, kCalm,
        [sound](GameObject*) { sound->BtnClick(); }, sound, Icon::SoundOn, 40);
    // "Text" and "Icon" are the names button() gives its children. This button has both a caption
    // and an icon, so neither search needs a check; the caption is found before it gets its new
    // name.
    Transform* caption = soundBtn->transform().find("Text");
    caption->gameObject()->setName("SoundText");
    sound->mytxt = caption->gameObject()->getComponent<Text>();
    auto* icon = soundBtn->transform().find("Icon")->gameObject()->addComponent<SpriteWhen>();
    // Read afresh each frame, so the icon follows the shared flag whoever changes it.
    icon->test = [] { return Sound_RS::Sound; };
    icon->whenTrue = SpriteFactory::icon(Icon::SoundOn);
    icon->whenFalse = SpriteFactory::icon(Icon::SoundOff);
    // The address is read from the settings at the press. The handler uses no object of the menu,
    // so it has no owner.
    button(
        box, "PrivacyBtn", "Privacy policy", {0.5f, 0.5f}, {0, -70}, {400, 90}, kQuiet,
        [](GameObject*) { AppShell::OpenURL(Settings::get().text("app.privacy_url")); }, nullptr);
}

void buildExitPanel(GameObject* canvas, MenuScript* menu) {
    auto click = [menu](GameObject* b) { menu->BUttonClick(b); };
    GameObject* p = dimPage(canvas, "ExitPanel");
    menu->exitPanel = p;
    // On the canvas, which is always there: it hides the question when it is created.
    auto* exit = canvas->addComponent<ExitPopUp>();
    exit->ExitInNoNet = p;
    // PopUp is the box alone. The question and its buttons are children of the dimmed page beside
    // it, so hiding the whole question means hiding the page.
    exit->PopUp = framedPanel(p, "ExitBox", {0, 0}, {620, 340});
    label(p, "ExitText", "Leave the game?", 54, {0.5f, 0.5f}, {0, 80}, {560, 80}, TextAnchor::MiddleCenter,
          kGold, FontStyle::Bold);
    exit->YesBtn = button(p, "ExitYes_Btn", "Yes", {0.5f, 0.5f}, {-150, -60}, {240, 100}, kWarn, click, menu);
    exit->NoBtn = button(p, "ExitNo_Btn", "No", {0.5f, 0.5f}, {150, -60}, {240, 100}, kGo, click, menu);
}

// Marks each entry of the dinosaur list (the one on the page, locked ones with their price) when
// the list opens.
class DinoListEntries : public Cloneable<DinoListEntries, Behaviour> {
  public:
    // In number order: the index is compared with the page's DinoCount and also used to read the
    // table, so there must be no more entries than dinosaurs.
    std::vector<Ref<GameObject>> entries;

  protected:
    void onEnabled() override {
        // Without an upgrade page nothing matches -1, and no entry is marked as the one shown.
        const int shown = UpgardePage::mee ? UpgardePage::mee->DinoCount : -1;
        for (size_t i = 0; i < entries.size(); ++i) {
            GameObject* e = entries[i].get();
            if (!e) continue;
            const int n = static_cast<int>(i);
            const bool locked = UpgardePage::isLocked(n);
            // The dinosaur on the page keeps its gold colour even while it is locked; only the
            // others are told apart as locked or open.
            if (auto* img = e->getComponent<Image>())
                img->color = n == shown ? glm::vec4(0.98f, 0.70f, 0.16f, 1.0f)
                                        : (locked ? glm::vec4(0.22f, 0.25f, 0.34f, 1.0f) : kCalm);
            if (Transform* t = e->transform().find("State"))
                if (auto* txt = t->gameObject()->getComponent<Text>()) {
                    txt->color = n == shown ? kWhite : kGold;
                    // An open dinosaur comes first, so the one unlocked by sharing reads "Share"
                    // only while it is still locked, and the rest show their price.
                    txt->text = !locked                        ? "Open"
                                : n == UpgardePage::kShareDino ? "Share"
                                                               : std::to_string(dinoDataTable()[i].price);
                }
        }
    }
};

void buildDinoListPage(GameObject* canvas, MenuScript* menu) {
    auto click = [menu](GameObject* b) { menu->BUttonClick(b); };
    GameObject* p = dimPage(canvas, "DinoList_Ui");
    // The dinosaur page's list button finds this page in popUps by the name "DinoList_Ui".
    menu->popUps.push_back(p);
    framedPanel(p, "DinoListPanel", {0, -40}, {640, 600});
    label(p, "DinoListTitle", "All dinosaurs", 48, {0.5f, 0.5f}, {-40, 215}, {460, 70},
          TextAnchor::MiddleCenter, kGold, FontStyle::Bold)
        ->wrap = false;
    button(p, "CloseOBj", "", {0.5f, 0.5f}, {262, 215}, {84, 84}, kQuiet, click, menu, Icon::Close);

    constexpr float kRowH = 70.0f, kGap = 8.0f, kViewH = 450.0f;
    GameObject* view = element(p, "DinoListView", {0.5f, 0.5f}, {0, -75}, {600, kViewH});
    view->getComponent<UiElement>()->clipChildren = true;
    // Sixteen rows of 70 and fifteen gaps of 8: 1120 + 120 = 1240 units.
    const float listH = kDinoCount * kRowH + (kDinoCount - 1) * kGap;
    GameObject* list = makeUiObject(view, "DinoListRows", {0.5f, 1}, {0, 0}, {540, listH});
    // Hung by its top edge, so position 0 shows the first row at the window's top and a larger y
    // moves the list up.
    list->getComponent<UiElement>()->pivot = {0.5f, 1};
    list->getComponent<UiElement>()->setAnchoredPosition({-20, 0});
    auto* marks = p->addComponent<DinoListEntries>();
    for (int n = 0; n < kDinoCount; ++n) {
        // Each row captures its own number by value. Row 3, for example, hangs 3 × 78 = 234 below
        // the list's top.
        GameObject* row = button(
            list, "DinoEntry" + std::to_string(n), "", {0.5f, 1},
            {0, -static_cast<float>(n) * (kRowH + kGap)}, {540, kRowH}, kCalm,
            [menu, p, n](GameObject*) {
                // The end of a drag of the list is not a tap on the entry it ends on.
                if (Upgrade_Scroll::myScript && Upgrade_Scroll::myScript->Travelled > kTapSlop) return;
                menu->ButtonSound();
                if (UpgardePage::mee) {
                    // The number goes in first, because CheckDinoStart takes no argument and has
                    // to find the choice on the page.
                    UpgardePage::mee->DinoCount = n;
                    UpgardePage::mee->CheckDinoStart();
                }
                // The list closes after a tap even if there was no upgrade page to tell, but stays
                // open when the press was the end of a drag.
                p->setActive(false);
            },
            menu);
        label(row, "Name", dinoDataTable()[static_cast<size_t>(n)].name, 32, {0, 0.5f}, {20, 0}, {360, kRowH},
              TextAnchor::MiddleLeft, kWhite, FontStyle::Bold)
            ->wrap = false;
        label(row, "State", "", 28, {1, 0.5f}, {-16, 0}, {140, kRowH}, TextAnchor::MiddleRight, kGold,
              FontStyle::Bold)
            ->wrap = false;
        marks->entries.push_back(row);
    }
    auto* scroll = p->addComponent<Upgrade_Scroll>();
    scroll->DragableObj = list;
    scroll->TouchTexture = view;
    scroll->Minlimit = 0.0f;
    // 1240 - 450 = 790: moved up that far, the last row touches the window's lower edge.
    scroll->Maxlimit = listH - kViewH;
    // The scroll bar beside the rows. The thumb's place is a fraction of its row's height from
    // 0.495 (the list's top in view) down to 0.125 (its end): the row reaches past the window so
    // that those fractions fall at the window's top and bottom.
    GameObject* track = element(view, "DinoListTrack", {1, 0.5f}, {-10, 0}, {10, kViewH - 20.0f});
    track->addComponent<Image>(rounded({10, kViewH - 20.0f}, 5))->color = glm::vec4(1, 1, 1, 0.18f);
    GameObject* thumbRow = makeStretchedUiObject(view, "DinoListThumbRow");
    // The row is 2.432 × 450, about 1094 units high, and begins 114 below the window. The fraction
    // 0.495 then lies about 427 above the window's bottom and 0.125 about 22.5 above it, the same
    // distance in from each end. A change of either anchor moves both ends.
    thumbRow->getComponent<UiElement>()->setAnchors({1, -0.254f}, {1, 2.178f});
    thumbRow->getComponent<UiElement>()->size = {16, 0};
    thumbRow->getComponent<UiElement>()->pivot = {1, 0.5f};
    thumbRow->getComponent<UiElement>()->setAnchoredPosition({-7, 0});
    GameObject* thumb = makeUiObject(thumbRow, "DinoListThumb", {0.5f, 0.495f}, {0, 0}, {16, 80});
    thumb->addComponent<Image>(rounded({16, 80}, 8))->color = kGold;
    scroll->ScrollerObj = thumb;
}

void buildDailyRewardPage(GameObject* canvas, MenuScript* menu) {
    auto click = [menu](GameObject* b) { menu->BUttonClick(b); };
    GameObject* p = dimPage(canvas, "DailyReward_Ui");
    menu->popUps.push_back(p);
    auto* page = p->addComponent<DailyRewardPage>();
    // A little below the middle, its frame clear of the banner at the top.
    GameObject* panel = framedPanel(p, "DailyPanel", {0, -8}, {1180, 624});
    label(p, "DailyTitle", "Daily reward", 58, {0.5f, 0.5f}, {0, 256}, {700, 80}, TextAnchor::MiddleCenter,
          kGold, FontStyle::Bold)
        ->wrap = false;
    GameObject* close =
        button(p, "CloseOBj", "", {0.5f, 0.5f}, {536, 258}, {84, 84}, kQuiet, click, menu, Icon::Close);

    // The seven days in a strip dragged sideways inside its window.
    constexpr float kCardW = 190.0f, kCardH = 240.0f, kGap = 20.0f, kViewW = 1100.0f;
    GameObject* view = element(p, "DailyViewport", {0.5f, 0.5f}, {0, 50}, {kViewW, kCardH + 20.0f});
    view->getComponent<UiElement>()->clipChildren = true;
    // Seven cards and six gaps: 1330 + 120 = 1450 units.
    GameObject* strip = makeUiObject(view, "DailyStrip", {0, 0.5f}, {0, 0}, {7 * kCardW + 6 * kGap, kCardH});
    strip->getComponent<UiElement>()->pivot = {0, 0.5f};
    strip->getComponent<UiElement>()->setAnchoredPosition({10, 0});
    for (int i = 0; i < 7; ++i) {
        // The last day stands out with another colour and a larger gift in place of the coin.
        const bool big = i == 6;
        GameObject* card = element(strip, "Day" + std::to_string(i + 1), {0, 0.5f},
                                   {static_cast<float>(i) * (kCardW + kGap), 0}, {kCardW, kCardH});
        card->addComponent<Image>(rounded({kCardW, kCardH}, 22))->color =
            big ? glm::vec4(0.45f, 0.25f, 0.55f, 1.0f) : glm::vec4(0.16f, 0.22f, 0.36f, 1.0f);
        label(card, "DayText", "Day " + std::to_string(i + 1), 34, {0.5f, 1}, {0, -46}, {170, 50},
              TextAnchor::MiddleCenter, kSoft, FontStyle::Bold)
            ->wrap = false;
        image(card, "CoinIcon", SpriteFactory::icon(big ? Icon::Gift : Icon::Coin), {0.5f, 0.5f}, {0, -14},
              {big ? 96.0f : 80.0f, big ? 96.0f : 80.0f}, kGold)
            ->raycastTarget = false;
        label(card, "CoinsText", std::to_string(kDailyRewardCoins[static_cast<size_t>(i)]), 40, {0.5f, 0},
              {0, 8}, {170, 54}, TextAnchor::MiddleCenter, kGold, FontStyle::Bold)
            ->wrap = false;
        GameObject* glow = element(card, "Glow", {0.5f, 1}, {0, -8}, {150, 36});
        glow->addComponent<Image>(rounded({150, 36}, 14))->color = kGo;
        label(glow, "GlowText", "TODAY", 24, {0.5f, 0.5f}, {0, 0}, {140, 34}, TextAnchor::MiddleCenter,
              kWhite, FontStyle::Bold)
            ->wrap = false;
        // Covers the whole card and is built after its other children, so its dark layer dims the
        // day, the coins and the glow beneath it.
        GameObject* done = makeStretchedUiObject(card, "Check");
        done->addComponent<Image>(rounded({kCardW, kCardH}, 22))->color =
            glm::vec4(0.02f, 0.04f, 0.06f, 0.6f);
        image(done, "CheckIcon", SpriteFactory::icon(Icon::Check), {0.5f, 0.5f}, {0, 6}, {110, 110}, kGo)
            ->raycastTarget = false;
        // Neither "Glow" nor "Check" is hidden here; the page receives the finished cards in day
        // order, index 0 being day 1.
        page->DayCards[static_cast<size_t>(i)] = card;
    }
    auto* scroll = p->addComponent<DailyReward_Scroll>();
    scroll->DragableObj = strip;
    scroll->TouchTexture = view;
    scroll->Minlimit = 10.0f;
    // 1100 - 1450 - 10 = -360, with day 7 then ending 10 units before the window's right edge.
    scroll->Maxlimit = kViewW - (7 * kCardW + 6 * kGap) - 10.0f;
    // The scroll bar: its thumb's place is a fraction of the screen's width.
    GameObject* track = makeStretchedUiObject(p, "DailyTrack");
    track->getComponent<UiElement>()->setAnchors({0.33f, 0.5f}, {0.62f, 0.5f});
    track->getComponent<UiElement>()->size = {0, 10};
    track->getComponent<UiElement>()->setAnchoredPosition({0, -100});
    track->addComponent<Image>(rounded({300, 10}, 5))->color = glm::vec4(1, 1, 1, 0.18f);
    GameObject* thumbRow = makeStretchedUiObject(p, "DailyThumbRow");
    // The row spans the page from edge to edge, so a fraction of the row is the same fraction of
    // the screen. The thumb's starting 0.36 thus falls inside the track, which runs from 0.33 to
    // 0.62.
    thumbRow->getComponent<UiElement>()->setAnchors({0, 0.5f}, {1, 0.5f});
    thumbRow->getComponent<UiElement>()->size = {0, 16};
    thumbRow->getComponent<UiElement>()->setAnchoredPosition({0, -100});
    GameObject* thumb = makeUiObject(thumbRow, "DailyThumb", {0.36f, 0.5f}, {0, 0}, {90, 16});
    thumb->addComponent<Image>(rounded({90, 16}, 8))->color = kGold;
    scroll->ScrollerObj = thumb;

    page->StatusTxt = label(p, "DailyStatus", "", 32, {0.5f, 0.5f}, {0, -150}, {1000, 50},
                            TextAnchor::MiddleCenter, kWhite);
    page->StatusTxt->wrap = false;

    // A tall screen shows four days at a time in a narrower panel.
    ShapeLayout* shape = shapeLayout(canvas);
    constexpr float kTallViewW = 800.0f;
    shape->add(close, {{0.5f, 0.5f}, {386, 258}});
    shape->add(view, {{0.5f, 0.5f}, {0, 50}, {kTallViewW, kCardH + 20.0f}});
    shape->add(page->StatusTxt->gameObject(), {{0.5f, 0.5f}, {0, -150}, {820, 50}});
    shape->resizePanel(panel, {860, 624});
    Ref<DailyReward_Scroll> scrollRef(scroll);
    const float stripW = 7 * kCardW + 6 * kGap;
    const float wideView = kViewW, tallView = kTallViewW;
    // In the 800 wide window the end moves to 800 - 1450 - 10 = -660, so that day 7 can still be
    // pulled into view.
    shape->onShape.emplace_back([scrollRef, stripW, wideView, tallView](bool portrait) {
        if (DailyReward_Scroll* sc = scrollRef.get())
            sc->Maxlimit = (portrait ? tallView : wideView) - stripW - 10.0f;
    });
    // One of the two shows at a time: claim, then (once claimed) the video that doubles it.
    page->ClaimBtn = button(
        p, "ClaimDailyBtn", "Claim", {0.5f, 0.5f}, {0, -245}, {340, 100}, kGo,
        [page](GameObject*) { page->Claim(); }, page, Icon::Coin, 44);
    page->DoubleBtn = button(
        p, "DoubleDailyBtn", "Double it", {0.5f, 0.5f}, {0, -245}, {340, 100}, kVideo,
        [page](GameObject*) { page->WatchToDouble(); }, page, Icon::Video, 38);
}

void buildCovers(MenuSceneObjects& s, MenuScript* menu) {
    GameObject* wipeCanvas = makeCanvas("MenuWipeCanvas", kMenuWipeSortOrder);
    wipeCanvas->getComponent<Canvas>()->scaleMode = CanvasScaleMode::Expand;
    GameObject* shutter = makeStretchedUiObject(wipeCanvas, "Shuuter");
    auto* img = shutter->addComponent<Image>(SpriteFactory::white());
    img->color = kShutter;
    img->fillMethod = FillMethod::Vertical;
    img->fillOrigin = 1;  // down from the top
    // Full at the start: the shutter covers the screen from the moment the menu is built, until
    // the fill is reduced through menu->Shuuter.
    img->fillAmount = 1.0f;
    // Even while it covers the screen it lets presses through to the pages.
    img->raycastTarget = false;
    menu->Shuuter = img;

    GameObject* loadingCanvas = makeCanvas("MenuLoadingCanvas", kMenuLoadingSortOrder);
    loadingCanvas->getComponent<Canvas>()->scaleMode = CanvasScaleMode::Expand;
    // Only the loading canvas is recorded as the cover. The shutter's canvas is not in
    // MenuSceneObjects, so find does not reach it and menu->Shuuter is the way to it.
    s.coverCanvas = loadingCanvas;
    GameObject* loading = makeStretchedUiObject(loadingCanvas, "LoadingPanel");
    loading->addComponent<Image>()->color = glm::vec4(0.03f, 0.04f, 0.07f, 1.0f);
    label(loading, "LoadingText", "Loading...", 56, {0.5f, 0.5f}, {0, 0}, {600, 90}, TextAnchor::MiddleCenter,
          kGold, FontStyle::Bold);
    loading->setActive(false);
    menu->loadingPanel = loading;
}

}  // namespace

GameObject* MenuSceneObjects::find(const std::string& name) const {
    // The stage, the camera and the controller are not searched. For a name used on several pages,
    // such as "Back_btn" or "CloseOBj", the result is just one of them.
    return findByNameUnder({&canvas, &popUpCanvas, &coverCanvas}, name);
}

MenuSceneObjects buildMenuScene() {
    Engine::BuildScope scope(Engine::current());
    MenuSceneObjects s;
    GameObject* controller = GameObject::create("MenuController");
    // Made before everything else because the builders write into its fields and capture its
    // pointer in their handlers.
    MenuScript* menu = controller->addComponent<MenuScript>();
    s.menu = menu;
    addLevelPreviewPainter(controller);  // the level pictures a page asks for, after the first frames
    GameObject* click = GameObject::create("MbtnSound", &controller->transform());
    click->addComponent<AudioSource>()->setClip(SoundBank::shared().clip("button_click"));
    menu->MbtnSound = click;

    buildStage(s, menu);

    GameObject* canvas = makeCanvas("MenuCanvas", kMenuSortOrder);
    fitBothShapes(canvas);
    // Set as soon as the canvas exists; the find calls near the end depend on this and on
    // s.popUpCanvas.
    s.canvas = canvas;
    buildTitlePage(canvas, menu);
    buildDinoPage(canvas, menu);
    buildModePage(canvas, menu);
    buildEnvironmentPage(canvas, menu);
    buildLevelPage(canvas, menu);
    buildSettingsPage(canvas, menu);

    GameObject* popUps = makeCanvas("MenuPopUpCanvas", kMenuPopUpSortOrder);
    fitBothShapes(popUps);
    s.popUpCanvas = popUps;
    buildDailyRewardPage(popUps, menu);
    buildDinoListPage(popUps, menu);
    buildExitPanel(popUps, menu);
    buildCovers(s, menu);
    // Drags of the dinosaur list wait while the exit question is up.
    if (GameObject* list = s.find("DinoList_Ui"))
        list->getComponent<Upgrade_Scroll>()->Camera_Popup = menu->exitPanel;
    // These two are joined here because they are built apart: the badge on the title page, the
    // reward page on the pop-up canvas. Both have to exist by now.
    if (GameObject* daily = s.find("DailyReward_Ui"))
        daily->getComponent<DailyRewardPage>()->Badge = s.find("DailyBadge");
    // Must follow the last builder: apply acts on the places and callbacks collected so far, and
    // it gives the menu the right shape from the start.
    for (GameObject* c : {canvas, popUps}) shapeLayout(c)->apply();
    // Taken last, so the copy holds all the canvases.
    gLast = s;
    return s;
}

const MenuSceneObjects& lastMenuScene() {
    return gLast;
}

// Stands apart from the menu: it has its own canvas, needs no MenuScript, and its buttons call the
// gift component directly. It is not recorded in lastMenuScene, so the returned component is the
// caller's way to it.
WelcomeGiftPage* buildWelcomeGiftPage() {
    Engine::BuildScope scope(Engine::current());
    GameObject* canvas = makeCanvas("WelcomeGiftCanvas", kMenuPopUpSortOrder);
    fitBothShapes(canvas);
    GameObject* root = makeStretchedUiObject(canvas, "WelcomeGiftPage");
    // Opaque, unlike the dimmed pages, so nothing behind the gift shows through.
    root->addComponent<Image>()->color = glm::vec4(0.06f, 0.09f, 0.16f, 1.0f);
    auto* gift = root->addComponent<WelcomeGiftPage>();
    GameObject* pop = element(root, "PopUp", {0.5f, 0.5f}, {0, 0}, {760, 560});
    gift->PopUp = pop;
    framedPanel(pop, "GiftPanel", {0, 0}, {760, 560});
    image(pop, "GiftIcon", SpriteFactory::icon(Icon::Gift), {0.5f, 0.5f}, {0, 168}, {130, 130}, kGold)
        ->raycastTarget = false;
    label(pop, "GiftTitle", "Welcome to Dinostomp!", 52, {0.5f, 0.5f}, {0, 62}, {700, 70},
          TextAnchor::MiddleCenter, kGold, FontStyle::Bold)
        ->wrap = false;
    // The text and the button below take the amount from the same constant, so they cannot
    // disagree.
    gift->Desc = label(pop, "Desc",
                       engine::strCat("A welcome gift of ", WelcomeGiftPage::kGiftCoins,
                                      " coins to start your\nstomping. Spend them on new dinosaurs!"),
                       32, {0.5f, 0.5f}, {0, -28}, {700, 84}, TextAnchor::MiddleCenter, kSoft);
    gift->ClaimBtn = button(
        pop, "ClaimBtn", engine::strCat("Claim ", WelcomeGiftPage::kGiftCoins), {0.5f, 0.5f}, {0, -138},
        {380, 100}, kGo, [gift](GameObject*) { gift->claimBtnClick(); }, gift, Icon::Coin, 44);
    button(
        pop, "PrivacyLink", "Privacy policy", {0.5f, 0}, {0, 18}, {230, 64}, kQuiet,
        [gift](GameObject*) { gift->Prviacy(); }, gift, std::nullopt, 26);
    return gift;
}

}  // namespace content
