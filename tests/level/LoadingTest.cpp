/*
 * Steps a small engine frame by frame through the loading scene to check which scene follows it
 * and when. The fixture registers four tiny scenes; the tests load "Loading" directly, and
 * Loading_RS then opens the scene named in its static levelName. One frame schedules that load and
 * the next applies it.
 */
#include "level/Loading_RS.h"
#include "platform/core/Engine.h"
#include "state/KeepAlive.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogLevel(LogLevel::Warning);
        // Static, so a "GamePlay" set by one test would otherwise carry over into
        // AFreshProcessGoesToTheMenu, which sets no destination itself.
        Loading_RS::levelName = "Menu";
        e.registerScene("Start", 0, [] {
            // KeepAlive carries this object across scene changes; Loader has none and goes with
            // its scene.
            GameObject::create("Services")->addComponent<KeepAlive>();
        });
        e.registerScene("Menu", 1, [] { GameObject::create("MenuController"); });
        e.registerScene("Loading", 2, [] { GameObject::create("Loader")->addComponent<Loading_RS>(); });
        e.registerScene("GamePlay", 3, [] { GameObject::create("PlayArea"); });
    }
    Engine e;
};

TEST_F(LoadingTest, OpensTheDestinationOnTheFrameAfterItIsAvailable) {
    e.loadSceneNow("Start");
    Loading_RS::levelName = "GamePlay";
    e.loadSceneNow("Loading");
    e.frame(0.016f);  // update sees the scene available and schedules the load
    EXPECT_EQ(e.sceneName(), "Loading");
    e.frame(0.016f);  // the delayed call runs, the load applies at the end of the frame
    EXPECT_EQ(e.sceneName(), "GamePlay");
    EXPECT_NE(GameObject::find("PlayArea"), nullptr);
    EXPECT_EQ(GameObject::find("Loader"), nullptr) << "the loading scene is gone";
    EXPECT_NE(GameObject::find("Services"), nullptr) << "kept-alive services survive";
}

TEST_F(LoadingTest, AFreshProcessGoesToTheMenu) {
    e.loadSceneNow("Loading");
    e.runFor(0.1f);
    EXPECT_EQ(e.sceneName(), "Menu");
}

TEST_F(LoadingTest, LoadsEvenWhenGameTimeStandsStill) {
    e.loadSceneNow("Start");
    Loading_RS::levelName = "GamePlay";
    // At scale 0 a delay measured in game time would never run out.
    e.setTimeScale(0.0f);
    e.loadSceneNow("Loading");
    e.frame(0.016f);
    e.frame(0.016f);
    EXPECT_EQ(e.sceneName(), "GamePlay") << "loading counts frames, not game time";
    e.setTimeScale(1.0f);
}

}  // namespace
