// dinostomp: the desktop program.
//
//   dinostomp                               opens the window on the menu
//   dinostomp --level N                     walks the menu to level N and plays it (a level still
//                                           locked in your store is played on a throw-away copy)
//   dinostomp --autoplay [--level N]        the autoplay driver plays level N (default: the
//                                           highest open level) in the window
//   dinostomp --headless --autoplay [--level N]
//                                           plays it with no display and prints, as its last line,
//                                           "level N complete in T s, damage D, coins +C" or
//                                           "level N failed: REASON"; exit status 0 on completion
//   dinostomp --headless [--seconds S]      runs the game S seconds (default 3) with no display
//   dinostomp --screenshot FILE.png [--after S] [--size WxH] [--autoplay] [--level N]
//                                           draws offscreen (no X server needed), writes a PNG
//   dinostomp --check-png FILE.png          exit 0 when the picture is not blank
//   dinostomp --highest-level               prints the highest open level (1 to 20)
//   dinostomp --events                      prints the last twenty analytics events with their times
//
//   --seed N       seeds the game's random source (the same seed plays the same game)
//   --fixed-dt S   every frame lasts S seconds of game time instead of the measured time
//                  (headless autoplay uses 1/30 s unless told otherwise)
//   --frame-times LO-HI | FILE
//                  headless autoplay: uneven frames, each drawn between LO and HI ms (from the seed), or
//                  the frame times in FILE (ms, one a line, repeated), as --frame-log writes them
//   --frame-log FILE  in a window: writes every frame's measured time (ms, one a line) to FILE
//   --tap NAME[@S] the scripted player presses the on-screen button NAME (repeatable, in order)
//   --answer A     who answers the stand-ins' prompts and videos: accept, cancel, watch, skip
//   --print-prefs  prints the preference store as key=value lines when the run ends
//   --open WHAT[@S] opens a stand-in for an outside service (developers; see --help)
//   --help         every flag
//
//   --keep-progress  an autoplay run keeps what it earns (coins, opened levels) in your store
//   --manual-start   with --autoplay: the briefing's start is left to the player's touch
//
// Progress lives in the preference store under $XDG_DATA_HOME/dinostomp/. An autoplay run plays
// on a copy of it held in memory unless --keep-progress is given, and a level still locked in the
// store is always played on such a copy, so the player's progress is left alone.
#include <SDL.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "HeapCount.h"
#include "content/Autoplay.h"
#include "content/GameSettingKeys.h"
#include "content/GameSetup.h"
#include "content/MenuWalk.h"
#include "content/ProgramSupport.h"
#include "content/Scenes.h"
#include "platform/app/AppRunner.h"
#include "platform/app/ScriptedPlayer.h"
#include "platform/app/StartTrace.h"
#include "platform/app/Window.h"
#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Downloads.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Screenshot.h"
#include "platform/services/Answer.h"
#include "platform/services/Desktop.h"
#include "platform/services/EventLog.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/SocialClient.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/services/Toast.h"
#include "platform/services/WebView.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"

