// The menu's speed as a player feels it, headless (nothing drawn): how long after the menu is
// asked for its title page takes taps, and how long each page change takes from the tap to the
// next page taking taps. Two clocks: game time (the wipe, the loading cover and the page
// animations are authored: 0.5 s cover, 0.7 s wait, 0.5 s uncover, 1.6 s loading cover) and
// the wall time this thread spent on those frames (the scene's build and its frames), at a fixed
// 1/60 s frame. The last line is the result:
//   menu interactive T s game time (wall W ms, scene build B ms); page switch median S s (wall M ms)
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ads/bannerAd.h"
#include "content/GameSetup.h"
#include "content/MenuScene.h"
#include "content/Scenes.h"
#include "level/Loading_RS.h"
#include "menu/MenuScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiElement.h"
#include "state/MyGameprefs.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

bool usable() {
    MenuScript* m = MenuScript::myScript;
    return m && m->screenOpen() && m->ClickWork;
}

struct Timed {
    double gameSeconds = 0.0, wallMs = 0.0;
};

// Frames until the menu takes taps again.
Timed untilUsable(engine::Engine& e) {
    Timed t;
    const double w0 = cpuMs();
    while (!usable() && t.gameSeconds < 20.0) {
        e.frame(kDt);
        t.gameSeconds += kDt;
    }
    t.wallMs = cpuMs() - w0;
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main() {
    engine::setLogLevel(engine::LogLevel::Error);
    engine::Prefs::installInMemory();
    engine::Prefs::setString("IsGotWelcomeGift", "true");
    engine::Prefs::setInt(MyGameprefs::UnLckdLevels, 1);
    engine::Prefs::setInt(MyGameprefs::UnLckLevels1, 5);
    engine::Engine e;
    content::setUpGame(e, {.audio = false, .navCache = false});
    e.setScreenSize(1280, 800);
    e.loadSceneNow(content::kStartScene);

    // The start scene asks for the menu on its first frame; the load happens at that frame's end.
    const double b0 = cpuMs();
    e.frame(kDt);
    const double buildMs = cpuMs() - b0;
    Timed start = untilUsable(e);
    start.gameSeconds += kDt;
    start.wallMs += buildMs;
    std::printf("menu: scene built in %.1f ms; title page takes taps after %.2f s game time, %.1f ms wall\n",
                buildMs, start.gameSeconds, start.wallMs);

    const char* taps[] = {"MenuPlay",        "NextDino",  "PrevDino", "DinoPlay", "Evironment_Btn",
                          "SelectLevel_Btn", "NextLevel", "Back_btn", "Back_btn", "Back_btn"};
    std::vector<double> game, wall;
    for (const char* name : taps) {
        engine::GameObject* b = content::lastMenuScene().find(name);
        if (!b || !b->activeInHierarchy()) {
            std::printf("menu: %s is not on screen\n", name);
            return 1;
        }
        const glm::vec2 at = engine::uiScreenRect(*b).center();
        const double w0 = cpuMs();
        e.input().touchDown(31, at);
        e.frame(kDt);
        e.input().touchUp(31, at);
        e.frame(kDt);
        const double tapMs = cpuMs() - w0;
        Timed t = untilUsable(e);
        t.gameSeconds += 2 * kDt;
        t.wallMs += tapMs;
        game.push_back(t.gameSeconds);
        wall.push_back(t.wallMs);
        std::printf(
            "menu: %-16s -> %-18s %.2f s game time, %.1f ms wall\n", name,
            MenuScript::myScript->currentPage() ? MenuScript::myScript->currentPage()->name().c_str() : "?",
            t.gameSeconds, t.wallMs);
    }
    // The wall cost of one settled menu frame.
    std::vector<double> frames;
    for (int i = 0; i < 120; ++i) {
        const double w0 = cpuMs();
        e.frame(kDt);
        frames.push_back(cpuMs() - w0);
    }
    std::printf("menu: a settled frame %.3f ms median\n", median(frames));
    std::printf(
        "menu interactive %.2f s game time (wall %.1f ms, scene build %.1f ms); page switch median %.2f s "
        "(wall %.1f ms)\n",
        start.gameSeconds, start.wallMs, buildMs, median(game), median(wall));
    return 0;
}
