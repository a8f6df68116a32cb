/*
 * Checks how scenes are registered, loaded and replaced. The fixture registers three scenes by
 * name, build index and builder function, starts in Menu and records the loaded notifications. A
 * load asked for through SceneManager is only noted; the switch comes at the end of the frame,
 * when the old objects are destroyed and the builder makes the new ones. Objects marked as kept
 * pass through with their state, children, delayed calls and listeners. Counter logs the hooks
 * that show this order.
 */
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 16.0f;
std::vector<std::string> gLog;

// Logs its hooks and can ask for a scene from inside its update. The asked flag carries that
// request over to the late update of the same frame, where the active scene is logged once more.
class Counter : public Cloneable<Counter, Behaviour> {
public:
    explicit Counter(std::string id = "c") : id(std::move(id)) { method("Tick", &Counter::tick); }
    void tick() { gLog.push_back(id + ".Tick"); }
    std::string id;
    int updates = 0;
    std::string loadOnUpdate;  // asks for this scene on its next update
    bool asked = false;

protected:
    void onCreated() override { gLog.push_back(id + ".created"); }
    void onStarted() override { gLog.push_back(id + ".started"); }
    void onUpdate() override {
        ++updates;
        if (!loadOnUpdate.empty()) {
            // The exchange empties the field, so the request is made once and not on each later
            // update.
            SceneManager::loadScene(std::exchange(loadOnUpdate, {}));
            asked = true;
            gLog.push_back(id + ".asked for " + SceneManager::activeSceneName());
        }
    }
    void onLateUpdate() override {
        if (!std::exchange(asked, false)) return;
        gLog.push_back(id + ".late in " + SceneManager::activeSceneName());
    }
    void onDestroyed() override { gLog.push_back(id + ".destroyed"); }
};

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        e.registerScene("Menu", 0, [] { GameObject::create("MenuRoot")->addComponent<Counter>("menu"); });
        e.registerScene("Loading", 1, [] { GameObject::create("LoadingRoot")->addComponent<Counter>("loading"); });
        e.registerScene("GamePlay", 2, [] {
            GameObject* root = GameObject::create("City");
            GameObject::create("Dino", &root->transform())->addComponent<Counter>("dino");
        });
        // No owner is given, so this listener stays through the scene changes of the test.
        e.onSceneLoaded([this](const std::string& name, int index) { loaded.emplace_back(name, index); });
        // Loads at once instead of at the end of a frame. The logs are cleared afterwards, so
        // tests start without traces of the setup.
        e.loadSceneNow("Menu");
        gLog.clear();
        loaded.clear();
    }
    Engine e;
    std::vector<std::pair<std::string, int>> loaded;
};

TEST_F(SceneLoadTest, ScenesByNameAndBuildIndexWithTheLoadedNotification) {
    EXPECT_EQ(e.sceneName(), "Menu");
    EXPECT_EQ(e.sceneBuildIndex(), 0);
    struct Step {
        std::string byName;  // empty: by index
        int byIndex;
        std::string expectName;
        int expectIndex;
    };
    // An empty name selects loading by index. The two reloads of GamePlay in a row must each
    // replace the old objects and notify again.
    const Step steps[] = {
        {"GamePlay", -1, "GamePlay", 2},
        {"", 1, "Loading", 1},
        {"", 2, "GamePlay", 2},  // reloading the current scene by its position (the last level)
        {"", 2, "GamePlay", 2},
        {"Menu", -1, "Menu", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.expectName);
        loaded.clear();
        // Copied before the request, to show that asking does not change the active scene yet.
        const std::string before = e.sceneName();
        if (s.byName.empty()) {
            SceneManager::loadScene(s.byIndex);
        } else {
            SceneManager::loadScene(s.byName);
        }
        EXPECT_EQ(SceneManager::activeSceneName(), before) << "applies at the end of the frame";
        e.frame(kDt);
        EXPECT_EQ(SceneManager::activeSceneName(), s.expectName);
        EXPECT_EQ(SceneManager::activeSceneBuildIndex(), s.expectIndex);
        EXPECT_EQ(loaded, (std::vector<std::pair<std::string, int>>{{s.expectName, s.expectIndex}}));
        // GamePlay builds a root with one child; the other scenes build a single object. A reload
        // that kept the old copy would give 4.
        EXPECT_EQ(e.objectCount(), s.expectName == "GamePlay" ? 2u : 1u) << "only the new scene's objects";
    }
}

