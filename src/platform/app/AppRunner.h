#pragma once
// The program's runs: in a window, headless, and offscreen for a screenshot. Each makes sure the
// engine has a RenderSystem with the right backend, runs the frames, and leaves the system with a
// null backend when done (the GL context dies with the window). What a program adds to a run
// (its first scene, a scripted player, when to stop) comes in through RunHooks.
#include <functional>
#include <string>

#include "platform/app/Window.h"
#include "platform/core/Engine.h"

namespace engine {

struct RunStats {
    long long frames = 0;
    double seconds = 0.0;  // real time in a window; game time (frames × frame time) otherwise
    double averageFrameMs = 0.0;
};

// Every hook is optional.
struct RunHooks {
    // Once, before the window (or the offscreen surface) opens: work that needs no display, such
    // as building the first scene, done while the GL driver loads (Window::preloadDriver). A
    // window's run then runs two frames of it (nothing drawn, no other hook) before the window
    // opens, one at once and one when the driver has loaded, unless fixedDt is set.
    std::function<void(Engine&)> prepare;
    // Once, when the display is ready and the engine knows the screen size (anything that needs
    // the GL backend).
    std::function<void(Engine&)> start;
    // Before every frame; false ends the run without that frame.
    std::function<bool(Engine&)> beforeFrame;
    // After every frame, with the real time the frame took (windowed runs only).
    std::function<void(Engine&, float measuredSeconds)> afterFrame;
    // Frame time in seconds; 0: the measured interval in a window, 1/60 s elsewhere.
    float fixedDt = 0.0f;
    // Headless only: the length of each frame in turn (a window's measured frames replayed, or
    // uneven ones drawn at random); when set it wins over fixedDt.
    std::function<float()> nextDt;
};

// Runs frames in a window until it is closed, beforeFrame says stop, or `maxSeconds` of real time
// (if > 0) have passed. The frames go through runMainLoop, so in the browser this never returns:
// whatever the hooks use must outlive the call (main's locals or the heap). Returns 0, or 1 when
// no window or GL context could be had (the reason in `error`).
int runWindowed(Engine& engine, const WindowOptions& options, const RunHooks& hooks = {},
                double maxSeconds = 0.0, RunStats* stats = nullptr, std::string* error = nullptr);

// Runs frames with no display at all (null render backend) while beforeFrame says go, at most
// `seconds` of game time and at least one frame (a negative `seconds`: no limit but the hook).
RunStats runHeadless(Engine& engine, float seconds, const RunHooks& hooks = {});

// Opens an offscreen window of the options' size, runs `afterSeconds` of frames (only the last
// few drawn) unless beforeFrame stops it first, and writes the last frame to a PNG. False with a
// reason in `error`.
bool captureScreenshot(Engine& engine, const std::string& path, float afterSeconds, WindowOptions options,
                       const RunHooks& hooks = {}, std::string* error = nullptr);

}  // namespace engine