namespace {

struct Args {
    std::optional<std::string> screenshot, checkPng;
    bool headless = false;
    bool autoplay = false;
    bool highestLevel = false;
    bool events = false;
    bool keepProgress = false;
    bool manualStart = false;
    bool timings = false;
    std::optional<int> level;
    std::optional<float> fixedDt;
    // --frame-times: either a range in ms or the frames read from a file.
    std::optional<std::pair<float, float>> frameRange;
    std::vector<float> frameList;
    std::optional<std::string> frameLog;
    std::uint32_t seed = 5489u;
    float after = 2.0f;
    float seconds = 3.0f;
    bool secondsGiven = false;
    int width = engine::kDesignScreenWidth, height = engine::kDesignScreenHeight;
    std::vector<engine::ScriptedPlayer::Tap> taps;
    std::optional<std::string> answer;
    bool printPrefs = false;
    bool help = false;
    // --open WHAT[@S]: stand-ins opened by hand (developers, screenshots).
    std::vector<std::pair<std::string, float>> opens;
    // --set KEY=VALUE, applied after the settings file.
    std::vector<std::pair<std::string, std::string>> settings;
};

constexpr const char* kOpenChoices =
    "interstitial|video|banner|medium-banner|toast|webview|exit-page|share|share-failure|store|store-search|"
    "social-login";
// --timings: lines for the start-up and memory benchmarks, on standard output as they happen:
//   timings: start T ms WHAT                 milestones of the launch (platform/app/StartTrace.h)
//   timings: interactive after T ms          from the program's start until the first frame with
//                                            a button a finger can press (interactable, on screen,
//                                            not covered) is on the screen: in a window once the
//                                            swap has shown it and the driver has finished it
//                                            (headless: once the frame has run)
//   timings: scene NAME loaded in T ms       every scene load
//   timings: heap H MB in play               the allocator's bytes in use 3 s into a play scene
//   timings: game heap G MB in play          of them, those taken through operator new (the
//                                            game's own; the software OpenGL driver's textures
//                                            and buffers, taken with malloc, are not in it)
//   timings: peak resident R MB              at exit
class Timings : public engine::System {
  public:
    // `presented`: the frames go to a screen, and the window's loop calls framePresented() after
    // each swap; otherwise a frame counts once it has run.
    explicit Timings(bool presented) : presented_(presented) {
        engine::Engine::current().onSceneLoaded([this](const std::string& name, int) {
            std::printf("timings: scene %s loaded in %.1f ms\n", name.c_str(), engine::Engine::current().lastSceneLoadMs());
            std::fflush(stdout);
            playSince_ = name == content::kPlayScene ? engine::Engine::current().unscaledTime() : -1.0;
        });
    }
    ~Timings() override {
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::printf("timings: peak resident %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
    }
    void endFrame(float) override {
        engine::Engine& e = engine::Engine::current();
        if (interactive_ == Interactive::Not) {
            for (engine::Button* b : engine::GameObject::findObjectsOfType<engine::Button>()) {
                if (!engine::ScriptedPlayer::tappable(e, b->gameObject())) continue;
                interactive_ = Interactive::Drawn;
                if (!presented_) sayInteractive();
                break;
            }
        }
        if (playSince_ >= 0.0 && e.unscaledTime() - playSince_ >= 3.0) {
            playSince_ = -1.0;
#ifdef __EMSCRIPTEN__
            const struct mallinfo mi = mallinfo();  // the browser build's C library has the older call
#else
            const struct mallinfo2 mi = mallinfo2();
#endif
            std::printf("timings: heap %.1f MB in play\n", static_cast<double>(mi.uordblks + mi.hblkhd) / (1024.0 * 1024.0));
#ifndef __EMSCRIPTEN__
            std::printf("timings: game heap %.1f MB in play\n", cxxHeapMegabytes());
#endif
            std::fflush(stdout);
        }
    }
    // After a swap. A swap to a surface that is not shown (SDL's offscreen driver) does not wait
    // for the driver to draw the frame; the first interactive one is waited for, so that it
    // counts when its picture exists.
    void framePresented() {
        if (interactive_ != Interactive::Drawn) return;
        using Finish = void (*)();
        if (auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"))) finish();
        sayInteractive();
    }

  private:
    void sayInteractive() {
        interactive_ = Interactive::Said;
        std::printf("timings: interactive after %.1f ms\n", engine::start_trace::sinceStart());
        std::fflush(stdout);
    }
    enum class Interactive { Not, Drawn, Said };
    bool presented_;
    Interactive interactive_ = Interactive::Not;
    double playSince_ = -1.0;
};

void usage() {
    std::fprintf(
        stderr,
        "usage: dinostomp [--headless [--seconds S]] [--autoplay] [--level N] [--seed N] [--fixed-dt S]\n"
        "                 [--frame-times LO-HI|FILE] [--frame-log FILE]\n"
        "                 [--screenshot FILE.png [--after S]] [--size WxH] [--check-png FILE.png]\n"
        "                 [--highest-level] [--events] [--keep-progress] [--manual-start] [--windowed]\n"
        "                 [--timings] [--set KEY=VALUE]...\n"
        "                 [--tap NAME[@S]]...\n"
        "                 [--answer accept|cancel|watch|skip] [--print-prefs] [--open WHAT[@S]] [--help]\n");
}

void help() {
    std::printf(
        "dinostomp: stomp a city as a dinosaur.\n\n"
        "Runs:\n"
        "  (no flag)              open the window on the menu\n"
        "  --headless             run with no display (--seconds S, default 3, or until the taps are done)\n"
        "  --seconds S            length of a headless run, 0 to 3600 s\n"
        "  --screenshot FILE.png  draw offscreen (no X server needed) and write the last frame\n"
        "  --after S              screenshot after S seconds of play, 0 to 3600 (default 2)\n"
        "  --size WxH             screen size in pixels, each 64 to 8192 (default 1280x800)\n"
        "  --autoplay             the autoplay driver plays a level (with --headless: prints the result)\n"
        "  --keep-progress        an autoplay run keeps what it earns in your store (default: a copy)\n"
        "  --manual-start         with --autoplay: the briefing's start is left to the player's touch\n"
        "  --level N              tap through the menu to level N, 1 to 20, and play it (a level locked\n"
        "                         in your store is played on a throw-away copy)\n"
        "  --seed N               seed of the game's random source, 0 to 4294967295\n"
        "  --fixed-dt S           every frame lasts S seconds of game time, 0.001 to 0.1\n"
        "  --frame-times LO-HI|FILE  with --headless --autoplay: uneven frames, each between LO and HI ms\n"
        "                         (drawn from the seed), or the times in FILE (ms, one a line, repeated)\n"
        "  --frame-log FILE       in a window: write every frame's measured time (ms, one a line) to FILE\n"
        "  --windowed             stay in a window (the first run otherwise goes full screen; the same as\n"
        "                         --set window.fullscreen=off)\n\n"
        "Scripted player:\n"
        "  --tap NAME[@S]         press the visible on-screen button NAME (repeatable, in order) as a\n"
        "                         finger would; @S: not before S seconds of real time after the start.\n"
        "                         Each tap waits at most 30 s for its button and prints \"tap NAME at T "
        "s\",\n"
        "                         or \"tap NAME: not found\" (the run then exits with status 1)\n"
        "  --answer A             answer the stand-ins' prompts and videos for the player: accept,\n"
        "                         cancel, watch or skip (default: the player in a window; cancel and\n"
        "                         skip when nobody is there)\n"
        "  --print-prefs          print the preference store as key=value lines when the run ends\n"
        "  --open WHAT[@S]        open a stand-in for an outside service at S s (default 1); it waits\n"
        "                         for taps or --answer. WHAT is one of\n"
        "                         %s\n\n"
        "Information:\n"
        "  --check-png FILE.png   exit 0 when the picture is not blank\n"
        "  --highest-level        print the highest open level\n"
        "  --events               print the last twenty analytics events\n"
        "  --timings              print start-up, scene-load and memory figures as they happen\n"
        "  --set KEY=VALUE        override a setting (after the settings file %s)\n"
        "  --help                 this text\n\n"
        "Settings (--set KEY=VALUE):\n",
        kOpenChoices, engine::Settings::defaultPath().c_str());
    for (const engine::SettingKey* k : engine::Settings::get().keys()) {
        std::string range;
        if (k->choices) range = engine::strCat(", one of ", k->choices);
        if (k->type == engine::SettingType::Flag) range = ", true or false";
        if ((k->type == engine::SettingType::Number || k->type == engine::SettingType::Integer) &&
            (k->min != 0.0 || k->max != 0.0))
            range = engine::strCat(", ", k->min, " to ", k->max);
        std::printf("  %-30s %s (default %s%s)\n", k->name, k->help, k->defaultValue, range.c_str());
    }
}

bool parseFloat(const char* s, float& out, float lo, float hi) {
    char* end = nullptr;
    const float v = std::strtof(s, &end);
    if (!end || *end != '\0' || !(v >= lo) || v > hi) return false;
    out = v;
    return true;
}

bool parseInt(const char* s, long long& out, long long lo, long long hi) {
    char* end = nullptr;
    const long long v = std::strtoll(s, &end, 10);
    if (!end || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A flag's value that does not fit: names the flag and what it takes.
std::nullopt_t badValue(const char* flag, const char* range, const char* got) {
    if (got)
        std::fprintf(stderr, "dinostomp: %s wants %s, got '%s'\n", flag, range, got);
    else
        std::fprintf(stderr, "dinostomp: %s wants %s\n", flag, range);
    return std::nullopt;
}

// "LO-HI" in milliseconds (each 1 to 1000), else a file of frame times in ms, one a line.
bool parseFrameTimes(const char* v, Args& a) {
    const std::string s = v;
    if (const auto dash = s.find('-'); dash != std::string::npos && dash > 0 && !std::filesystem::exists(s)) {
        float lo = 0.0f, hi = 0.0f;
        if (!parseFloat(s.substr(0, dash).c_str(), lo, 1.0f, 1000.0f) ||
            !parseFloat(s.substr(dash + 1).c_str(), hi, lo, 1000.0f)) {
            badValue("--frame-times", "LO-HI, milliseconds from 1 to 1000 with LO <= HI", v);
            return false;
        }
        a.frameRange = std::make_pair(lo, hi);
        return true;
    }
    std::FILE* f = std::fopen(v, "r");
    if (!f) {
        badValue("--frame-times", "LO-HI (ms) or a readable file of frame times", v);
        return false;
    }
    float ms = 0.0f;
    while (std::fscanf(f, "%f", &ms) == 1)
        if (ms > 0.0f && ms <= 1000.0f) a.frameList.push_back(ms);
    std::fclose(f);
    if (a.frameList.empty()) {
        badValue("--frame-times", "a file with frame times in ms (1 to 1000), one a line", v);
        return false;
    }
    return true;
}

std::optional<Args> parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        long long n = 0;
        float f = 0.0f;
        if (arg == "--headless") {
            a.headless = true;
        } else if (arg == "--autoplay") {
            a.autoplay = true;
        } else if (arg == "--keep-progress") {
            a.keepProgress = true;
        } else if (arg == "--windowed") {
            a.settings.emplace_back("window.fullscreen", "off");
        } else if (arg == "--manual-start") {
            a.manualStart = true;
        } else if (arg == "--timings") {
            a.timings = true;
        } else if (arg == "--highest-level") {
            a.highestLevel = true;
        } else if (arg == "--events") {
            a.events = true;
        } else if (arg == "--print-prefs") {
            a.printPrefs = true;
        } else if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "--screenshot") {
            if (!(v = value())) return badValue("--screenshot", "a file name", nullptr);
            a.screenshot = v;
        } else if (arg == "--check-png") {
            if (!(v = value())) return badValue("--check-png", "a file name", nullptr);
            a.checkPng = v;
        } else if (arg == "--level") {
            if (!(v = value()) || !parseInt(v, n, 1, content::levelCount()))
                return badValue("--level", "a level from 1 to 20", v);
            a.level = static_cast<int>(n);
        } else if (arg == "--seed") {
            if (!(v = value()) || !parseInt(v, n, 0, 4294967295LL))
                return badValue("--seed", "a whole number from 0 to 4294967295", v);
            a.seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--fixed-dt") {
            if (!(v = value()) || !parseFloat(v, f, 0.001f, 0.1f))
                return badValue("--fixed-dt", "seconds from 0.001 to 0.1", v);
            a.fixedDt = f;
        } else if (arg == "--frame-times") {
            if (!(v = value())) return badValue("--frame-times", "LO-HI (ms) or a file of frame times", nullptr);
            if (!parseFrameTimes(v, a)) return std::nullopt;
        } else if (arg == "--frame-log") {
            if (!(v = value())) return badValue("--frame-log", "a file name", nullptr);
            a.frameLog = v;
        } else if (arg == "--after") {
            if (!(v = value()) || !parseFloat(v, a.after, 0.0f, 3600.0f))
                return badValue("--after", "seconds from 0 to 3600", v);
        } else if (arg == "--seconds") {
            if (!(v = value()) || !parseFloat(v, a.seconds, 0.0f, 3600.0f))
                return badValue("--seconds", "seconds from 0 to 3600", v);
            a.secondsGiven = true;
        } else if (arg == "--tap") {
            if (!(v = value())) return badValue("--tap", "NAME or NAME@SECONDS", nullptr);
            engine::ScriptedPlayer::Tap tap;
            std::string error;
            if (!engine::ScriptedPlayer::parseTap(v, tap, &error)) {
                std::fprintf(stderr, "dinostomp: %s\n", error.c_str());
                return std::nullopt;
            }
            a.taps.push_back(tap);
        } else if (arg == "--answer") {
            v = value();
            const std::string_view ans = v ? v : "";
            if (ans != "accept" && ans != "cancel" && ans != "watch" && ans != "skip")
                return badValue("--answer", "one of accept|cancel|watch|skip", v);
            a.answer = std::string(ans);
        } else if (arg == "--open") {
            if (!(v = value())) return badValue("--open", kOpenChoices, nullptr);
            std::string what = v;
            float at = 1.0f;
            if (const auto p = what.rfind('@'); p != std::string::npos) {
                if (!parseFloat(what.substr(p + 1).c_str(), at, 0.0f, 3600.0f))
                    return badValue("--open WHAT@S", "seconds from 0 to 3600", v);
                what = what.substr(0, p);
            }
            const std::string choices = std::string("|") + kOpenChoices + "|";
            if (what.empty() || choices.find("|" + what + "|") == std::string::npos)
                return badValue("--open", kOpenChoices, v);
            a.opens.emplace_back(what, at);
        } else if (arg == "--set") {
            if (!(v = value())) return badValue("--set", "KEY=VALUE", nullptr);
            const std::string_view kv = v;
            const auto eq = kv.find('=');
            if (eq == std::string_view::npos || eq == 0) return badValue("--set", "KEY=VALUE", v);
            a.settings.emplace_back(std::string(kv.substr(0, eq)), std::string(kv.substr(eq + 1)));
        } else if (arg == "--size") {
            v = value();
            const std::string s = v ? v : "";
            const auto x = s.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseInt(s.substr(0, x).c_str(), w, 64, 8192) ||
                !parseInt(s.substr(x + 1).c_str(), h, 64, 8192))
                return badValue("--size", "WIDTHxHEIGHT, each 64 to 8192 pixels", v);
            a.width = static_cast<int>(w);
            a.height = static_cast<int>(h);
        } else {
            std::fprintf(stderr, "dinostomp: unknown argument '%s' (--help lists every flag)\n", argv[i]);
            return std::nullopt;
        }
    }
    return a;
}

int checkPng(const std::string& path) {
    engine::PixelImage img;
    std::string why;
    if (!engine::readPng(path, img, &why)) {
        std::fprintf(stderr, "dinostomp: %s\n", why.c_str());
        return 2;
    }
    const engine::ImageStats s = engine::imageStats(img);
    const bool ok = engine::looksNonBlank(s);
    std::printf("%s: %dx%d, %d colours, mean brightness %.1f, spread %.1f: %s\n", path.c_str(), img.width,
                img.height, s.distinctColors, s.meanLuma, s.lumaStdDev, ok ? "not blank" : "BLANK");
    return ok ? 0 : 1;
}

// The last twenty analytics events, oldest first, one "time  name" line each.
int printEvents() {
    using engine::services::EventLog;
    const std::string path = EventLog::path();
    std::size_t skipped = 0;
    bool exists = false;
    const auto events = EventLog::readLast(path, 20, &skipped, &exists);
    if (!exists) {
        std::printf("no events yet (%s does not exist)\n", path.c_str());
        return 0;
    }
    std::printf("last %zu events in %s (times in UTC):\n", events.size(), path.c_str());
    for (const auto& ev : events) {
        std::string line = ev.time + "  " + ev.name;
        for (const auto& [k, v] : ev.parameters) line += "  " + k + "=" + v;
        std::printf("%s\n", line.c_str());
    }
    if (skipped > 0) std::printf("(%zu lines of the file are not events and were skipped)\n", skipped);
    return 0;
}

// Opens a stand-in for an outside service by hand (--open), through its real interface.
struct StandInOpener {
    std::string what;
    float at = 1.0f;
    bool asked = false, done = false;

