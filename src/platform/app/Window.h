#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, feeding engine::Input from SDL's
// events.
//
// Input mapping (screen pixels, origin bottom-left, in drawable pixels so HiDPI matches the
// picture):
//   keyboard   physical keys (scancodes) to engine::Key; auto-repeat ignored
//   mouse      position and buttons 0 left, 1 right, 2 middle; the wheel adds to mouseScroll
//   touch      every SDL finger becomes a touch with fingerId 1, 2, ... (the smallest free id)
//   mouse as a finger: while the left button is held the mouse is also touch fingerId 0, so
//              touch-driven UI works with a mouse. Mouse events that SDL synthesises from real
//              touches are ignored, so a finger is never counted twice.
//   resize     Engine::setScreenSize(drawable size); focus loss releases everything and raises Input::focusLost for a frame
#include "platform/core/DesignScreen.h"
#include "platform/core/Engine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WindowOptions {
    int width = kDesignScreenWidth;
    int height = kDesignScreenHeight;
    std::string title = "Dinostomp";
    bool resizable = true;
    bool vsync = true;
    // No display needed: SDL's "offscreen" video driver (EGL on Mesa); the window is never shown.
    bool offscreen = false;
};

class Window {
public:
    // Initialises SDL video and opens the window with a current GL 3.3 core context. Null with a
    // reason in `error` when that is impossible (no display, no GL 3.3).
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string* error = nullptr);
    // Starts SDL video (and events) for the next open() ahead of it; false with a reason in
    // `error` when it cannot (open() then fails the same way).
    static bool startVideo(const WindowOptions& options, std::string* error = nullptr);
    // Starts loading the OpenGL driver's libraries on a thread of their own, so that the program
    // builds its first scene meanwhile instead of waiting for them when the window opens (linking
    // a software driver takes tens of milliseconds). open() waits for it; so does the program's
    // exit. Any thread the program starts meanwhile (or library it opens) waits for the loader:
    // start those first, and SDL video too (its start opens libraries). Call after startVideo.
    static void preloadDriver();
    // Waits until the loading preloadDriver() started is done (at once when none was started).
    static void waitForDriver();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events into `engine`'s input and screen size. False once the window was
    // asked to close.
    bool pumpEvents(Engine& engine);
    void swap();
    // Makes this window's GL context current again (after another window's context was used).
    bool makeCurrent();
    glm::ivec2 drawableSize() const;
    bool quitRequested() const { return quit_; }

    // The GL entry point loader for GlRenderBackend::create.
    static void* glProc(const char* name);

private:
    Window() = default;
    void handleEvent(const void* sdlEvent, Engine& engine);
    glm::vec2 toScreen(int x, int y) const;  // window coordinates to screen pixels
    int fingerSlot(std::int64_t sdlFinger, bool create);

    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool quit_ = false;
    bool mouseFinger_ = false;
    std::vector<std::pair<std::int64_t, int>> fingers_;  // SDL finger id -> our fingerId
};

}  // namespace engine
