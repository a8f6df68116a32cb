/*
 * Feeds raw touches, mouse moves and keys into Input and checks what game code reads back as named
 * buttons, axes and pointer movement. Input calls take effect for the reader when a frame runs, so
 * the tests queue events, run a frame and then look at what a behaviour saw in its own update.
 * On-screen controls and keyboard end in the same button and axis names, and the later tests check
 * that the two combine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/input/Joystick.h"
#include "platform/input/OnScreenControls.h"
#include "platform/input/VirtualButton.h"
#include "platform/ui/GuiTexture.h"
#include "platform/ui/UiElement.h"

using namespace engine;
using uitest::UiEngine;

namespace {

// Reads the controls the way the dinosaur controller does, in its own update.
class Reader : public Cloneable<Reader, Behaviour> {
  public:
    // Presses are counted rather than flagged, so a press reported in two frames would show up as
    // 2.
    int jumpsDown = 0;
    int pausesDown = 0;
    bool jumpHeld = false;
    glm::vec2 axes{0.0f};
    void onUpdate() override {
        Input& in = Engine::current().input();
        if (in.getButtonDown("Jump")) ++jumpsDown;
        if (in.getButtonDown("Pause")) ++pausesDown;
        jumpHeld = in.getButton("Jump");
        axes = {in.getAxis("Horizontal"), in.getAxis("Vertical")};
    }
};

// Members are initialised in the order they are declared, and that order matters: the engine must
// exist before any object is made, the canvas before its controls, and the controls before their
// screen areas are measured.
struct Controls {
    UiEngine t;
    // Made before the controls, so it updates first: presses must already be there.
    Reader* reader = GameObject::create("Dino")->addComponent<Reader>();
    GameObject* canvas = OnScreenControls::makeCanvas();
    Joystick* stick = OnScreenControls::addJoystick(canvas);
    VirtualButton* jump = OnScreenControls::addActionButton(canvas, "Jump", Icon::Jump);
    // Positions are read from the finished layout, so the tests aim at the controls without
    // repeating the layout's numbers.
    glm::vec2 centre = stick->screenArea().center();
    float radius = stick->screenRadius();
    UiRect jumpRect = jump->screenRect();
};

TEST(Controls, DefaultLayoutPutsTheStickBottomLeftAndButtonsBottomRight) {
    Controls c;
    EXPECT_LT(c.centre.x, 400.0f);
    EXPECT_LT(c.centre.y, 400.0f);
    EXPECT_GT(c.jumpRect.center().x, 880.0f);
    EXPECT_LT(c.jumpRect.center().y, 400.0f);
    EXPECT_GT(c.radius, 50.0f);
}

TEST(Controls, VirtualButtonPressInsideAndOutsideItsRectangle) {
    Controls c;
    Input& in = c.t.input();
    EXPECT_TRUE(in.virtualButtonExists("Jump"));

    // One full height above the centre is half a height beyond the top edge, so the touch begins
    // outside the button.
    in.touchDown(1, c.jumpRect.center() + glm::vec2(0, c.jumpRect.height));  // just above it
    c.t.frame();
    EXPECT_EQ(c.reader->jumpsDown, 0);
    in.touchMove(1, c.jumpRect.center());  // slides in: pressed from this frame
    c.t.frame();
    EXPECT_EQ(c.reader->jumpsDown, 1);
    c.t.frame();
    EXPECT_TRUE(c.reader->jumpHeld) << "held while the finger stays";
    EXPECT_EQ(c.reader->jumpsDown, 1);
    in.touchUp(1, c.jumpRect.center());
    c.t.frame();
    EXPECT_FALSE(in.getButton("Jump"));

    // Hidden: unregistered and deaf.
    c.jump->gameObject()->setActive(false);
    // No frame runs between hiding the button and this check, so the name has to be unregistered
    // at once.
    EXPECT_FALSE(in.virtualButtonExists("Jump"));
    c.t.tap(c.jumpRect.center());
    EXPECT_EQ(c.reader->jumpsDown, 1);
    c.jump->gameObject()->setActive(true);
    EXPECT_TRUE(in.virtualButtonExists("Jump"));
    c.t.tap(c.jumpRect.center());
    EXPECT_EQ(c.reader->jumpsDown, 2);

    // A touch that begins and ends between two frames is still one press.
    in.touchDown(5, c.jumpRect.center());
    in.touchUp(5, c.jumpRect.center());
    c.t.frame();
    EXPECT_EQ(c.reader->jumpsDown, 3);
    c.t.frame();
    EXPECT_FALSE(in.getButton("Jump"));
}

TEST(Controls, VirtualButtonOnAScreenSpaceTexture) {
    UiEngine t;
    Reader* reader = GameObject::create("Dino")->addComponent<Reader>();
    GameObject* o = GameObject::create("JumpTex");
    // The position is a fraction of the 1280 × 800 screen, so 0.9 and 0.1 give the point (1152,
    // 80). The inset is in pixels around it and spans x from 1102 to 1202, which puts the tap at x
    // = 1000 outside.
    o->transform().setPosition({0.9f, 0.1f, 0});
    o->addComponent<GuiTexture>()->pixelInset = {-50, -50, 100, 100};
    o->addComponent<VirtualButton>("Jump");
    t.tap({1152, 80});
    EXPECT_EQ(reader->jumpsDown, 1);
    t.tap({1000, 80});
    EXPECT_EQ(reader->jumpsDown, 1);
}

TEST(Controls, JoystickAxesAtRestFullTiltAndDiagonal) {
    Controls c;
    Input& in = c.t.input();
    c.t.frame();
    EXPECT_EQ(c.reader->axes, glm::vec2(0.0f));

    struct Case {
        glm::vec2 offset;  // in radii
        glm::vec2 expected;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0}, {0, 0}},        // touching the centre
        {{1, 0}, {1, 0}},        // full right
        {{0, -3}, {0, -1}},      // beyond the rim: clamped
        {{0.5f, 0}, {0.5f, 0}},  // half way
        {{2, 2}, {d, d}},        // diagonal: length clamped to 1, not 1 on each axis
        {{-0.3f, 0.4f}, {-0.3f, 0.4f}},
    };
    // The finger goes down on the centre and stays down through all the cases, because the stick
    // follows a touch that began inside its area, even far beyond the rim.
    in.touchDown(7, c.centre);
    c.t.frame();
    for (const Case& k : cases) {
        in.touchMove(7, c.centre + k.offset * c.radius);
        c.t.frame();
        EXPECT_NEAR(c.reader->axes.x, k.expected.x, 1e-3f) << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(c.reader->axes.y, k.expected.y, 1e-3f) << k.offset.x << "," << k.offset.y;
        // The small allowance is for rounding when a vector is scaled back to length 1.
        EXPECT_LE(glm::length(c.stick->value()), 1.0001f);
    }
    // The knob shows the stick (its offset in the stick's units, within the radius).
    glm::vec3 knob = c.stick->knob->transform().localPosition();
    // This radius is in the stick's own units, unlike screenRadius, which is in pixels and scales
    // the touch offsets above. The knob is still at the last case, (-0.3, 0.4).
    const float units = c.stick->radius;
    EXPECT_NEAR(knob.x, -0.3f * units, 0.01f);
    EXPECT_NEAR(knob.y, 0.4f * units, 0.01f);
    in.touchUp(7, c.centre);
    c.t.frame();
    EXPECT_EQ(c.reader->axes, glm::vec2(0.0f)) << "release returns to rest";
    EXPECT_EQ(c.stick->knob->transform().localPosition(), glm::vec3(0.0f));

    // A drag that begins outside the stick's area never takes it.
    in.touchDown(8, {640, 400});
    c.t.frame();
    in.touchMove(8, c.centre + glm::vec2(c.radius, 0));
    c.t.frame();
    EXPECT_EQ(c.reader->axes, glm::vec2(0.0f));
}

TEST(Controls, EachFingerIsIndependent) {
    Controls c;
    Input& in = c.t.input();
    in.touchDown(1, c.centre);
    c.t.frame();
    in.touchMove(1, c.centre + glm::vec2(0, c.radius));
    in.touchDown(2, c.jumpRect.center());
    c.t.frame();
    EXPECT_NEAR(c.reader->axes.y, 1.0f, 1e-3f);
    EXPECT_EQ(c.reader->jumpsDown, 1);
    // The thumb on the stick slides over the jump button: still steering, no jump.
    in.touchUp(2, c.jumpRect.center());
    c.t.frame();
    // The jump button lies far to the right of the stick, so the clamped axis is close to 1. The
    // wide tolerance allows for the two not being exactly level.
    in.touchMove(1, c.jumpRect.center());
    c.t.frame();
    EXPECT_EQ(c.reader->jumpsDown, 1);
    EXPECT_FALSE(c.reader->jumpHeld);
    EXPECT_NEAR(c.reader->axes.x, 1.0f, 0.2f);
    // Hiding the stick while held lets go of the axes.
    c.stick->gameObject()->setActive(false);
    c.t.frame();
    EXPECT_EQ(c.reader->axes, glm::vec2(0.0f));
}

TEST(Controls, PointerDeltaFollowsTheFirstFingerOrTheMouse) {
    UiEngine t;
    Input& in = t.input();
    // The first position and frame set a baseline. After that the delta is the movement since the
    // previous frame, and it falls to zero when a frame brings no movement.
    in.setMousePosition({100, 100});
    t.frame();
    in.setMousePosition({110, 95});
    t.frame();
    EXPECT_EQ(t.ui.pointerDelta(), glm::vec2(10, -5));
    t.frame();
    EXPECT_EQ(t.ui.pointerDelta(), glm::vec2(0, 0));
    // The finger's first frame is a new baseline, so the jump from the mouse position to (500,
    // 500) does not count as movement.
    in.touchDown(1, {500, 500});
    t.frame();
    in.touchMove(1, {480, 530});
    t.frame();
    EXPECT_EQ(t.ui.pointerDelta(), glm::vec2(-20, 30));
}

TEST(Controls, KeyboardFeedsTheSameAxesAndButtons) {
    Controls c;
    Input& in = c.t.input();
    in.keyDown(Key::W);
    in.keyDown(Key::Left);
    in.keyDown(Key::Space);
    c.t.frame();
    // Two keys held together give a full 1 on both axes. The stick's clamp to length 1 does not
    // apply to them.
    EXPECT_EQ(c.reader->axes, glm::vec2(-1, 1));
    EXPECT_EQ(c.reader->jumpsDown, 1);
    // Keys and stick add up, clamped.
    in.touchDown(1, c.centre + glm::vec2(-c.radius, 0));
    in.keyUp(Key::Space);
    c.t.frame();
    EXPECT_EQ(c.reader->axes.x, -1.0f);
    EXPECT_FALSE(c.reader->jumpHeld);
    in.touchUp(1, c.centre);
    in.keyUp(Key::W);
    in.keyUp(Key::Left);
    // Both sources have to be let go before the axes can rest, as either one alone would keep them
    // away from zero.
    c.t.frame();
    EXPECT_EQ(c.reader->axes, glm::vec2(0.0f));

    in.keyDown(Key::Escape);
    c.t.frame();
    EXPECT_EQ(c.reader->pausesDown, 1);
    c.t.frame();
    EXPECT_EQ(c.reader->pausesDown, 1) << "one press per key stroke";
    EXPECT_TRUE(in.getButton("Pause"));
    in.keyUp(Key::Escape);
    c.t.frame();
    EXPECT_FALSE(in.getButton("Pause"));
}

}  // namespace
