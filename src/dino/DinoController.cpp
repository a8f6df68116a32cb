/*
 * Turns axis values into movement, turning and clip changes for the one model picked at creation.
 * onCreated resolves the stored choice into MainDino_player, which onStarted needs to place the
 * camera and crossFade needs to find the clip player. onUpdate then fills MoveDir and
 * HorizontalForce each frame; the motion methods read these members instead of taking arguments,
 * so they depend on onUpdate having run first. Is_Jump links jumping to the clips: while it is
 * set, the forward moves still shift the dinosaur but request no clip.
 */
#include "dino/DinoController.h"

#include "missions/GameTimerHandler.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefsStore.h"
#include "state/MyGameprefs.h"

DinoController* DinoController::myScript = nullptr;

namespace {
constexpr const char* kVertical = "Vertical";
constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kJumpButton = "Jump";

// No key, no mouse button and no finger is held. Fingers count because on a touch screen they
// are the mouse: the stick held by a finger must keep the walk clip, not fall back to idle.
bool nothingHeld(const engine::Input& in) {
    for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k)
        if (in.getKey(static_cast<engine::Key>(k))) return false;
    for (int b = 0; b < 3; ++b)
        if (in.getMouseButton(b)) return false;
    return in.touchCount() == 0;
}
}  // namespace

// JumpFalse and FootStep are started later through invoke by these names, so the strings here and
// in those calls must match.
DinoController::DinoController() {
    method("JumpFalse", &DinoController::JumpFalse);
    method("FootStep", &DinoController::FootStep);
    method("MakeIdle", &DinoController::MakeIdle);
    method("JumpFromButton", &DinoController::JumpFromButton);
}

DinoController::~DinoController() {
    if (myScript == this) myScript = nullptr;
}

void DinoController::onCreated() {
    myScript = this;
    engine::Input& in = engine::Engine::current().input();
    Forward_speed = in.getAxis(kVertical);

    DinoCount = engine::Prefs::getInt(MyGameprefs::SelectedDino);
    // The range test comes first so that the index is valid when the entry itself is checked for
    // null. An empty list also ends up at 0, which is why the uses below test for empty again.
    if (DinoCount < 0 || DinoCount >= static_cast<int>(MyDino.size()) ||
        !MyDino[static_cast<size_t>(DinoCount)]) {
        // A stored number outside the models (an edited or corrupt store): play the starting one.
        engine::logWarning(engine::strCat("DinoController: no dinosaur model ", DinoCount, " (",
                                          MyDino.size(), " models); using dinosaur 0"));
        DinoCount = 0;
    }
    if (!MyDino.empty()) {
        if (engine::GameObject* model = MyDino[static_cast<size_t>(DinoCount)].get()) {
            MainDino_player = model->getComponent<Dino_Obj>();
            model->setActive(true);
        }
    }

    const int level = engine::Prefs::getInt(MyGameprefs::Current1Level);
    engine::GameObject* places = MyDinoPlaces.get();
    engine::Transform* place = places ? places->transform().child(level - 1) : nullptr;
    if (!place) {
        engine::logWarning(engine::strCat("DinoController: no start point for level ", level,
                                          "; the dinosaur stays where the scene put it"));
        return;
    }
    place->gameObject()->setActive(true);
    engine::GameObject* model = MyDino.empty() ? nullptr : MyDino[static_cast<size_t>(DinoCount)].get();
    // The model's parent is moved rather than the model, so the model keeps its offset under it.
    // Without a model this object moves itself; a model that has no parent leaves everything in
    // place.
    engine::Transform* mover = model ? model->transform().parent() : &transform();
    if (mover) mover->setPosition(place->position());
}

void DinoController::onStarted() {
    Is_Jump = false;
    MoveSpeed = 10.0f;
    engine::Engine::current().input().setMultiTouchEnabled(true);
    engine::GameObject* cam = MyCameraa.get();
    const Dino_Obj* body = MainDino_player.get();
    // Relies on onCreated having set MainDino_player. The anchor is copied once, so the camera is
    // not tied to it afterwards.
    if (cam && body && !body->CamPos.empty()) {
        if (engine::GameObject* anchor = body->CamPos.front().get()) {
            cam->transform().setPosition(anchor->transform().position());
            cam->transform().setRotation(anchor->transform().rotation());
        }
    }
}

