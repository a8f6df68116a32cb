/*
 * Steps an engine through fixed frame times and checks the small text and scale effects at chosen
 * moments: the floating score, the font sizer, the scale-in and the frame-rate label. Scene
 * supplies the camera, hidden template and spawner that the score tests share, while the other
 * tests build just the objects they need. Timing is measured in engine time, so the results do not
 * depend on the speed of the machine.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/GuiText.h"
#include "platform/ui/Text.h"
#include "ui/FPSDisplay.h"
#include "ui/ScaleObj.h"
#include "ui/TextSizer.h"
#include "ui/TextUPtween.h"
#include "ui/Text_Up.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 100.0f;

// The engine is the first member, so it exists before the constructor creates objects. The
// pointers do not own what they point to.
struct Scene {
    Engine e;
    Text_Up* spawner = nullptr;
    GameObject* tmpl = nullptr;
    Camera* cam = nullptr;
    Scene() {
        setLogLevel(LogLevel::Error);
        e.setScreenSize(1280, 800);
        GameObject* camObj = GameObject::create("Main Camera");
        camObj->setTag("MainCamera");
        cam = camObj->addComponent<Camera>();  // at the origin, looking along +z
        tmpl = GameObject::create("ScoreText");
        tmpl->addComponent<GuiText>()->anchor = TextAnchor::MiddleCenter;
        // Picks kPos1 as the destination. Copies take this setting from the template, so a test
        // has to change it before spawning.
        tmpl->addComponent<TextUPtween>()->Is_Pos1 = true;
        tmpl->setActive(false);
        GameObject* s = GameObject::create("TextUp");
        spawner = s->addComponent<Text_Up>();
        spawner->MainText2 = tmpl;
    }
};

TEST(TextUp, FloatingScoreFliesFadesAndIsRemoved) {
    Scene s;
    ASSERT_EQ(Text_Up::myScript, s.spawner);
    const glm::vec3 hydrant{2, 1, 10};
    // The text is placed in viewport coordinates, so the world point is projected with the same
    // camera to get the expected position.
    const glm::vec3 expected = s.cam->worldToViewportPoint(hydrant);
    Text_Up::myScript->TextUpClone2(150, hydrant.x, hydrant.y, hydrant.z);

    GameObject* copy = s.spawner->Clone2.get();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, s.tmpl);
    auto* text = copy->getComponent<GuiText>();
    EXPECT_EQ(text->text, "+150");
    EXPECT_EQ(text->fontSize, 36);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_NEAR(copy->transform().position().x, expected.x, 1e-4f);
    EXPECT_NEAR(copy->transform().position().y, expected.y, 1e-4f);
    EXPECT_NEAR(copy->transform().position().z, expected.z, 1e-3f);
    EXPECT_FALSE(s.tmpl->activeSelf()) << "the template stays hidden";

    // Tells when the copy has been removed. The plain pointers `copy` and `text` may be used in
    // the loop only after this reference has been checked.
    Ref<GameObject> ref = copy;
    double start = -1;
    // -1 marks a moment that was not sampled, which makes the checks after the loop fail instead
    // of passing unnoticed.
    float alphaAt049 = -1, alphaAt075 = -1;
    glm::vec3 at101{0};
    // The 6 s limit ends the loop if the copy is not removed; the check after the loop then fails.
    while (s.e.time() < 6.0) {
        s.e.frame(kDt);
        if (start < 0) start = s.e.time();  // the copy starts on its first frame
        const double t = s.e.time() - start;
        if (!ref) {
            EXPECT_NEAR(t, 5.0, 0.03);
            break;
        }
        // The window of 0.004 s either side is narrower than a 0.01 s frame, so at most one frame
        // falls in it. The text is still opaque just before 0.5 s and about half faded at 0.75 s.
        if (std::abs(t - 0.49) < 0.004) alphaAt049 = text->alpha();
        if (std::abs(t - 0.75) < 0.004) alphaAt075 = text->alpha();
        if (std::abs(t - 1.03) < 0.004) at101 = copy->transform().localPosition();
        // Stops short of 5 s, as the copy may be removed a few frames either side of it.
        if (t >= 1.02 && t < 4.9) {
            EXPECT_EQ(text->alpha(), 0.0f) << "invisible from 1 s, at " << t;
        }
    }
    EXPECT_FALSE(ref.alive()) << "removed after 5 s";
    EXPECT_FLOAT_EQ(alphaAt049, 1.0f);
    EXPECT_GT(alphaAt075, 0.3f);
    EXPECT_LT(alphaAt075, 0.7f);
    EXPECT_NEAR(at101.x, TextUPtween::kPos1.x, 1e-4f);
    EXPECT_NEAR(at101.y, TextUPtween::kPos1.y, 1e-4f);
    EXPECT_NEAR(at101.z, expected.z, 1e-3f) << "depth kept";
}

TEST(TextUp, TweenWithNoDestinationLeavesTheTextAlone) {
    Scene s;
    s.tmpl->getComponent<TextUPtween>()->Is_Pos1 = false;
    s.spawner->TextUpClone2(5, 0, 0, 10);
    Ref<GameObject> copy = s.spawner->Clone2;
    glm::vec3 p = copy->transform().position();
    // Runs past the 5 s at which a flying text is removed, so this also shows that a text without
    // a destination is not removed.
    s.e.runFor(6.0f, kDt);
    ASSERT_TRUE(copy.alive());
    EXPECT_EQ(copy->transform().position(), p);
}

TEST(TextUp, NoCameraShowsNothingAndDoesNotCrash) {
    // Scene is not used here because it would add a camera.
    Engine e;
    setLogLevel(LogLevel::Silent);
    auto* spawner = GameObject::create("TextUp")->addComponent<Text_Up>();
    spawner->TextUpClone2(5, 0, 0, 10);
    EXPECT_FALSE(spawner->Clone2.alive());
    setLogLevel(LogLevel::Error);
}

TEST(TextSizer, DividesTheScreenWidth) {
    Engine e;
    e.setScreenSize(1280, 800);
    // A Value of 0 is replaced by 50, so the size is 1280 / 50 = 25.6, cut to 25. A Value of 40 is
    // kept and gives 32.
    for (int value : {0, 40}) {
        auto* label = GameObject::create("L")->addComponent<GuiText>();
        TextSizer* sizer = nullptr;
        {
            Engine::BuildScope scope(e);  // the scene's values are set before it is created
            sizer = GameObject::create("Sizer")->addComponent<TextSizer>();
            sizer->Value = value;
            sizer->Texts = {label};
        }
        e.frame(kDt);
        EXPECT_EQ(label->fontSize, value == 0 ? 25 : 32) << value;
        EXPECT_EQ(sizer->Value, value == 0 ? 50 : 40);
    }
}

TEST(ScaleObj, GrowsIntoItsLaidOutScale) {
    Engine e;
    GameObject* o = GameObject::create("Badge");
    o->transform().setLocalScale({2, 2, 1});
    auto* s = o->addComponent<ScaleObj>();
    s->_xx = 0.0f;
    s->_yy = 0.5f;
    s->_time = 0.5f;
    s->_delay = 0.25f;
    s->_easetype = Ease::Linear;
    e.frame(kDt);
    EXPECT_EQ(o->transform().localScale(), glm::vec3(0, 0.5f, 1)) << "set at once, held through the delay";
    e.runFor(0.2f, kDt);
    EXPECT_EQ(o->transform().localScale(), glm::vec3(0, 0.5f, 1));
    // About 0.51 s in all, so roughly 0.26 s into the 0.5 s growth after the delay. A linear x
    // from 0 to 2 is then near 1, well inside the limits below.
    e.runFor(0.3f, kDt);
    EXPECT_GT(o->transform().localScale().x, 0.5f);
    EXPECT_LT(o->transform().localScale().x, 1.9f);
    e.runFor(0.5f, kDt);
    EXPECT_EQ(o->transform().localScale(), glm::vec3(2, 2, 1));
}

TEST(FPSDisplay, ShowsASmoothedFrameTime) {
    Engine e;
    auto* label = GameObject::create("Fps")->addComponent<Text>();
    auto* fps = GameObject::create("FpsDisplay")->addComponent<FPSDisplay>();
    fps->Fpstxtt = label;
    e.frame(1.0f / 60.0f);
    // The average starts at 0 and moves a tenth of the way to each new frame time: 16.7 ms gives
    // 1.67 ms after one frame, shown as 600 fps.
    EXPECT_NEAR(fps->deltaTime, 0.1f / 60.0f, 1e-7f);
    EXPECT_EQ(label->text, "1.7 ms (600 fps)");
    e.setTimeScale(0.0f);  // real time: a paused game still shows its rate
    // After 120 more frames the remaining error is 0.9 to the power 121, far too small to show in
    // the text.
    for (int i = 0; i < 120; ++i) e.frame(1.0f / 60.0f);
    EXPECT_EQ(label->text, "16.7 ms (60 fps)");
}

}  // namespace