    void beforeFrame(engine::Engine& e) {
        using namespace engine::services;
        if (done || e.unscaledTime() < at) return;
        const std::string appId = content::applicationIdentifier();
        const bool video = what == "video";
        if (what == "interstitial" || video) {
            // Network 1 as the mediation would use it: load, and show once ready.
            StandInAdNetwork& net = StandInAdNetwork::get(1);
            const AdFormat f = video ? AdFormat::Rewarded : AdFormat::Interstitial;
            if (!asked) {
                net.load(f);
                asked = true;
            }
            if (!net.isLoading(f)) {
                if (!net.isReady(f) || !net.show(f)) showToast("Video not ready to display");
                done = true;
            }
            return;
        }
        done = true;
        if (what == "banner") StandInAdNetwork::get(2).showBanner(BannerFormat::Standard);
        if (what == "medium-banner") StandInAdNetwork::get(2).showBanner(BannerFormat::Medium);
        if (what == "toast") showToast("Video not ready to display");
        if (what == "webview")
            WebViewPlugin::call("showMoreGamesView",
                                {std::string("https://quillmoor.example/more-games"), appId});
        if (what == "exit-page")
            WebViewPlugin::call("showExitView", {std::string("https://quillmoor.example/goodbye"), appId});
        if (what == "share") WebViewPlugin::call("shareIt", {2});
        if (what == "share-failure") {
            engine::Settings::get().set("share.failure", "true");
            WebViewPlugin::call("shareIt", {2});
        }
        if (what == "store") content::openAddress(content::storePageAddress(appId));
        if (what == "store-search") content::openAddress("market://search?q=pub:Quillmoor Games");
        if (what == "social-login") SocialClient::logIn();
    }
};

// What runs before every frame: the scripted player, stand-ins opened by hand, the autoplay
// driver, or the walk through the menu to a chosen level.
struct Driver {
    std::unique_ptr<content::Autoplay> autoplay;
    std::unique_ptr<content::MenuWalk> walk;  // without autoplay: taps through the menu to a level
    bool reported = false;
    std::unique_ptr<engine::ScriptedPlayer> script;
    std::vector<StandInOpener> opens;

