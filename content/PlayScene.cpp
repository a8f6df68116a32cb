#include "content/PlayScene.h"

#include <algorithm>
#include <chrono>

#include "camera/CamScript.h"
#include "camera/CameraMath.h"
#include "camera/CameraSmoothFollowWithRotation.h"
#include "camera/SwipeHandler.h"
#include "content/DinoModels.h"
#include "content/Models.h"
#include "content/UiStyle.h"
#include "dino/DinoController.h"
#include "dino/JumpButton.h"
#include "level/GamePlayScript.h"
#include "missions/DinoCollider.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Joystick.h"
#include "platform/input/OnScreenControls.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/GuiTexture.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/UiBuild.h"
#include "state/MyGameprefs.h"

namespace content {

using engine::GameObject;

namespace {

PlayScene gLast;

// Hides the touch controls while its object (the full-screen map) is on screen: the map freezes
// the game, and a stick or a jump button drawn over it would only be in the way.
class HideWhileActive : public engine::Cloneable<HideWhileActive, engine::Behaviour> {
  public:
    std::vector<engine::Ref<GameObject>> hidden;

  protected:
    void onEnabled() override { show(false); }
    void onDisabled() override { show(true); }

  private:
    void show(bool on) {
        for (const auto& h : hidden)
            if (GameObject* o = h.get()) o->setActive(on);
    }
};

// The model the controller will switch on: the same choice and fallback as DinoController.
int selectedModel() {
    const int n = engine::Prefs::getInt(MyGameprefs::SelectedDino);
    return n >= 0 && n < kDinoModelCount ? n : 0;
}

// The dinosaur's body: a box around the torso and head of the chosen model, in the controller's
// space (facing +x), standing on the ground. The tail is left out, so it does not snag on
// corners when the dinosaur turns.
void addBody(GameObject* dino, int model) {
    const engine::Bounds b = dinoModelInfo(model).bounds;  // the model's own space, looking along +z
    const float length = b.size().z, height = b.size().y, width = b.size().x;
    const float bodyLength = std::max(1.5f, length * 0.62f);
    const float front = b.max.z;  // the snout
    const float centreAlong = front - bodyLength * 0.5f;
    const float bodyHeight = std::max(1.2f, height * 0.9f);
    const float bodyWidth = std::clamp(width, 1.0f, 3.0f);
    constexpr float kLift = 0.05f;  // clear of the ground at the start
    // Model +z is the controller's +x; model x is the controller's -z.
    dino->addComponent<engine::BoxCollider>(glm::vec3(bodyLength, bodyHeight, bodyWidth),
                                            glm::vec3(centreAlong, kLift + bodyHeight * 0.5f, -b.center().x));
    auto* body = dino->addComponent<engine::RigidBody>(kDinosaurMass);
    body->setConstraints(engine::RigidBodyConstraints::FreezeRotation);
    body->setSleepThreshold(0.0f);  // moved by its transform: never left asleep inside a prop
}

GameObject* buildDinosaur(PlayScene& s) {
    GameObject* dino = GameObject::create("Dinosaur");
    dino->setTag("Dinos");  // what roaming animals test a contact for
    auto* controller = dino->addComponent<DinoController>();
    s.controller = controller;
    // The models first: the map camera hangs under the parent of the dinosaur's first child.
    for (int i = 0; i < kDinoModelCount; ++i) {
        GameObject* model = buildDinoModel(i, &dino->transform());
        model->setActive(false);
        controller->MyDino.push_back(model);
    }
    const int chosen = selectedModel();
    addBody(dino, chosen);
    dino->addComponent<DinoCollider>();

    GameObject* steps = GameObject::create("Sound_FootStep", &dino->transform());
    auto* step = steps->addComponent<engine::AudioSource>();
    step->setClip(engine::SoundBank::shared().clip("footstep"));
    step->setVolume(0.6f);
    controller->Sound_FootStep = steps;
    if (s.city.startPlaces) controller->MyDinoPlaces = s.city.startPlaces;
    setLayerRecursive(dino, camera_math::kPlayerLayer);
    return dino;
}

GameObject* buildCamera(PlayScene& s, GameObject* dino) {
    GameObject* camObj = GameObject::create("PlayCamera");
    camObj->setTag("MainCamera");
    auto* cam = camObj->addComponent<engine::Camera>();
    cam->fieldOfView = 60.0f;
    cam->minHorizontalFieldOfView = 48.0f;  // portrait: the dinosaur does not wall the view off
    cam->nearClip = 0.3f;
    cam->farClip = 700.0f;
    cam->backgroundColor = s.city.skyColor;
    cam->drawSky = true;
    // The map icons are for the map cameras.
    cam->cullingMask = 0xFFFFFFFFu & ~(1u << kLayerMapIcons);
    camObj->addComponent<engine::AudioListener>();
    auto* follow = camObj->addComponent<CameraSmoothFollowWithRotation>();
    // The follow camera orbits the chosen model's aim point, which faces where the dinosaur goes.
    GameObject* model = s.controller->MyDino[static_cast<size_t>(selectedModel())].get();
    engine::Transform* aim = model ? model->transform().find("CamLookAt") : nullptr;
    follow->_tFreeHandView = aim ? aim->gameObject() : model;
    // It never enters the dinosaur, and cuts away what stands between them up to about the
    // dinosaur's hips.
    const DinoModelInfo info = dinoModelInfo(selectedModel());
    follow->keepOutOf = model;
    follow->keepOutBounds = info.bounds;
    follow->clearanceTargetRadius = std::clamp(info.hipHeight * 0.6f, 0.8f, 2.5f);
    follow->tallScreenTiltDegrees = 12.0f;
    s.follow = follow;
    s.controller->MyCameraa = camObj;
    (void)dino;
    return camObj;
}

// Keeps a round screen-space button round and in its corner on every screen shape: one scale,
// the smaller of the two screen ratios to the HUD's design (the screen-fit helpers stretch
// each axis by its own ratio, which makes a circle an oval at 4:3 and ultra-wide).
class RoundCornerButtonFit : public engine::Cloneable<RoundCornerButtonFit, engine::Behaviour> {
  public:
    engine::Ref<engine::GuiTexture> back, icon;
    float size = 128.0f, iconSize = 88.0f, edge = 16.0f;

