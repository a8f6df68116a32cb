// Start-up, scene load and memory of the real program, as a player meets them.
//
//   start ms A (window) B (offscreen)
//       launch of `dinostomp --timings` until the first frame with a button a finger can press is
//       on the screen ("timings: interactive"), for a returning player: the menu (median of 20,
//       the spread printed before). In a window (an X display: $DISPLAY, or a private Xvfb when
//       one is installed; "n/a" otherwise) and with SDL's offscreen video driver. The OpenGL
//       driver's shader cache (Mesa keeps compiled shaders under ~/.cache) is warm, as at every
//       launch but the first; so also
//   start ms first run A (window) B (offscreen)
//       the same on a new installation, whose first page is the welcome gift (median of 20);
//   start ms cold shader cache A (window) B (offscreen)
//       the first run with an empty shader cache of its own (median of 3): the first launch on a
//       machine.
//   scene load ms A (first) B (cached)
//       the play scene of level 3 loaded in this process: the first time in a run (meshes and
//       pictures made, the navigation mesh read from its cache, warmed beforehand in a child
//       process), then again (median of 5 later loads).
//   heap MB A (window) B (offscreen) C (headless)
//       the allocator's bytes in use 3 s into level 3, in each mode. With the software OpenGL
//       driver (llvmpipe) this counts the driver's textures and buffers too, which a GPU keeps
//       in its own memory, so also:
//   game heap MB A (window) B (offscreen) C (headless)
//       of those, the bytes the program holds through operator new (the game's own heap: the
//       driver, written in C, takes its memory with malloc);
//   peak resident MB A (headless)
//       the headless run's peak resident size.
// Each run gets a fresh XDG_DATA_HOME under the build tree (the level previews and caches are
// made by a first, untimed run in it).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ads/bannerAd.h"
#include "content/GameSetup.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "state/MyGameprefs.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    std::vector<std::string> lines;
    double firstMatchMs = -1.0;  // from the spawn to the line that ended the wait
};

// Starts the program with `args` and extra environment, reads its output until a line starting
// with `until` (then stops it) or until it exits or `timeoutS` passes.
std::optional<Run> runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                              const std::string& until, double timeoutS) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& kv : env)
            if (std::strncmp(*e, kv.c_str(), kv.find('=') + 1) == 0) replaced = true;
        if (!replaced) envs.emplace_back(*e);
    }
    envs.insert(envs.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return std::nullopt;
    }
    Run r;
    std::string pending;
    char buf[4096];
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    bool stop = false;
    while (!stop) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (elapsed > timeoutS) break;
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            usleep(500);
            continue;
        }
        const double at = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            r.lines.push_back(pending.substr(0, nl));
            pending.erase(0, nl + 1);
            if (!until.empty() && r.lines.back().rfind(until, 0) == 0 && r.firstMatchMs < 0.0) {
                r.firstMatchMs = at;
                stop = true;
            }
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::optional<double> numberAfter(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) return std::atof(l.c_str() + prefix.size());
    return std::nullopt;
}

std::string fmt(double v) {
    if (v < 0.0) return "n/a";
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", v);
    return b;
}

// A private X server for the window measurements, when the machine has none and Xvfb exists.
struct Display {
    std::string name;
    pid_t xvfb = 0;
    Display() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name = d;
            return;
        }
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        const std::string n = ":" + std::to_string(90 + getpid() % 9);
        const char* argv[] = {"/usr/bin/Xvfb", n.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr};
        if (posix_spawn(&xvfb, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return;
        const std::string sock = "/tmp/.X11-unix/X" + n.substr(1);
        for (int i = 0; i < 100 && access(sock.c_str(), F_OK) != 0; ++i) usleep(50000);
        if (access(sock.c_str(), F_OK) == 0) name = n;
    }
    ~Display() {
        if (xvfb) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }
};

double timeLoad() {
    bannerAd::instance = nullptr;
    engine::Prefs::installInMemory();
    engine::Prefs::setInt(MyGameprefs::Current1Level, 3);
    engine::Prefs::setInt(MyGameprefs::GameTheme, 1);
    engine::Engine e;
    content::setUpGame(e, {.navCache = true});
    e.loadSceneNow(content::kPlayScene);
    return e.lastSceneLoadMs();
}

}  // namespace