    // The run should end: the window closes, the game quit, or (headless) the script is over.
    bool quit() const { return engine::services::quitRequested(); }

    void beforeFrame(engine::Engine& e) {
        if (script) script->beforeFrame(e);
        for (StandInOpener& o : opens) o.beforeFrame(e);
        if (autoplay) {
            autoplay->beforeFrame(e);
            if (autoplay->finished() && !reported) {
                reported = true;
                std::printf("%s\n", autoplay->result().line().c_str());
                std::fflush(stdout);
            }
        } else if (walk && !walk->done() && !walk->failed()) {
            walk->beforeFrame(e);
            if (walk->failed()) engine::logError(engine::strCat("dinostomp: --level: ", walk->reason()));
        }
    }
};

engine::WindowOptions windowOptions(const Args& args) {
    engine::WindowOptions options;
    options.width = args.width;
    options.height = args.height;
    return options;
}

// What every run does once the display is ready: the start scene (the menu paints the level
// pictures later, as its pages ask for them).
void startGame(engine::Engine& e) {
    e.loadSceneNow(content::kStartScene);
    engine::start_trace::mark("start scene built");
}

int runWindow(engine::Engine& e, const Args& args, Driver& driver) {
    // The hooks' own state is shared with them: in the browser the run never returns and this
    // function's locals do not outlive it (e, args and driver live in main).
    struct State {
        double finishedAt = -1.0;
        std::FILE* frameLog = nullptr;  // --frame-log
        ~State() {
            if (frameLog) std::fclose(frameLog);
        }
    };
    auto state = std::make_shared<State>();
    engine::RunHooks hooks;
    hooks.fixedDt = args.fixedDt.value_or(0.0f);
    // While the GL driver loads. The start scene's first frames run before the window opens: a
    // person is at the window for what they show.
    hooks.prepare = [](engine::Engine& e) {
        engine::services::setDesktopPresent(true);
        engine::services::setPlayerPresent(true);
        startGame(e);
    };
    hooks.start = [](engine::Engine&) {
        // A player who asked for full screen (window.fullscreen = on) gets it from the start.
        if (engine::Settings::get().text("window.fullscreen") == "on") content::setFullScreen(true);
    };
    hooks.beforeFrame = [state, &driver](engine::Engine& e) {
        if (driver.quit()) return false;
        // An autoplay game keeps its last screen up for a few seconds, then the window closes
        // (a page keeps showing it).
        if (driver.autoplay && driver.autoplay->finished()) {
            if (state->finishedAt < 0.0) state->finishedAt = e.unscaledTime();
            if (e.unscaledTime() - state->finishedAt > 4.0) return false;
        }
        // A window put aside may never come back: what is stored must outlive a power loss.
        if (e.input().focusLost()) engine::Prefs::sync();
        driver.beforeFrame(e);
        return true;
    };
    if (args.frameLog) {
        state->frameLog = std::fopen(args.frameLog->c_str(), "w");
        if (!state->frameLog) std::fprintf(stderr, "dinostomp: --frame-log: cannot write %s\n", args.frameLog->c_str());
    }
    // The window loop itself holds the frame rate with the 3D render scale.
    hooks.afterFrame = [state](engine::Engine& e, float measured) {
        if (Timings* t = e.system<Timings>()) t->framePresented();
        if (state->frameLog) std::fprintf(state->frameLog, "%.2f\n", static_cast<double>(measured) * 1000.0);
    };
    std::string why;
    if (engine::runWindowed(e, windowOptions(args), hooks, 0.0, nullptr, &why) != 0) {
        std::fprintf(stderr, "dinostomp: no window: %s\n", why.c_str());
        return 1;
    }
    engine::services::setDesktopPresent(false);
    if (driver.script) driver.script->finish();
    if (driver.script && driver.script->failed()) return 1;
    if (driver.autoplay && driver.autoplay->finished()) return driver.autoplay->result().complete ? 0 : 1;
    return 0;
}

// The folder the picture goes to exists and can be written: checked before the level is played.
bool screenshotPathUsable(const std::string& file, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::absolute(fs::path(file)).parent_path();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        why = "no folder " + dir.string();
        return false;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        why = "cannot write into " + dir.string();
        return false;
    }
    return true;
}

