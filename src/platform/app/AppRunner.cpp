#include "platform/app/AppRunner.h"

#include "platform/core/Log.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"

#include <SDL.h>

#include <cmath>

namespace engine {
namespace {

RenderSystem& ensureRenderSystem(Engine& e) {
    if (auto* rs = e.system<RenderSystem>()) return *rs;
    return e.addSystem<RenderSystem>();
}

double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The GL backend must die while its context is current: hand the system a null backend first.
struct BackendGuard {
    RenderSystem& rs;
    ~BackendGuard() { rs.setBackend(nullptr); }
};

}  // namespace

int runWindowed(Engine& engine, const WindowOptions& options, double maxSeconds,
                const std::function<void(Engine&)>& beforeFrame, RunStats* stats) {
    std::string why;
    auto window = Window::open(options, &why);
    if (!window) {
        logError(strCat("dinostomp: ", why));
        return 1;
    }
    auto backend = GlRenderBackend::create(&Window::glProc, &why);
    if (!backend) {
        logError(strCat("dinostomp: ", why));
        return 1;
    }
    logInfo(strCat("render: ", backend->rendererName()));
    RenderSystem& rs = ensureRenderSystem(engine);
    rs.setBackend(std::move(backend));
    BackendGuard guard{rs};

    const glm::ivec2 size = window->drawableSize();
    engine.setScreenSize(size.x, size.y);
    const double start = nowSeconds();
    double last = start;
    long long frames = 0;
    while (window->pumpEvents(engine)) {
        const double now = nowSeconds();
        // The first frame has no measured time; later ones use the real interval (the engine
        // clamps long stalls).
        const float dt = frames == 0 ? 1.0f / 60.0f : static_cast<float>(now - last);
        last = now;
        if (beforeFrame) beforeFrame(engine);
        engine.frame(dt);
        window->swap();
        ++frames;
        if (maxSeconds > 0.0 && now - start >= maxSeconds) break;
    }
    if (stats) {
        stats->frames = frames;
        stats->seconds = nowSeconds() - start;
        stats->averageFrameMs = frames ? stats->seconds * 1000.0 / static_cast<double>(frames) : 0.0;
    }
    return 0;
}

RunStats runHeadless(Engine& engine, float seconds, float dt) {
    ensureRenderSystem(engine);
    RunStats s;
    if (!(dt > 0.0f)) dt = 1.0f / 60.0f;
    const long long frames = std::max(1LL, std::llround(static_cast<double>(seconds) / static_cast<double>(dt)));
    for (long long i = 0; i < frames; ++i) engine.frame(dt);
    s.frames = frames;
    s.seconds = static_cast<double>(frames) * dt;
    s.averageFrameMs = dt * 1000.0;
    return s;
}

bool captureScreenshot(Engine& engine, const std::string& path, float afterSeconds, WindowOptions options,
                       std::string* error) {
    options.offscreen = true;
    options.vsync = false;
    options.resizable = false;
    auto window = Window::open(options, error);
    if (!window) return false;
    auto backend = GlRenderBackend::create(&Window::glProc, error);
    if (!backend) return false;
    logInfo(strCat("render: ", backend->rendererName()));
    RenderSystem& rs = ensureRenderSystem(engine);
    rs.setBackend(std::move(backend));
    BackendGuard guard{rs};
    const bool wasDrawing = rs.drawingEnabled();

    const glm::ivec2 size = window->drawableSize();
    engine.setScreenSize(size.x, size.y);
    constexpr float kDt = 1.0f / 60.0f;
    const long long frames = std::max(1LL, std::llround(std::max(0.0f, afterSeconds) / kDt));
    // Only the last frame is looked at; most before it need not be drawn. The last few are, so
    // that what settles over drawn frames (static batching) is as it would be in play.
    const long long drawnFrames = RenderSystem::kStillFrames + 2;
    rs.setDrawingEnabled(false);
    for (long long i = 0; i < frames; ++i) {
        window->pumpEvents(engine);
        if (i == std::max(0LL, frames - drawnFrames)) rs.setDrawingEnabled(true);
        engine.frame(kDt);
    }
    rs.setDrawingEnabled(wasDrawing);
    PixelImage img;
    if (!rs.backend().readPixels(img.width, img.height, img.rgba)) {
        if (error) *error = "could not read the picture back";
        return false;
    }
    return writePng(path, img, error);
}

}  // namespace engine
