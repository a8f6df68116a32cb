#pragma once
// Main loops: the desktop window, headless runs and offscreen screenshots. Each makes sure the
// engine has a RenderSystem with the right backend and leaves it with a null backend when done
// (the GL context dies with the window).
#include "platform/app/Window.h"
#include "platform/core/Engine.h"

#include <functional>
#include <string>

namespace engine {

struct RunStats {
    long long frames = 0;
    double seconds = 0.0;       // real time spent
    double averageFrameMs = 0.0;
};

// Runs frames until the window is closed (or `maxSeconds` of real time, if > 0), with the frame
// time measured each frame and vsync as the options say. `beforeFrame`, if set, runs before each
// Engine::frame. Returns 0, or 1 when no window could be opened (the reason is logged).
int runWindowed(Engine& engine, const WindowOptions& options, double maxSeconds = 0.0,
                const std::function<void(Engine&)>& beforeFrame = {}, RunStats* stats = nullptr);

// Runs `seconds` of game frames of `dt` each with no display at all (null render backend).
RunStats runHeadless(Engine& engine, float seconds, float dt = 1.0f / 60.0f);

// Opens an offscreen window of the options' size, runs `afterSeconds` of frames of 1/60 s, and
// writes the last frame to a PNG. False with a reason in `error`.
bool captureScreenshot(Engine& engine, const std::string& path, float afterSeconds, WindowOptions options,
                       std::string* error = nullptr);

}  // namespace engine
