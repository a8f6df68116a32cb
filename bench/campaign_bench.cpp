// The whole campaign headless, as `dinostomp --headless --autoplay` plays it: the twenty levels
// one after the other, each from the start scene through the menu and the briefing to its end,
// with the null audio output and nothing drawn, at the autoplay's fixed 1/30 s frame. The game
// is single-threaded, so the wall time is one core's. Prints per level (with how it ended, so that
// two builds can be checked to play the same game) and, last:
//   campaign speed X (game s / wall s)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "ads/bannerAd.h"
#include "content/Autoplay.h"
#include "content/GameSetup.h"
#include "content/Scenes.h"
#include "level/GamePlayScript.h"
#include "level/Loading_RS.h"
#include "menu/MenuScript.h"
#include "missions/DinoCollider.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "state/LevelData.h"
#include "state/MyGameprefs.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

void freshProcessState() {
    Loading_RS::levelName = "Menu";
    MenuScript::ComingForLevels = false;
    MenuScript::TaskTextt = {};
    DinoCollider::Is_LeveComplete = false;
    DinoCollider::DamageScore = 0;
    GamePlayScript::dragBegin = false;
    bannerAd::instance = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // Optional: the first and last level to play (profiling one level).
    const int first = argc > 1 ? std::atoi(argv[1]) : 1;
    const int last = argc > 2 ? std::atoi(argv[2]) : (argc > 1 ? first : kLevelCount);
    engine::setLogLevel(engine::LogLevel::Error);
    double gameSeconds = 0.0, wallSeconds = 0.0;
    int completed = 0;
    for (int level = std::max(1, first); level <= std::min(last, kLevelCount); ++level) {
        freshProcessState();
        engine::Prefs::installInMemory();
        engine::Prefs::setInt(MyGameprefs::UnLckLevels1, level);
        const auto start = std::chrono::steady_clock::now();
        double gamePlayed = 0.0;
        std::string outcome;
        {
            engine::Engine e;
            content::setUpGame(e, {.audioDevice = false, .audio = true, .drawing = false});
            content::Autoplay driver(level);
            e.loadSceneNow(content::kStartScene);
            while (!driver.finished() && e.unscaledTime() < 1200.0) {
                driver.beforeFrame(e);
                e.frame(kDt);
            }
            gamePlayed = e.unscaledTime();
            completed += driver.result().complete ? 1 : 0;
            outcome = driver.finished() ? driver.result().line() : "timed out";
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("level %2d: %6.1f game s in %6.3f wall s (%.0fx): %s\n", level, gamePlayed, wall, gamePlayed / wall,
                    outcome.c_str());
        gameSeconds += gamePlayed;
        wallSeconds += wall;
    }
    const int played = std::max(0, std::min(last, kLevelCount) - std::max(1, first) + 1);
    std::printf("%d of %d levels completed\n", completed, played);
    std::printf("campaign speed %.0f (game s / wall s)\n", gameSeconds / wallSeconds);
    return completed == played ? 0 : 1;
}