int runScreenshot(engine::Engine& e, const Args& args, Driver& driver) {
    engine::RunHooks hooks;
    hooks.fixedDt = args.fixedDt.value_or(1.0f / 60.0f);
    hooks.prepare = startGame;
    hooks.beforeFrame = [&driver](engine::Engine& e) {
        if (driver.quit()) return false;
        driver.beforeFrame(e);
        return true;
    };
    std::string why;
    if (!engine::captureScreenshot(e, *args.screenshot, args.after, windowOptions(args), hooks, &why)) {
        std::fprintf(stderr, "dinostomp: screenshot failed: %s\n", why.empty() ? "no picture" : why.c_str());
        return 1;
    }
    std::printf("dinostomp: wrote %s (%dx%d, %.1f s of play, scene \"%s\")\n", args.screenshot->c_str(),
                e.screenWidth(), e.screenHeight(), static_cast<double>(args.after), e.sceneName().c_str());
    if (driver.script) driver.script->finish();
    return driver.script && driver.script->failed() ? 1 : 0;
}

// --frame-times: each headless frame's length in turn; empty when the frames are even.
std::function<float()> unevenFrames(const Args& args) {
    if (!args.frameList.empty())
        return [list = args.frameList, i = size_t{0}]() mutable { return list[i++ % list.size()] / 1000.0f; };
    if (!args.frameRange) return {};
    // A generator of its own: the game's random source plays the same game for the seed.
    return [range = *args.frameRange, state = args.seed]() mutable {
        state = state * 1664525u + 1013904223u;
        const float u = static_cast<float>(state >> 8) / 16777216.0f;
        return (range.first + (range.second - range.first) * u) / 1000.0f;
    };
}