void DinoController::onUpdate() {
    // Leaving here skips the whole step, so MoveDir and DinoMovement keep the values of the last
    // frame that was played.
    if (GameTimerHandler::myScript && GameTimerHandler::myScript->Is_LevelFail) return;
    engine::Input& in = engine::Engine::current().input();
    using engine::Key;

    const float v = in.getAxis(kVertical);
    // The sign of v is carried into the vector: a negative axis value already makes MoveDir point
    // backward.
    MoveDir = transform().right() * v * MoveSpeed;
    HorizontalForce = in.getAxis(kHorizontal);
    const float h = HorizontalForce;

    // The movement tests from here on are separate, not alternatives, so the translations of
    // several of them can add up within one frame.
    if (in.getKey(Key::Up) || (v > 0.1f && v < 0.7f)) {
        Forward_speed = v;
        WalkForward();
        IsForward = true;
        // One pending step at a time: a second call queued before the first played would
        // restart the sound a frame later.
        engine::AudioSource* step =
            Sound_FootStep ? Sound_FootStep->getComponent<engine::AudioSource>() : nullptr;
        if (step && !step->isPlaying() && !isInvoking("FootStep")) invoke("FootStep", 0.1f);
    }
    if (in.getKey(Key::Up) || v > 0.7f) {
        Forward_speed = v;
        RunForward();
    }
    if (in.getKey(Key::Down) || v < -0.1f) {
        IsForward = false;
        WalkBackward();
    }
    if (IsForward) {
        if (in.getKey(Key::Left) || h < -0.1f) {
            if (h < -0.35f) RunForward();
            MoveLeft();
        }
        if (IsForward && (in.getKey(Key::Right) || h > 0.1f)) {
            if (h > 0.35f) RunForward();
            MoveRight();
        }
    } else {
        if (in.getKey(Key::Left) || h < -0.1f) MoveRight();
        if (in.getKey(Key::Right) || h > 0.1f) MoveRight();
    }
    if (in.getKeyDown(Key::Space)) {
        JumpUp();
        Is_Jump = true;
    }
    // Comes after the movement tests, so idle is requested last even if an axis still reads past a
    // threshold once everything is released.
    if (nothingHeld(in)) crossFade("IdleNew", 0.5f);
    if (in.getButtonDown(kJumpButton)) {
        JumpUp();
        Is_Jump = true;
    }
    DinoMovement = MoveDir;
}

void DinoController::WalkForward() {
    transform().translate(MoveDir * 0.9f * engine::Time::deltaTime(), engine::Space::World);
    if (!Is_Jump) crossFade("WalkNew");
}

// The axis value counts twice, in MoveDir and in Forward_speed: at 0.8 and a MoveSpeed of 10 the
// speed is 10 x 0.8 x 0.8 x 1.5 = 9.6 m/s. Dinosaur 3 covers the same ground but keeps the clip it
// already has.
void DinoController::RunForward() {
    transform().translate(MoveDir * (Forward_speed * 1.5f) * engine::Time::deltaTime(), engine::Space::World);
    if (!Is_Jump && DinoCount != 3) crossFade("RunNew");
}

void DinoController::WalkBackward() {
    transform().translate(MoveDir * 0.5f * engine::Time::deltaTime(), engine::Space::World);
    crossFade("WalkNew");
}

void DinoController::MoveLeft(int) {
    turn();
}
void DinoController::MoveRight(int) {
    turn();
}

// Both MoveLeft and MoveRight end here, and the sign of HorizontalForce alone picks the side. With
// the axis at 0.5 the rate is 30 degrees a second, so a 0.02 s frame turns by 0.6 degrees after
// walking forward and by -0.6 after backing.
void DinoController::turn() {
    RotateSpeed = HorizontalForce * 60.0f;
    const float degrees = RotateSpeed * engine::Time::deltaTime() * (IsForward ? 1.0f : -1.0f);
    transform().rotate({0.0f, degrees, 0.0f}, engine::Space::Self);
    const engine::Input& in = engine::Engine::current().input();
    MyHelpText =
        engine::strCat(in.getAxis(kVertical), "  :: ", in.getAxis(kHorizontal), " ::: ", RotateSpeed);
}

// Callers set Is_Jump after this call, not before, because a flag already set would make it return
// without a jump. The reset is scheduled even when no RigidBody is found, so the flag still clears
// after a second.
void DinoController::JumpUp() {
    if (Is_Jump) return;
    if (auto* body = gameObject()->getComponentInParent<engine::RigidBody>())
        body->addForce({0.0f, kJumpImpulse, 0.0f}, engine::ForceMode::Impulse);
    invoke("JumpFalse", 1.0f);
}

void DinoController::JumpFromButton() {
    JumpUp();
    Is_Jump = true;
}

void DinoController::JumpFalse() {
    Is_Jump = false;
}

void DinoController::FootStep() {
    if (engine::GameObject* o = Sound_FootStep.get())
        if (auto* src = o->getComponent<engine::AudioSource>()) src->play();
}

void DinoController::MakeIdle() {
    crossFade("IdleNew", 0.5f);
}

// Looked up on each call rather than stored, so it follows whatever MainDino_player refers to at
// that moment.
engine::Animation* DinoController::animation() const {
    const Dino_Obj* body = MainDino_player.get();
    if (!body) return nullptr;
    return body->gameObject()->getComponentInChildren<engine::Animation>(true);
}

void DinoController::crossFade(const char* clip, float seconds) {
    if (engine::Animation* anim = animation()) anim->crossFade(clip, seconds);
}

void DinoController::onContact(const engine::Contact& contact) {
    engine::GameObject* other = contact.other;
    if (!other || !other->compareTag("Wall")) return;
    // A wall gets its body at the first touch; the check keeps later contacts from adding another.
    if (!other->getComponent<engine::RigidBody>()) other->addComponent<engine::RigidBody>();
}
