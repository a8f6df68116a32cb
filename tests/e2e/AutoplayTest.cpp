// Whole games, headless: from a fresh preference store with the level open, the start scene shows
// the welcome gift, the autoplay driver claims it, walks the menu's pages to the level, starts it
// from the briefing and plays it through the joystick and the jump button until the level ends.
// Frames are a fixed 1/30 s and nothing is drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "ads/bannerAd.h"
#include "camera/CameraMath.h"
#include "camera/CameraSmoothFollowWithRotation.h"
#include "content/Autoplay.h"
#include "content/GameSetup.h"
#include "content/PlayScene.h"
#include "content/Scenes.h"
#include "level/GamePlayScript.h"
#include "level/Loading_RS.h"
#include "menu/MenuScript.h"
#include "menu/WelcomeGiftPage.h"
#include "missions/CityTaskScript.h"
#include "missions/DinoCollider.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Downloads.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/prefs/PrefsStore.h"
#include "state/MyGameprefs.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

// What a game process starts with, for a second game in the same process.
void freshProcessState() {
    Loading_RS::levelName = "Menu";
    MenuScript::ComingForLevels = false;
    MenuScript::TaskTextt = {};
    DinoCollider::Is_LeveComplete = false;
    DinoCollider::DamageScore = 0;
    GamePlayScript::dragBegin = false;
    bannerAd::instance = nullptr;  // the banner keeps a pointer to its last (dead) object
}

struct Game {
    content::AutoplayResult result;
    long long frames = 0;
    long long cameraChecks = 0, cameraBlocked = 0;  // frames the city stood between camera and dinosaur
    long long cameraInside = 0;                     // frames the camera stood inside the dinosaur
    int storedCoins = 0;
    int unlocked = 0;
    glm::vec3 dinosaurAt{0.0f};
    std::string dinosaurTag;
};