std::string frameDescription(const Args& args, float dt) {
    if (!args.frameList.empty()) return engine::strCat(args.frameList.size(), " frame times replayed");
    if (args.frameRange)
        return engine::strCat("frames of ", args.frameRange->first, " to ", args.frameRange->second, " ms");
    char b[48];
    std::snprintf(b, sizeof b, "frames of %.1f ms", static_cast<double>(dt) * 1000.0);
    return b;
}

int runHeadlessAutoplay(engine::Engine& e, const Args& args, Driver& driver) {
    const float dt = args.fixedDt.value_or(1.0f / 30.0f);
    std::printf("dinostomp: headless autoplay of level %d (%s, nothing drawn)\n", driver.autoplay->result().level,
                frameDescription(args, dt).c_str());
    std::fflush(stdout);
    constexpr double kMaxGameSeconds = 1200.0;  // longer than any level with every continue
    // Taps given with --tap are pressed too, also after the level has ended (e.g. "Nextlevel").
    const auto tapsLeft = [&driver] { return driver.script && !driver.script->done(); };
    engine::RunHooks hooks;
    hooks.fixedDt = dt;
    hooks.nextDt = unevenFrames(args);
    hooks.beforeFrame = [&driver, tapsLeft](engine::Engine& e) {
        if ((driver.autoplay->finished() && !tapsLeft()) || e.unscaledTime() >= kMaxGameSeconds || driver.quit())
            return false;
        // Downloads in flight (the configuration documents, read from files) land before the next
        // frame, so that a seed replays the same game whatever else the machine is doing.
        while (engine::net::transferringCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        driver.beforeFrame(e);
        return true;
    };
    engine::runHeadless(e, -1.0f, hooks);
    if (!driver.autoplay->finished()) {
        std::printf("level %d failed: still playing after %d s\n", driver.autoplay->result().level,
                    static_cast<int>(kMaxGameSeconds));
        return 1;
    }
    driver.beforeFrame(e);  // prints the result line if not yet printed
    return driver.autoplay->result().complete ? 0 : 1;
}

}  // namespace

