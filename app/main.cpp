// dinostomp: the desktop program.
//
//   dinostomp                              opens the window
//   dinostomp --headless [--seconds S]     runs without any display (default 3 s) and reports
//   dinostomp --screenshot FILE.png [--level N] [--after SECONDS] [--size WxH]
//                                          draws offscreen (no X server needed) and writes a PNG
//   dinostomp --check-png FILE.png         exit 0 when the picture is not blank
//
// Until the play scene is assembled every mode shows the renderer's test scene (a generated city
// block with fog, sprites, a map camera and a UI panel).
#include "platform/app/AppRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/DemoCity.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Args {
    std::optional<std::string> screenshot, checkPng;
    bool headless = false;
    int level = 1;
    float after = 2.0f;
    float seconds = 3.0f;
    int width = 1280, height = 800;
};

void usage() {
    std::fprintf(stderr,
                 "usage: dinostomp [--headless [--seconds S]] [--screenshot FILE.png [--level N] [--after S]]\n"
                 "                 [--size WxH] [--check-png FILE.png]\n");
}

bool parseFloat(const char* s, float& out) {
    char* end = nullptr;
    const float v = std::strtof(s, &end);
    if (!end || *end != '\0' || !(v >= 0.0f) || v > 3600.0f) return false;
    out = v;
    return true;
}

bool parseInt(const char* s, int& out, int lo, int hi) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!end || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

std::optional<Args> parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--headless") {
            a.headless = true;
        } else if (arg == "--screenshot" && (v = value())) {
            a.screenshot = v;
        } else if (arg == "--check-png" && (v = value())) {
            a.checkPng = v;
        } else if (arg == "--level" && (v = value()) && parseInt(v, a.level, 1, 20)) {
        } else if (arg == "--after" && (v = value()) && parseFloat(v, a.after)) {
        } else if (arg == "--seconds" && (v = value()) && parseFloat(v, a.seconds)) {
        } else if (arg == "--size" && (v = value())) {
            const std::string s = v;
            const auto x = s.find('x');
            if (x == std::string::npos || !parseInt(s.substr(0, x).c_str(), a.width, 64, 8192) ||
                !parseInt(s.substr(x + 1).c_str(), a.height, 64, 8192))
                return std::nullopt;
        } else {
            std::fprintf(stderr, "dinostomp: bad or incomplete argument '%s'\n", argv[i]);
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
    std::printf("%s: %dx%d, %d colours, mean brightness %.1f, spread %.1f: %s\n", path.c_str(), img.width, img.height,
                s.distinctColors, s.meanLuma, s.lumaStdDev, ok ? "not blank" : "BLANK");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = parse(argc, argv);
    if (!args) {
        usage();
        return 2;
    }
    if (args->checkPng) return checkPng(*args->checkPng);

    engine::Engine e;
    e.setScreenSize(args->width, args->height);
    engine::WindowOptions window;
    window.width = args->width;
    window.height = args->height;

    const engine::DemoCityInfo city = engine::buildDemoCity(e, {.props = 1500});
    if (args->screenshot || args->headless)
        engine::logInfo(engine::strCat("dinostomp: the play scene is not assembled yet; showing the render test "
                                       "scene (level ", args->level, " noted)"));

    if (args->screenshot) {
        std::string why;
        if (!engine::captureScreenshot(e, *args->screenshot, args->after, window, &why)) {
            std::fprintf(stderr, "dinostomp: screenshot failed: %s\n", why.c_str());
            return 1;
        }
        std::printf("dinostomp: wrote %s (%dx%d, %.1f s of play)\n", args->screenshot->c_str(), args->width,
                    args->height, static_cast<double>(args->after));
        return 0;
    }
    if (args->headless) {
        const engine::RunStats s = engine::runHeadless(e, args->seconds);
        const auto& f = e.system<engine::RenderSystem>()->lastFrameStats();
        std::printf("dinostomp: ran headless for %.1f s (%lld frames), %d props; last frame: %d cameras, %d draw calls, "
                    "%d instances, %lld triangles\n",
                    s.seconds, s.frames, city.props, f.cameras, f.drawCalls, f.instances, f.triangles);
        return 0;
    }
    return engine::runWindowed(e, window);
}