// Plays `level` with a new engine and a new in-memory store in which the level is open. With
// `jitter` > 0 every frame lasts dt plus up to `jitter` seconds more, drawn from a fixed sequence,
// as a window's measured frames do. With `focusLossEvery` > 0 the window loses the focus that
// often (seconds of real time).
Game play(int level, bool idle = false, std::uint32_t seed = 5489u, float dt = kDt, float jitter = 0.0f,
          double focusLossEvery = 0.0) {
    engine::setLogLevel(engine::LogLevel::Error);
    freshProcessState();
    engine::Prefs::installInMemory();
    engine::Prefs::setInt(MyGameprefs::UnLckLevels1, level);
    Game g;
    engine::Engine e;
    content::setUpGame(e, {.audio = false, .seed = seed, .navCache = false});
    content::Autoplay driver(level, idle);
    e.loadSceneNow(content::kStartScene);
    auto* physics = e.system<engine::PhysicsWorld>();
    std::uint32_t lcg = seed;
    while (!driver.finished() && e.unscaledTime() < 1200.0) {
        // Downloads in flight (the configuration documents and their pictures) land before the
        // next frame, so a seed replays the same frames: a person's real time, not the machine's.
        while (engine::net::transferringCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (focusLossEvery > 0.0 && std::fmod(e.unscaledTime(), focusLossEvery) + dt > focusLossEvery)
            e.input().loseFocus();
        driver.beforeFrame(e);
        lcg = lcg * 1664525u + 1013904223u;
        e.frame(dt + jitter * static_cast<float>(lcg >> 8) / 16777216.0f);
        ++g.frames;
        // After every frame the play camera sees the dinosaur: no wall stands between them.
        const content::PlayScene& s = content::lastPlayScene();
        if (e.sceneName() != content::kPlayScene || !s.follow || !s.follow->enabled() || !s.follow->ShownFull)
            continue;
        const engine::GameObject* aim = s.follow->target.get();
        if (!aim) continue;
        const glm::vec3 from = aim->transform().position(), to = s.camera->transform().position();
        const float length = glm::distance(from, to);
        ++g.cameraChecks;
        if (length > 0.1f &&
            physics->raycast(from, (to - from) / length, length - 0.05f, camera_math::kWallLayers))
            ++g.cameraBlocked;
        // Nor does it stand inside the dinosaur: outside the box around its posed meshes.
        if (const engine::Transform* model = aim->transform().parent()) {
            engine::Bounds body;
            for (const auto* r : model->gameObject()->getComponentsInChildren<engine::MeshRenderer>())
                if (r->mesh) body.encapsulate(r->mesh->bounds().transformed(r->transform().localToWorld()));
            if (!body.empty() && body.contains(to)) ++g.cameraInside;
        }
    }
    g.result = driver.result();
    g.storedCoins = engine::Prefs::getInt(MyGameprefs::Coinns);
    g.unlocked = engine::Prefs::getInt(MyGameprefs::UnLckLevels1);
    if (engine::GameObject* d = content::lastPlayScene().dinosaur.get())
    {
        g.dinosaurAt = d->transform().position();
        g.dinosaurTag = d->tag();
    }
    return g;
}

class AutoplayLevel : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayLevel, CompletesWithinItsTimeLimit) {
    const int level = GetParam();
    const Game g = play(level);
    const MissionLevel* row = CityTaskScript::missionsFor(level);
    ASSERT_NE(row, nullptr);
    std::printf("%s (%lld frames)\n", g.result.line().c_str(), g.frames);
    ASSERT_TRUE(g.result.complete) << g.result.line();
    EXPECT_GT(g.result.seconds, 0.0f);
    // Within the time limit, and the 60 s each watched "Continue +60 s" video added.
    EXPECT_LE(g.result.seconds, static_cast<float>(row->time + 60 * g.result.continues));
    // The complete page paid 300 per level plus half the damage, and the next level opened.
    EXPECT_GE(g.result.coins, level * 300 + g.result.damage / 2 - 1);
    // A fresh store: the welcome gift was claimed on the way in.
    EXPECT_EQ(g.storedCoins, WelcomeGiftPage::kGiftCoins + g.result.coins);
    EXPECT_EQ(g.unlocked, level + 1);
    EXPECT_EQ(g.dinosaurTag, "Dinos") << "what roaming animals test a contact for";
    EXPECT_GT(g.cameraChecks, 0);
    EXPECT_EQ(g.cameraBlocked, 0) << "of " << g.cameraChecks << " frames";
    EXPECT_EQ(g.cameraInside, 0) << "of " << g.cameraChecks << " frames";
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayLevel, ::testing::Range(1, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A window's frames are measured: steady at 60 or 20 frames a second, or uneven between the two.
// Every level completes whatever the frames.
struct FrameTimes {
    const char* name;
    float dt, jitter;
};
// Printed by name: the default printer shows the bytes of the name's pointer, which differ from
// build to build and so change the test's name as ctest lists it.
void PrintTo(const FrameTimes& f, std::ostream* os) { *os << f.name; }
class AutoplayFrameTimes : public ::testing::TestWithParam<std::tuple<int, FrameTimes>> {};

TEST_P(AutoplayFrameTimes, CompletesWithTheWindowsFrameTimes) {
    const auto [level, frames] = GetParam();
    const Game g = play(level, false, 5489u, frames.dt, frames.jitter);
    ASSERT_TRUE(g.result.complete) << frames.name << ": " << g.result.line();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, AutoplayFrameTimes,
    ::testing::Combine(::testing::Range(1, 21),
                       ::testing::Values(FrameTimes{"60fps", 1.0f / 60.0f, 0.0f}, FrameTimes{"20fps", 0.05f, 0.0f},
                                         FrameTimes{"uneven", 1.0f / 60.0f, 0.05f - 1.0f / 60.0f})),
    [](const auto& info) {
        return "Level" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// A window on a loaded machine: frames of 90 to 120 ms (the engine takes at most 100 ms of each).
// Every level completes, and the dinosaur ends on the ground (once, turning on the spot in a gap
// between two buildings narrower than its body, it was squeezed down through the ground and fell
// out of the world; the program's test Program.AutoplayLoadedWindowLevel19 replays such runs).
class AutoplayLoadedWindow : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayLoadedWindow, CompletesWithLongUnevenFrames) {
    const Game g = play(GetParam(), false, 5489u, 0.09f, 0.03f);
    ASSERT_TRUE(g.result.complete) << g.result.line();
    EXPECT_GT(g.dinosaurAt.y, -1.0f) << "the dinosaur stays on the ground";
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayLoadedWindow, ::testing::Range(1, 21),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A window that loses the focus pauses the game; the driver resumes it as a player would.
TEST(AutoplayFocusLoss, ResumesAndCompletesWhenTheWindowLosesFocus) {
    const Game g = play(2, false, 5489u, kDt, 0.0f, /*focusLossEvery*/ 12.0);
    ASSERT_TRUE(g.result.complete) << g.result.line();
}

TEST(AutoplayIdle, AnIdleDinosaurFailsTheFirstLevelByTimeOut) {
    // Long frames: nothing moves, and the countdown counts game time whatever the frame.
    const float dt = 0.1f;
    const Game g = play(1, /*idle*/ true, 5489u, dt);
    EXPECT_FALSE(g.result.complete);
    EXPECT_EQ(g.result.line(), "level 1 failed: time out");
    // A minute of countdown after the briefing, and nothing paid or opened.
    EXPECT_GE(g.frames, static_cast<long long>(60.0f / dt));
    EXPECT_EQ(g.storedCoins, WelcomeGiftPage::kGiftCoins);
    EXPECT_EQ(g.unlocked, 1);
}

TEST(AutoplaySeed, TheSameSeedPlaysTheSameGameTwice) {
    // A level with pedestrians and traffic, whose walks and speeds are drawn at random.
    const Game a = play(7, false, 7);
    const Game b = play(7, false, 7);
    ASSERT_TRUE(a.result.complete) << a.result.line();
    EXPECT_EQ(a.result.line(), b.result.line());
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.dinosaurAt, b.dinosaurAt);
}

}  // namespace