// The preference store as key=value lines, in key order.
void printPrefs() {
    for (const auto& [key, value] : engine::Prefs::store().entries()) {
        if (const auto* n = std::get_if<int64_t>(&value))
            std::printf("%s=%lld\n", key.c_str(), static_cast<long long>(*n));
        else
            std::printf("%s=%s\n", key.c_str(), std::get<std::string>(value).c_str());
    }
    std::fflush(stdout);
}

int runHeadless(engine::Engine& e, const Args& args, Driver& driver) {
    const float dt = args.fixedDt.value_or(1.0f / 60.0f);
    // With taps and no --seconds the run lasts until the taps are done, and a little more so
    // the last one shows its effect.
    const bool untilTapsDone = driver.script && !args.secondsGiven;
    const double limit = untilTapsDone ? driver.script->deadline() + 2.0 : args.seconds;
    double doneAt = -1.0;
    engine::RunHooks hooks;
    hooks.fixedDt = dt;
    hooks.beforeFrame = [&](engine::Engine& e) {
        if (driver.quit()) return false;
        if (untilTapsDone) {
            if (driver.script->done() && doneAt < 0.0) doneAt = e.unscaledTime();
            if ((doneAt >= 0.0 && e.unscaledTime() - doneAt >= 1.0) || e.unscaledTime() >= limit) return false;
        }
        driver.beforeFrame(e);
        return true;
    };
    const long long frames = engine::runHeadless(e, untilTapsDone ? -1.0f : args.seconds, hooks).frames;
    if (driver.script) driver.script->finish();
    std::printf("dinostomp: ran headless for %.1f s of game time (%lld frames); scene \"%s\", %zu objects\n",
                static_cast<double>(frames) * dt, frames, e.sceneName().c_str(), e.objectCount());
    return driver.script && driver.script->failed() ? 1 : 0;
}