int main() {
    engine::setLogLevel(engine::LogLevel::Error);
    const std::string program = DS_PROGRAM;
    const std::string data = std::filesystem::absolute("startup-bench-data").string();
    // A returning player's installation: the welcome gift claimed, the menu's caches made.
    const std::string returning = std::filesystem::absolute("startup-bench-returning").string();
    for (const std::string& d : {data, returning}) {
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
    }
    const std::string xdg = "XDG_DATA_HOME=" + data;
    const std::string xdgReturning = "XDG_DATA_HOME=" + returning;
    Display display;
    const std::vector<std::string> offscreen = {xdg, "SDL_VIDEODRIVER=offscreen"};
    const std::vector<std::string> windowed = {xdg, "DISPLAY=" + display.name, "SDL_VIDEODRIVER=x11"};
    const std::vector<std::string> offscreenReturning = {xdgReturning, "SDL_VIDEODRIVER=offscreen"};
    const std::vector<std::string> windowedReturning = {xdgReturning, "DISPLAY=" + display.name, "SDL_VIDEODRIVER=x11"};

    // First runs: previews, caches; untimed. The returning player claims the gift and sees the menu.
    runProgram({program, "--timings"}, offscreen, "timings: interactive", 60.0);
    runProgram({program, "--headless", "--tap", "ClaimBtn", "--seconds", "12"}, {xdgReturning}, "", 60.0);
    runProgram({program, "--screenshot", returning + "/menu.png", "--after", "3"}, offscreenReturning, "", 60.0);

    auto startMs = [&](const char* what, std::vector<std::string> env, int times, bool coldCache) {
        std::vector<double> v;
        for (int i = 0; i < times; ++i) {
            std::vector<std::string> e = env;
            if (coldCache) {
                const std::string dir = data + "/shader-cache-" + std::to_string(i);
                std::filesystem::remove_all(dir);
                e.push_back("MESA_SHADER_CACHE_DIR=" + dir);
            }
            if (auto r = runProgram({program, "--timings"}, e, "timings: interactive", 20.0); r && r->firstMatchMs >= 0)
                v.push_back(r->firstMatchMs);
        }
        if (!v.empty())
            std::printf("start %s: median %.0f ms, %.0f to %.0f over %zu launches\n", what, median(v),
                        *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()), v.size());
        return median(v);
    };
    const bool x = !display.name.empty();
    const double startWindow = x ? startMs("window, returning player", windowedReturning, 20, false) : -1.0;
    const double startOffscreen = startMs("offscreen, returning player", offscreenReturning, 20, false);
    const double firstWindow = x ? startMs("window, first run", windowed, 20, false) : -1.0;
    const double firstOffscreen = startMs("offscreen, first run", offscreen, 20, false);
    const double coldWindow = x ? startMs("window, first run, cold shader cache", windowed, 3, true) : -1.0;
    const double coldOffscreen = startMs("offscreen, first run, cold shader cache", offscreen, 3, true);

    struct Heap {
        double all = -1.0, game = -1.0;
    };
    auto heapMb = [&](std::vector<std::string> args, const std::vector<std::string>& env, double* peak) {
        args.insert(args.begin(), program);
        args.insert(args.end(), {"--timings", "--level", "3", "--keep-progress"});
        auto r = runProgram(args, env, peak ? "" : "timings: game heap", 90.0);
        if (!r) return Heap{};
        if (peak) *peak = numberAfter(r->lines, "timings: peak resident ").value_or(-1.0);
        return Heap{numberAfter(r->lines, "timings: heap ").value_or(-1.0),
                    numberAfter(r->lines, "timings: game heap ").value_or(-1.0)};
    };
    const Heap heapWindow = display.name.empty() ? Heap{} : heapMb({"--windowed"}, windowed, nullptr);
    const Heap heapOffscreen = heapMb({}, offscreen, nullptr);
    double peakHeadless = -1.0;
    const Heap heapHeadless = heapMb({"--headless", "--seconds", "25"}, {xdg}, &peakHeadless);

    // Scene loads in this process; the navigation cache warmed by a child first.
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    if (pid_t child = fork(); child == 0) {
        timeLoad();
        _exit(0);
    } else if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    const double first = timeLoad();
    std::vector<double> later;
    for (int i = 0; i < 5; ++i) later.push_back(timeLoad());

    std::printf("start ms cold shader cache %s (window) %s (offscreen)\n", fmt(coldWindow).c_str(),
                fmt(coldOffscreen).c_str());
    std::printf("start ms first run %s (window) %s (offscreen)\n", fmt(firstWindow).c_str(), fmt(firstOffscreen).c_str());
    std::printf("start ms %s (window) %s (offscreen)\n", fmt(startWindow).c_str(), fmt(startOffscreen).c_str());
    std::printf("scene load ms %s (first) %s (cached)\n", fmt(first).c_str(), fmt(median(later)).c_str());
    std::printf("heap MB %s (window) %s (offscreen) %s (headless)\n", fmt(heapWindow.all).c_str(),
                fmt(heapOffscreen.all).c_str(), fmt(heapHeadless.all).c_str());
    std::printf("game heap MB %s (window) %s (offscreen) %s (headless)\n", fmt(heapWindow.game).c_str(),
                fmt(heapOffscreen.game).c_str(), fmt(heapHeadless.game).c_str());
    std::printf("peak resident MB %s (headless)\n", fmt(peakHeadless).c_str());
    return 0;
}
