#include "platform/app/AppRunner.h"

#include <SDL.h>

#include <cmath>
#include <memory>

#include "platform/app/MainLoop.h"
#include "platform/app/StartTrace.h"
#include "platform/core/Log.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderScaleController.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"

namespace engine {
namespace {

RenderSystem& ensureRenderSystem(Engine& e) {
    if (auto* rs = e.system<RenderSystem>()) return *rs;
    return e.addSystem<RenderSystem>();
}

double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// The GL backend must die while its context is current: hand the system a null backend first.
struct BackendGuard {
    RenderSystem& rs;
    ~BackendGuard() { rs.setBackend(nullptr); }
};

float frameTime(const RunHooks& hooks) {
    return hooks.fixedDt > 0.0f ? hooks.fixedDt : 1.0f / 60.0f;
}

// The hooks' work that needs no display, while the GL driver loads (SDL video first: it opens
// libraries of its own, which would wait for the driver's).
void prepare(Engine& engine, const WindowOptions& options, const RunHooks& hooks) {
    if (!hooks.prepare) return;
    if (Window::startVideo(options)) Window::preloadDriver();
    hooks.prepare(engine);
}

// Before the window, its context and the renderer are made (tens of milliseconds), the first
// scene runs a frame as soon as it is built and another once the driver has loaded: what landed
// meanwhile (the configuration documents, read from files) is handed on, and what that starts
// (the menu advert's picture, decoded on the download thread while the driver loads) is picked up
// before the window opens rather than frames after, so a returning player's first drawn frame can
// be the menu. Nothing is drawn and no hook runs, as there is no display yet. A run of fixed frame
// times has no such frames, so that its frames stay as many as asked.
void runFirstSceneBeforeWindow(Engine& engine, const RunHooks& hooks) {
    if (!hooks.prepare || hooks.fixedDt > 0.0f) return;
    RenderSystem& rs = ensureRenderSystem(engine);
    const bool drawing = rs.drawingEnabled();
    rs.setDrawingEnabled(false);
    engine.frame(frameTime(hooks));
    Window::waitForDriver();
    engine.frame(frameTime(hooks));
    rs.setDrawingEnabled(drawing);
}

// A window with a GL backend in the engine's RenderSystem; null (reason in `error`) without one.
std::unique_ptr<Window> openWithBackend(Engine& engine, const WindowOptions& options, std::string* error) {
    std::string why;
    auto window = Window::open(options, &why);
    auto backend = window ? GlRenderBackend::create(&Window::glProc, &why) : nullptr;
    start_trace::mark("renderer made");
    if (!window || !backend) {
        if (error) *error = why;
        return nullptr;
    }
    logInfo(strCat("render: ", backend->rendererName()));
    ensureRenderSystem(engine).setBackend(std::move(backend));
    const glm::ivec2 size = window->drawableSize();
    engine.setScreenSize(size.x, size.y);
    return window;
}

}  // namespace

int runWindowed(Engine& engine, const WindowOptions& options, const RunHooks& hooks, double maxSeconds,
                RunStats* stats, std::string* error) {
    // The loop's state is shared with the frame function: in the browser runMainLoop never
    // returns and this function's locals do not outlive it.
    struct Loop {
        std::unique_ptr<Window> window;
        double start = 0.0, last = 0.0;
        long long frames = 0;
        // Holds the frame rate by drawing the 3D picture smaller when frames run long.
        RenderScaleController scaler;
    };
    auto loop = std::make_shared<Loop>();
    prepare(engine, options, hooks);
    runFirstSceneBeforeWindow(engine, hooks);
    loop->window = openWithBackend(engine, options, error);
    if (!loop->window) return 1;
    RenderSystem& rs = ensureRenderSystem(engine);
    rs.setDrawingEnabled(true);
    if (hooks.start) hooks.start(engine);
    loop->start = loop->last = nowSeconds();
    RenderSystem* render = &rs;
    runMainLoop([loop, &engine, render, hooks, maxSeconds] {
        if (!loop->window->pumpEvents(engine)) return false;
        if (hooks.beforeFrame && !hooks.beforeFrame(engine)) return false;
        const double now = nowSeconds();
        // The first frame has no measured time; later ones use the real interval (the engine
        // clamps long stalls).
        const float measured = loop->frames == 0 ? 1.0f / 60.0f : static_cast<float>(now - loop->last);
        loop->last = now;
        if (loop->frames > 0) render->settings().renderScale = loop->scaler.update(measured);
        engine.frame(hooks.fixedDt > 0.0f ? hooks.fixedDt : measured);
        loop->window->swap();
        if (loop->frames == 0) start_trace::mark("first frame shown");
        ++loop->frames;
        if (hooks.afterFrame) hooks.afterFrame(engine, measured);
        return !(maxSeconds > 0.0 && now - loop->start >= maxSeconds);
    });
    rs.setBackend(nullptr);  // while the window's context is still current
    if (stats) {
        stats->frames = loop->frames;
        stats->seconds = nowSeconds() - loop->start;
        stats->averageFrameMs =
            loop->frames ? stats->seconds * 1000.0 / static_cast<double>(loop->frames) : 0.0;
    }
    return 0;
}

RunStats runHeadless(Engine& engine, float seconds, const RunHooks& hooks) {
    ensureRenderSystem(engine);
    if (hooks.prepare) hooks.prepare(engine);
    if (hooks.start) hooks.start(engine);
    const float dt = frameTime(hooks);
    const long long limit =
        seconds >= 0.0f ? std::max(1LL, std::llround(static_cast<double>(seconds) / static_cast<double>(dt)))
                        : -1;
    RunStats s;
    double played = 0.0;
    // Uneven frames end by game time (at least one frame); even ones by their count.
    auto more = [&] {
        if (seconds < 0.0f) return true;
        return hooks.nextDt ? s.frames == 0 || played < static_cast<double>(seconds) : s.frames < limit;
    };
    while (more()) {
        if (hooks.beforeFrame && !hooks.beforeFrame(engine)) break;
        const float frameDt = hooks.nextDt ? hooks.nextDt() : dt;
        engine.frame(frameDt);
        played += frameDt;
        ++s.frames;
    }
    s.seconds = played;
    s.averageFrameMs = s.frames ? played * 1000.0 / static_cast<double>(s.frames) : dt * 1000.0;
    return s;
}

bool captureScreenshot(Engine& engine, const std::string& path, float afterSeconds, WindowOptions options,
                       const RunHooks& hooks, std::string* error) {
    options.offscreen = true;
    options.vsync = false;
    options.resizable = false;
    prepare(engine, options, hooks);
    auto window = openWithBackend(engine, options, error);
    if (!window) return false;
    RenderSystem& rs = ensureRenderSystem(engine);
    BackendGuard guard{rs};
    const bool wasDrawing = rs.drawingEnabled();
    if (hooks.start) hooks.start(engine);

    const float dt = frameTime(hooks);
    const long long frames = std::max(1LL, std::llround(std::max(0.0f, afterSeconds) / dt));
    // Only the last frame is looked at; most before it need not be drawn. The last few are, so
    // that what settles over drawn frames (static batching) is as it would be in play.
    const long long drawnFrames = RenderSystem::kStillFrames + 2;
    rs.setDrawingEnabled(false);
    for (long long i = 0; i < frames; ++i) {
        window->pumpEvents(engine);
        if (i == std::max(0LL, frames - drawnFrames)) rs.setDrawingEnabled(true);
        if (hooks.beforeFrame && !hooks.beforeFrame(engine)) break;
        engine.frame(dt);
    }
    rs.setDrawingEnabled(true);
    PixelImage img;
    const bool read = rs.backend().readPixels(img.width, img.height, img.rgba);
    rs.setDrawingEnabled(wasDrawing);
    if (!read) {
        if (error) *error = "could not read the picture back";
        return false;
    }
    return writePng(path, img, error);
}

}  // namespace engine