TEST_F(SceneLoadTest, UnknownScenesAreLoggedAndIgnored) {
    // The log level is global, so it is lowered only around the two expected messages.
    setLogLevel(LogLevel::Silent);
    SceneManager::loadScene("Nowhere");
    // The registered indexes are 0 to 2.
    SceneManager::loadScene(7);
    setLogLevel(LogLevel::Info);
    e.frame(kDt);
    EXPECT_EQ(e.sceneName(), "Menu");
    EXPECT_TRUE(loaded.empty());
    EXPECT_NE(GameObject::find("MenuRoot"), nullptr);
    // A registered scene counts as fully loaded even though it was never entered, while an unknown
    // one reports 0.
    EXPECT_FLOAT_EQ(e.sceneLoadFraction("GamePlay"), 1.0f);
    EXPECT_FLOAT_EQ(e.sceneLoadFraction("Nowhere"), 0.0f);
    EXPECT_TRUE(e.hasScene("Loading"));
}

TEST_F(SceneLoadTest, ALoadAskedForDuringAFrameAppliesAtItsEnd) {
    auto* menu = GameObject::find("MenuRoot")->getComponent<Counter>();
    // Gets the started line of the menu out of the way before the log is compared.
    e.frame(kDt);
    gLog.clear();
    menu->loadOnUpdate = "GamePlay";
    e.frame(kDt);
    // The request leaves the frame untouched: the late update still sees Menu. Then the old object
    // is destroyed before the new one is created, and dino.started waits for the next frame.
    EXPECT_EQ(gLog, (std::vector<std::string>{"menu.asked for Menu", "menu.late in Menu", "menu.destroyed",
                                              "dino.created"}));
    EXPECT_EQ(GameObject::find("MenuRoot"), nullptr);
    ASSERT_NE(GameObject::find("Dino"), nullptr);
    gLog.clear();
    e.frame(kDt);
    EXPECT_EQ(gLog, std::vector<std::string>{"dino.started"});
}

TEST_F(SceneLoadTest, KeptObjectsSurviveWithTheirStateCallsAndChildren) {
    GameObject* services = GameObject::create("AdManager");
    auto* keeper = services->addComponent<Counter>("ads");
    GameObject* banner = GameObject::create("Banner", &services->transform());
    banner->transform().setLocalPosition({0, 3, 0});
    banner->keepAcrossScenes();  // marks the root of its hierarchy
    GameObject* plain = GameObject::create("Plain");
    Ref<GameObject> plainRef(plain), bannerRef(banner);
    int ownedCalls = 0, keptOwnerCalls = 0;
    // The second argument ties the listener to an object. This owner is not kept, so the listener
    // must be gone before the notification for GamePlay.
    e.onSceneLoaded([&](const std::string&, int) { ++ownedCalls; }, plain);
    e.onSceneLoaded([&](const std::string&, int) { ++keptOwnerCalls; }, services);
    e.frame(kDt);
    // Scheduled before the load to show that it is not lost with the old scene.
    keeper->invoke("Tick", 0.5f);
    const int updatesBefore = keeper->updates;
    gLog.clear();

    SceneManager::loadScene("GamePlay");
    e.frame(kDt);
    EXPECT_TRUE(services->keptAcrossScenes());
    EXPECT_FALSE(plainRef.alive());
    ASSERT_TRUE(bannerRef.alive());
    EXPECT_EQ(banner->transform().parent(), &services->transform());
    EXPECT_EQ(banner->transform().position(), glm::vec3(0, 3, 0));
    EXPECT_EQ(keeper->updates, updatesBefore + 1) << "state kept, no fresh lifecycle";
    EXPECT_EQ(ownedCalls, 0) << "a listener dies with its owner";
    EXPECT_EQ(keptOwnerCalls, 1);
    // A line beginning with ads. would mean that the kept object was created, started or destroyed
    // again by the load.
    for (const std::string& line : gLog) EXPECT_EQ(line.rfind("ads.", 0), std::string::npos) << line;

    // The loading frame already used 0.0625 s, so the call due at 0.5 s falls inside this stretch.
    e.runFor(0.5f, kDt);
    EXPECT_EQ(gLog.back(), "ads.Tick") << "its delayed call survives the load";
    SceneManager::loadScene("Menu");
    e.frame(kDt);
    EXPECT_NE(GameObject::find("AdManager"), nullptr) << "kept across every later load";
    EXPECT_EQ(GameObject::find("Dino"), nullptr);
    // Once for GamePlay and once for Menu.
    EXPECT_EQ(keptOwnerCalls, 2);
}

}  // namespace

namespace {
TEST_F(SceneLoadTest, ASceneRegisteredWhileALoadIsPending) {
    SceneManager::loadScene("GamePlay");
    // Twenty new scenes make the scene table grow while GamePlay is waiting to load, so the
    // pending request must not depend on where its entry was stored. Their indexes start at 10,
    // clear of the fixture's.
    for (int i = 0; i < 20; ++i) e.registerScene("Extra" + std::to_string(i), 10 + i, [] {});
    e.frame(kDt);
    EXPECT_EQ(e.sceneName(), "GamePlay");
    EXPECT_NE(GameObject::find("Dino"), nullptr);
}
}  // namespace