int main(int argc, char** argv) {
    const auto args = parse(argc, argv);
    if (args && args->timings) {
        engine::start_trace::enable();
        engine::start_trace::mark("main");
    }
    if (!args) {
        usage();
        return 2;
    }
    if (args->checkPng) return checkPng(*args->checkPng);
    if (std::string why; args->screenshot && !screenshotPathUsable(*args->screenshot, why)) {
        std::fprintf(stderr, "dinostomp: screenshot failed: %s\n", why.c_str());
        return 1;
    }
    if (args->events) return printEvents();

    // Settings: built-in defaults, then the settings file, then the flags.
    content::declareGameSettings();
    engine::Settings& settings = engine::Settings::get();
    if (args->help) {
        help();
        return 0;
    }
    settings.loadFile(engine::Settings::defaultPath());
    for (const auto& [key, value] : args->settings) {
        std::string error;
        if (!settings.set(key, value, &error)) {
            std::fprintf(stderr, "dinostomp: --set %s\n", error.c_str());
            return 2;
        }
    }
    const std::string reach = settings.text("net.reachability");
    engine::net::setReachabilityMode(reach == "online"    ? engine::net::ReachabilityMode::Online
                                     : reach == "offline" ? engine::net::ReachabilityMode::Offline
                                                          : engine::net::ReachabilityMode::Auto);
    if (args->answer) settings.set("answer", *args->answer);
    // A run that draws starts SDL video now (its start opens libraries: before the GL driver
    // loads), and the driver's loading once the game's threads run (below).
    const bool videoStarted = !args->headless && !args->highestLevel && [&] {
        engine::WindowOptions video = windowOptions(*args);
        video.offscreen = args->screenshot.has_value();
        return engine::Window::startVideo(video);
    }();
    engine::Prefs::install(engine::PrefsStore::open(engine::PrefsStore::defaultPath()));
    content::checkStoredProgress();
    engine::start_trace::mark("store open");
    if (args->highestLevel) {
        std::printf("%d\n", content::highestOpenLevel());
        return 0;
    }

    Driver driver;
    if (args->autoplay || args->level) {
        const int level = args->level.value_or(content::highestOpenLevel());
        const bool locked = level > content::highestOpenLevel();
        if (locked || (args->autoplay && !args->keepProgress)) content::playOnACopyOfTheStore();
        if (locked) {
            std::printf(
                "dinostomp: level %d is still locked in your store; it is played on a throw-away copy "
                "and your progress is left alone\n",
                level);
            std::fflush(stdout);
            content::openLevelForThisRun(level);
        }
        if (args->autoplay) {
            driver.autoplay = std::make_unique<content::Autoplay>(level);
            if (args->manualStart) driver.autoplay->leaveStartToPlayer();
        } else {
            driver.walk = std::make_unique<content::MenuWalk>(content::MenuWalk::Goal{.level = level});
        }
    }
    if (!args->taps.empty()) driver.script = std::make_unique<engine::ScriptedPlayer>(args->taps);
    for (const auto& [what, at] : args->opens) driver.opens.push_back({what, at});
    // Someone opening a stand-in by hand looks at it: it waits for taps unless --answer is given.
    if (!args->opens.empty()) engine::services::setPlayerPresent(true);

    engine::Engine e;
    e.setScreenSize(args->width, args->height);
    const bool drawing = !args->headless;
    content::setUpGame(e,
                       {.audioDevice = drawing && !args->screenshot, .drawing = drawing, .seed = args->seed});
    if (args->timings) e.addSystem<Timings>(drawing && !args->screenshot);  // after the renderer: its endFrame follows the drawing
    // A run that draws loads the GL driver while it builds the first scene (RunHooks::prepare).
    // Its threads start before (the audio device opens on one, downloads run on another): a
    // thread started while the driver loads waits for the loader.
    if (drawing) engine::net::startWorker();
    if (videoStarted) engine::Window::preloadDriver();
    engine::start_trace::mark("game set up");
    // With a screen the start scene comes first; the menu paints the level pictures its pages ask for.
    int status = 0;
    if (args->screenshot) {
        status = runScreenshot(e, *args, driver);
    } else if (args->headless) {
        e.loadSceneNow(content::kStartScene);
        status = driver.autoplay ? runHeadlessAutoplay(e, *args, driver) : runHeadless(e, *args, driver);
    } else {
        status = runWindow(e, *args, driver);
    }
    if (driver.script) driver.script->finish();
    if (driver.script && driver.script->failed() && status == 0) status = 1;
    engine::Prefs::sync();
    if (args->printPrefs) printPrefs();
    return status;
}