  protected:
    void onUpdate() override {
        const int w = engine::Screen::width(), h = engine::Screen::height();
        if (w == laidOutW_ && h == laidOutH_) return;
        laidOutW_ = w;
        laidOutH_ = h;
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // The HUD's design for the screen's shape (a tall screen has one of its own).
        const glm::vec2 design = fh > fw ? content::ui_style::kPortraitDesign : engine::designScreen();
        const float k = std::min(fw / design.x, fh / design.y);
        transform().setPosition({1.0f - (size + edge) * k / fw, edge * k / fh, transform().position().z});
        if (back) back->pixelInset = {0.0f, 0.0f, size * k, size * k};
        if (icon) {
            const float inset = (size - iconSize) * 0.5f * k;
            icon->transform().setLocalPosition({inset / fw, inset / fh, icon->transform().localPosition().z});
            icon->pixelInset = {0.0f, 0.0f, iconSize * k, iconSize * k};
        }
    }

  private:
    int laidOutW_ = 0, laidOutH_ = 0;
};

void buildControls(PlayScene& s) {
    GameObject* canvas = engine::OnScreenControls::makeCanvas(50);
    content::ui_style::fitBothShapes(canvas);  // the HUD's scale on every screen shape
    s.controlsCanvas = canvas;
    // A dark disc under the stick's white ring and knob: over crossings, paving and sunlit
    // roofs the white alone all but vanished.
    {
        using engine::OnScreenControls;
        constexpr float kShade = OnScreenControls::kJoystickSize * 1.06f;
        constexpr float kAt = OnScreenControls::kMargin - (kShade - OnScreenControls::kJoystickSize) * 0.5f;
        GameObject* shade =
            engine::makeImage(canvas, "JoystickShade", engine::SpriteFactory::circle(256), {0, 0}, {kAt, kAt},
                              {kShade, kShade}, {0.08f, 0.1f, 0.14f, 0.28f});
        shade->getComponent<engine::Image>()->raycastTarget = false;
    }
    s.joystick = engine::OnScreenControls::addJoystick(canvas);

    // The jump button: an older screen-space texture in the lower-right corner, in the margin
    // where a touch never swings the camera. Sized for 1280 x 800 and kept round on any screen.
    constexpr float kSize = 128.0f, kEdge = 16.0f;
    GameObject* jump = GameObject::create("JumpButton");
    const glm::vec2 design = engine::designScreen();
    jump->transform().setPosition({1.0f - (kSize + kEdge) / design.x, kEdge / design.y, 0.0f});
    auto* back = jump->addComponent<engine::GuiTexture>();
    back->texture = engine::SpriteFactory::circle(static_cast<int>(kSize));
    back->color = {0.95f, 0.55f, 0.15f, 0.75f};
    GameObject* glyph = GameObject::create("JumpIcon", &jump->transform());
    constexpr float kIcon = 88.0f;
    glyph->transform().setLocalPosition(
        {(kSize - kIcon) * 0.5f / design.x, (kSize - kIcon) * 0.5f / design.y, 0.01f});
    auto* icon = glyph->addComponent<engine::GuiTexture>();
    icon->texture = engine::SpriteFactory::icon(engine::Icon::Jump, static_cast<int>(kIcon));
    auto* fit = jump->addComponent<RoundCornerButtonFit>();
    fit->back = back;
    fit->icon = icon;
    fit->size = kSize;
    fit->iconSize = kIcon;
    fit->edge = kEdge;
    auto* button = jump->addComponent<JumpButton>();
    button->_dino = s.controller;
    s.jumpButton = jump;
    s.jump = button;
}

void buildCameraSwitcherAndMap(PlayScene& s, GameObject* camObj) {
    GameObject* switcher = GameObject::create("CamScript");
    switcher->addComponent<CamScript>()->Target = camObj;
    s.camScriptObj = switcher;
    if (s.ui.hud) s.ui.hud->CamScriptObj = switcher;

    GameObject* mapCam = s.ui.minimapCam.get();
    if (!mapCam) return;
    // The map cameras look down from 800 m, far beyond the fog: without this they would see it only.
    for (auto* cam : mapCam->getComponentsInChildren<engine::Camera>(true)) cam->useFog = false;
    GameObject* swipeObj = GameObject::create("MapSwipe");
    auto* swipe = swipeObj->addComponent<SwipeHandler>();
    swipe->bigMapView = mapCam->getComponent<engine::Camera>();
    if (engine::Transform* second = mapCam->transform().child(0))
        swipe->bigMap2View = second->gameObject()->getComponent<engine::Camera>();
    s.swipeObj = swipeObj;

    // Zoom buttons on the full-screen map, right edge.
    if (GameObject* legend = s.ui.legendMap.get()) {
        legend->addComponent<HideWhileActive>()->hidden = {s.controlsCanvas, s.jumpButton};
        struct Zoom {
            const char* name;
            engine::Icon icon;
            float y;
        };
        for (const Zoom& z :
             {Zoom{"ZoomIn", engine::Icon::Plus, 60.0f}, Zoom{"ZoomOut", engine::Icon::Minus, -60.0f}}) {
            GameObject* b =
                engine::makeButton(legend, z.name, engine::SpriteFactory::circle(96), {1.0f, 0.5f},
                                   {-120.0f, z.y}, {96.0f, 96.0f}, {}, {0.2f, 0.45f, 0.8f, 0.9f});
            engine::makeImage(b, "Icon", engine::SpriteFactory::icon(z.icon), {0.5f, 0.5f}, {0, 0}, {60, 60});
            b->getComponent<engine::Button>()->addOnClick(
                swipe, [swipe](GameObject* pressed) { swipe->ButtonClick(pressed); });
        }
    }
}

}  // namespace

PlayScene buildPlayScene(const PlaySceneOptions& options) {
    const auto t0 = std::chrono::steady_clock::now();
    engine::Engine::BuildScope scope(engine::Engine::current());
    PlayScene s;
    s.city = buildCity({.useNavCache = options.navCache, .actors = options.actors});
    GameObject* dino = buildDinosaur(s);
    s.dinosaur = dino;
    GameObject* camObj = buildCamera(s, dino);
    s.camera = camObj;
    s.ui = buildPlaySceneUi({.dinosaur = dino});
    s.city.setDinosaur(dino);
    if (s.ui.tasks) s.city.fillRadarGroups(*s.ui.tasks);
    buildControls(s);
    buildCameraSwitcherAndMap(s, camObj);
    s.buildMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    gLast = s;
    return s;
}

const PlayScene& lastPlayScene() {
    return gLast;
}

}  // namespace content
