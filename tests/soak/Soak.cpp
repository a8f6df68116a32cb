// Random-input soak: the whole game, headless, from the start scene on, under random input given
// the way a player gives it (fingers on the screen, the keyboard): taps on buttons picked at
// random among those a player can see and reach (found by walking the UI, so new screens and
// menus are covered without changes here), taps and drags anywhere, held joystick directions and
// keys. After every step it checks that the game is not stuck:
//   - the loading scene opens its destination within kLoadingBound seconds;
//   - a frozen game (time scale 0) always shows a button that can be pressed;
//   - some button can be pressed or the joystick used within kNoWayOutBound seconds;
//   - what the screen offers (scene, visible buttons, time scale) changes within kUnchangedBound
//     seconds while input keeps coming.
// So that whole runs happen and not only menu browsing, most visits of the menu walk the player's
// way to a random open level first (content::MenuWalk), and random input takes over from there.
// Stuck: it prints what it saw and the last steps, and exits 1. The preference store is a real
// file in a fresh directory, so saving, syncing and repairs are exercised as well.
//
//   dinostomp_soak [--seconds S] [--seed N]     S seconds of wall time (default 20)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/GameSetup.h"
#include "content/MenuWalk.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Joystick.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"
#include "state/LevelData.h"
#include "state/StoredValues.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr double kLoadingBound = 5.0;
constexpr double kFrozenBound = 5.0;
constexpr double kNoWayOutBound = 30.0;
constexpr double kUnchangedBound = 180.0;
constexpr int kFinger = 11;

struct Soak {
    engine::Engine& e;
    std::mt19937 rng;
    std::deque<std::string> recent;  // the last steps, for the report
    std::map<std::string, int> pressed;
    std::map<std::string, int> scenesEntered;
    long long steps = 0;

    // Since when (in unscaled game seconds) each condition has held.
    double inLoadingSince = -1, frozenNoButtonSince = -1, noWayOutSince = -1, unchangedSince = 0;
    std::string lastSignature, lastScene, stepScene;
    int walks = 0, walksArrived = 0;
    double menuSince = 0;
    static constexpr double kMenuBrowse = 120.0;  // game seconds of random menu browsing

    explicit Soak(engine::Engine& engine, unsigned seed) : e(engine), rng(seed) {}

