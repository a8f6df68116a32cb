#include <gtest/gtest.h>

#include <vector>

#include "dino/DinoController.h"
#include "dino/Dino_Obj.h"
#include "missions/RadarHandler.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 30.0f;

// A dinosaur standing at the origin facing +x, the play camera 15 m behind it, and markers built
// as the city builds them: the icon, and the pointer whose first child's first child is the arrow.
class RadarHandlerTest : public testing::Test {
  protected:
    void SetUp() override {
        setLogLevel(LogLevel::Error);
        Prefs::installInMemory();
        GameObject* root = GameObject::create("Dinos");
        root->addComponent<DinoController>();
        body_ = GameObject::create("Body", &root->transform());
        auto* dino = body_->addComponent<Dino_Obj>();
        e_.frame(kDt);
        ASSERT_NE(DinoController::myScript, nullptr);
        DinoController::myScript->MainDino_player = dino;

        GameObject* camObj = GameObject::create("MainCamera");
        camObj->setTag("MainCamera");
        camObj->addComponent<Camera>();
        camObj->transform().setPosition({-15.0f, 5.5f, 0.0f});
        camObj->transform().lookAt({0.0f, 2.0f, 0.0f});
    }

    struct Marker {
        RadarHandler* radar;
        GameObject* arrow;
        SpriteRenderer* sprite() const { return arrow->getComponent<SpriteRenderer>(); }
    };
    Marker marker(const glm::vec3& at, bool live = true) {
        GameObject* m = GameObject::create("RadarMarker");
        m->transform().setPosition(at);
        GameObject* icon = GameObject::create("MissionIcon", &m->transform());
        GameObject* pointer = GameObject::create("RadarRef", &m->transform());
        GameObject* holder = GameObject::create("Pointer", &pointer->transform());
        holder->transform().setLocalPosition({0.0f, 0.0f, 8.5f});
        GameObject* arrow = GameObject::create("Arrow", &holder->transform());
        arrow->addComponent<SpriteRenderer>()->facing = SpriteFacing::Flat;
        auto* radar = m->addComponent<RadarHandler>();
        radar->RadarRef = pointer;
        radar->MissionIcon = icon;
        radar->NeedRadarIcon = live;
        return {radar, arrow};
    }

    Engine e_;
    GameObject* body_ = nullptr;
};

}  // namespace

TEST_F(RadarHandlerTest, TheArrowShowsOnlyBeyondSixtyUnits) {
    struct Case {
        float x;
        bool shows;
    };
    const Case cases[] = {{59.0f, false}, {60.0f, false}, {60.01f, true}, {300.0f, true}};
    std::vector<Marker> markers;
    for (const Case& c : cases) markers.push_back(marker({c.x, 0.0f, 0.0f}));
    e_.frame(kDt);
    for (size_t i = 0; i < markers.size(); ++i)
        EXPECT_EQ(markers[i].sprite()->enabled(), cases[i].shows) << "target at " << cases[i].x;

    // The arrow follows the dinosaur: walking up to the far target hides its arrow.
    body_->transform().setPosition({250.0f, 0.0f, 0.0f});
    e_.frame(kDt);
    EXPECT_FALSE(markers[3].sprite()->enabled());
    EXPECT_TRUE(markers[0].sprite()->enabled());
}

TEST_F(RadarHandlerTest, AMarkerThatIsNotLiveLeavesItsIconAndPointerAlone) {
    Marker m = marker({100.0f, 0.0f, 0.0f}, false);
    GameObject* icon = m.radar->MissionIcon.get();
    e_.frame(kDt);
    e_.frame(kDt);
    EXPECT_EQ(icon->transform().parent(), &m.radar->transform());
    EXPECT_EQ(m.radar->RadarRef.get()->transform().parent(), &m.radar->transform());
    EXPECT_EQ(m.radar->RadarRef.get()->transform().position(), glm::vec3(100.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m.sprite()->enabled()) << "untouched as built";
}

// Arrows on the camera's side of the dinosaur lie much nearer the camera than the dinosaur and
// are seen from more steeply above: drawn at full size they filled the bottom of a tall screen.
TEST_F(RadarHandlerTest, ArrowsNearTheCameraKeepTheSizeOnScreenOfOneAtTheDinosaur) {
    Marker ahead = marker({100.0f, 0.0f, 0.0f});
    Marker behind = marker({-100.0f, 0.0f, 0.0f});
    e_.frame(kDt);
    e_.frame(kDt);
    const glm::vec3 eye(-15.0f, 5.5f, 0.0f), dino(0.0f, 2.0f, 0.0f);
    // The area on screen of a flat arrow of the given scale at p, but for a constant factor.
    auto area = [&](float scale, const glm::vec3& p) {
        const float d = glm::distance(eye, p);
        return scale * scale * ((eye.y - p.y) / d) / (d * d);
    };
    EXPECT_FLOAT_EQ(ahead.arrow->transform().localScale().x, 1.0f) << "farther than the dinosaur: as drawn";
    const float scale = behind.arrow->transform().localScale().x;
    EXPECT_LT(scale, 0.5f);
    EXPECT_NEAR(area(scale, behind.arrow->transform().position()), area(1.0f, dino),
                area(1.0f, dino) * 0.05f);
}

// A herd behind the dinosaur gave a fan of arrows pointing one way, their outlines piling up.
TEST_F(RadarHandlerTest, AnArrowPointingTheWayOfANearerOneFadesOut) {
    marker({100.0f, 0.0f, 0.0f});
    Marker sameWay = marker({200.0f, 0.0f, 5.0f});
    Marker otherWay = marker({0.0f, 0.0f, 200.0f});
    e_.frame(kDt);
    e_.frame(kDt);
    EXPECT_TRUE(sameWay.sprite()->enabled()) << "beyond 60 units the arrow stays on";
    EXPECT_FLOAT_EQ(sameWay.sprite()->color.a, 0.0f);
    EXPECT_TRUE(otherWay.sprite()->enabled());
    EXPECT_GT(otherWay.sprite()->color.a, 0.5f) << "among the three nearest: strong";
}