    double now() const { return e.unscaledTime(); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    glm::vec2 anywhere() {
        return {uniform(0.0f, static_cast<float>(e.screenWidth())), uniform(0.0f, static_cast<float>(e.screenHeight()))};
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(kDt);
    }

    static bool isWithin(const engine::GameObject* hit, const engine::GameObject* button) {
        for (const engine::GameObject* o = hit; o; o = o->transform().parent() ? o->transform().parent()->gameObject() : nullptr)
            if (o == button) return true;
        return false;
    }

    // Buttons a player can press now: active, interactable, on screen and not covered.
    std::vector<engine::GameObject*> pressableButtons() {
        std::vector<engine::GameObject*> out;
        auto* ui = e.system<engine::UiSystem>();
        if (!ui) return out;
        for (engine::GameObject* o : e.objects()) {
            if (!o->activeInHierarchy()) continue;
            auto* b = o->getComponent<engine::Button>();
            if (!b || !b->interactable || !b->enabled()) continue;
            const engine::UiRect r = engine::uiScreenRect(*o);
            const glm::vec2 c = r.center();
            if (r.width < 2 || r.height < 2 || c.x < 0 || c.y < 0 || c.x > e.screenWidth() || c.y > e.screenHeight())
                continue;
            if (isWithin(ui->raycast(c), o)) out.push_back(o);
        }
        return out;
    }

    bool joystickShown() {
        for (engine::GameObject* o : e.objects())
            if (o->activeInHierarchy() && o->getComponent<engine::Joystick>()) return true;
        return false;
    }

    void note(std::string what) {
        recent.push_back(engine::strCat(static_cast<int>(now()), " s ", e.sceneName(), ": ", std::move(what)));
        if (recent.size() > 25) recent.pop_front();
    }

    void tapAt(glm::vec2 p) {
        e.input().touchDown(kFinger, p);
        frames(1);
        e.input().touchUp(kFinger, p);
        frames(1);
    }

    // Taps the way through the menu to a random open level, as a player who knows what to play.
    void walkToALevel() {
        const int level = 1 + pick(std::min(readOpenLevel(), kLevelCount));
        content::MenuWalk walk({.level = level});
        ++walks;
        const double until = now() + 60.0;
        while (!walk.done() && !walk.failed() && now() < until && e.sceneName() == content::kMenuScene) {
            walk.beforeFrame(e);
            e.frame(kDt);
        }
        if (walk.done()) ++walksArrived;
        note(engine::strCat("walk to level ", level, ": ",
                            walk.done() ? "started" : (walk.failed() ? walk.reason() : "did not arrive")));
    }

    // One random action of a player.
    void step() {
        ++steps;
        const bool inMenu = e.sceneName() == content::kMenuScene;
        if (inMenu && stepScene != content::kMenuScene) {
            menuSince = now();
            if (pick(100) < 70) menuSince -= kMenuBrowse;
        }
        stepScene = e.sceneName();
        // Browsing the menu at random for a while, then on to play.
        if (inMenu && now() - menuSince >= kMenuBrowse) {
            menuSince = now();
            return walkToALevel();
        }
        const int roll = pick(100);
        if (roll < 55) {
            const auto buttons = pressableButtons();
            if (!buttons.empty()) {
                engine::GameObject* b = buttons[static_cast<size_t>(pick(static_cast<int>(buttons.size())))];
                const std::string name = b->name();
                ++pressed[name];
                note("tap " + name);
                tapAt(engine::uiScreenRect(*b).center());
                frames(pick(20));
                return;
            }
        }
        if (roll < 70) {
            // The joystick: a finger held on it and pushed, as the on-screen stick reads it.
            const float v = uniform(-1.0f, 1.0f), h = uniform(-1.0f, 1.0f);
            const int n = 10 + pick(80);
            note(engine::strCat("stick ", v, ",", h, " for ", n, " frames"));
            e.input().setAxis("Vertical", "soak", v);
            e.input().setAxis("Horizontal", "soak", h);
            frames(n);
            e.input().setAxis("Vertical", "soak", 0.0f);
            e.input().setAxis("Horizontal", "soak", 0.0f);
        } else if (roll < 82) {
            glm::vec2 p = anywhere();
            const int n = 3 + pick(30);
            note(engine::strCat("drag from ", p.x, ",", p.y, " over ", n, " frames"));
            e.input().touchDown(kFinger, p);
            frames(1);
            const glm::vec2 d{uniform(-40.0f, 40.0f), uniform(-40.0f, 40.0f)};
            for (int i = 0; i < n; ++i) {
                p += d;
                e.input().touchMove(kFinger, p);
                frames(1);
            }
            e.input().touchUp(kFinger, p);
            frames(1);
        } else if (roll < 88) {
            const glm::vec2 p = anywhere();
            note(engine::strCat("tap at ", p.x, ",", p.y));
            tapAt(p);
        } else if (roll < 96) {
            static const engine::Key keys[] = {engine::Key::Escape, engine::Key::Space, engine::Key::Up,
                                               engine::Key::Down,   engine::Key::Left,  engine::Key::Right,
                                               engine::Key::Return};
            const engine::Key k = keys[pick(7)];
            const int n = 1 + pick(30);
            note(engine::strCat("key ", static_cast<int>(k), " for ", n, " frames"));
            e.input().keyDown(k);
            frames(n);
            e.input().keyUp(k);
            frames(1);
        } else if (roll < 98) {
            note("focus lost");
            e.input().loseFocus();
            frames(1);
        } else {
            const int n = 30 + pick(150);
            note(engine::strCat("wait ", n, " frames"));
            frames(n);
        }
    }

    std::string signature(const std::vector<engine::GameObject*>& buttons) const {
        std::set<std::string> names;
        for (const engine::GameObject* b : buttons) names.insert(b->name());
        std::string sig = engine::strCat(e.sceneName(), "|", e.effectiveTimeScale(), "|");
        for (const std::string& n : names) sig += n + ",";
        return sig;
    }

    // Empty when all is well, else what is stuck.
    std::string check() {
        const double t = now();
        if (e.sceneName() != lastScene) {
            lastScene = e.sceneName();
            ++scenesEntered[lastScene];
        }
        const auto buttons = pressableButtons();
        const bool wayOut = !buttons.empty() || joystickShown();

        if (e.sceneName() == content::kLoadingScene) {
            if (inLoadingSince < 0) inLoadingSince = t;
            if (t - inLoadingSince > kLoadingBound) return "the loading scene never opened its destination";
        } else {
            inLoadingSince = -1;
        }
        if (e.timeScale() == 0.0f && buttons.empty()) {
            if (frozenNoButtonSince < 0) frozenNoButtonSince = t;
            if (t - frozenNoButtonSince > kFrozenBound) return "frozen (time scale 0) with no button to press";
        } else {
            frozenNoButtonSince = -1;
        }
        if (!wayOut && e.sceneName() != content::kLoadingScene) {
            if (noWayOutSince < 0) noWayOutSince = t;
            if (t - noWayOutSince > kNoWayOutBound) return "no button and no joystick to use";
        } else {
            noWayOutSince = -1;
        }
        const std::string sig = signature(buttons);
        if (sig != lastSignature) {
            lastSignature = sig;
            unchangedSince = t;
        } else if (t - unchangedSince > kUnchangedBound) {
            return "the screen did not change for all the input given";
        }
        return {};
    }

    void report(const std::string& stuck) {
        std::fprintf(stderr, "soak: STUCK after %lld steps, %.0f s of game: %s\n", steps, now(), stuck.c_str());
        std::fprintf(stderr, "soak: scene \"%s\", time scale %.2f (effective %.2f), screen: %s\n",
                     e.sceneName().c_str(), static_cast<double>(e.timeScale()),
                     static_cast<double>(e.effectiveTimeScale()), lastSignature.c_str());
        for (const std::string& s : recent) std::fprintf(stderr, "soak:   %s\n", s.c_str());
        // What the player would see: every button that is active, and what covers it.
        auto* ui = e.system<engine::UiSystem>();
        for (engine::GameObject* o : e.objects()) {
            auto* b = o->getComponent<engine::Button>();
            if (!b || !o->activeInHierarchy()) continue;
            const engine::UiRect r = engine::uiScreenRect(*o);
            const engine::GameObject* hit = ui ? ui->raycast(r.center()) : nullptr;
            std::fprintf(stderr, "soak:   button %s at %.0f,%.0f size %.0fx%.0f%s, under the finger: %s\n",
                         o->name().c_str(), static_cast<double>(r.center().x), static_cast<double>(r.center().y),
                         static_cast<double>(r.width), static_cast<double>(r.height),
                         b->interactable ? "" : " (not interactable)", hit ? hit->name().c_str() : "nothing");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 20.0;
    unsigned seed = static_cast<unsigned>(std::random_device{}());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: dinostomp_soak [--seconds S] [--seed N]\n");
            return 2;
        }
    }
    engine::setLogLevel(engine::LogLevel::Error);
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "dinostomp-soak-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("soak: mkdtemp");
        return 2;
    }
    engine::Prefs::install(engine::PrefsStore::open((fs::path(tmpl) / "prefs.sqlite").string()));

    std::printf("soak: seed %u, %.0f s of wall time\n", seed, seconds);
    std::fflush(stdout);
    int status = 0;
    {
        engine::Engine e;
        e.setScreenSize(1280, 800);
        content::setUpGame(e, {.audio = false, .seed = seed, .navCache = false});
        e.loadSceneNow(content::kStartScene);
        Soak soak(e, seed);
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        while (elapsed() < seconds) {
            soak.step();
            if (const std::string stuck = soak.check(); !stuck.empty()) {
                soak.report(stuck);
                status = 1;
                break;
            }
        }
        std::printf("soak: %lld steps, %.0f s of game in %.0f s; scenes entered:", soak.steps, e.unscaledTime(),
                    elapsed());
        for (const auto& [name, n] : soak.scenesEntered) std::printf(" %s %d", name.c_str(), n);
        std::printf("\nsoak: walks to a level %d, started %d", soak.walks, soak.walksArrived);
        std::printf("\nsoak: buttons pressed:");
        for (const auto& [name, n] : soak.pressed) std::printf(" %s %d", name.c_str(), n);
        std::printf("\n");
    }
    engine::Prefs::installInMemory();
    std::error_code ec;
    fs::remove_all(tmpl, ec);
    return status;
}
