#include "platform/app/Window.h"

#include "platform/app/StartTrace.h"
#include "platform/core/Log.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string_view>
#include <thread>
#endif

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace engine {
namespace {

std::optional<Key> mapScancode(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_D: return Key::D;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_Q: return Key::Q;
        case SDL_SCANCODE_E: return Key::E;
        case SDL_SCANCODE_C: return Key::C;
        case SDL_SCANCODE_M: return Key::M;
        case SDL_SCANCODE_P: return Key::P;
        case SDL_SCANCODE_R: return Key::R;
        case SDL_SCANCODE_Z: return Key::Z;
        case SDL_SCANCODE_X: return Key::X;
        case SDL_SCANCODE_F1: return Key::F1;
        case SDL_SCANCODE_F2: return Key::F2;
        case SDL_SCANCODE_F12: return Key::F12;
        case SDL_SCANCODE_1:
        case SDL_SCANCODE_KP_1: return Key::Num1;
        case SDL_SCANCODE_2:
        case SDL_SCANCODE_KP_2: return Key::Num2;
        case SDL_SCANCODE_3:
        case SDL_SCANCODE_KP_3: return Key::Num3;
        case SDL_SCANCODE_4:
        case SDL_SCANCODE_KP_4: return Key::Num4;
        case SDL_SCANCODE_EQUALS:
        case SDL_SCANCODE_KP_PLUS: return Key::Plus;
        case SDL_SCANCODE_MINUS:
        case SDL_SCANCODE_KP_MINUS: return Key::Minus;
        default: return std::nullopt;
    }
}

int mapMouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

constexpr int kMouseFinger = 0;

#ifndef __EMSCRIPTEN__
// The driver's libraries opened ahead of SDL (which opens them again, then finds them loaded).
// Their handles are never closed: SDL keeps the same libraries for the life of the process.
struct DriverPreload {
    std::thread thread;
    void wait() {
        if (thread.joinable()) thread.join();
    }
    ~DriverPreload() { wait(); }
};
DriverPreload gDriverPreload;

void loadDriverLibraries() {
    // What SDL opens for a window drawn through EGL (every video driver here, see startVideo):
    // GLVND's dispatch, Mesa's vendor library, and the GL library it looks desktop GL calls up in.
    dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    void* vendor = dlopen("libEGL_mesa.so.0", RTLD_LAZY | RTLD_LOCAL);
    dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    // With no GPU render node Mesa draws with its software driver, the largest library of all
    // (it carries a compiler); it lies in dri/ beside the vendor library.
    char dir[PATH_MAX] = {};
    if (!vendor || access("/dev/dri/renderD128", F_OK) == 0 || dlinfo(vendor, RTLD_DI_ORIGIN, dir) != 0) return;
    dlopen((std::string(dir) + "/dri/swrast_dri.so").c_str(), RTLD_LAZY | RTLD_LOCAL);
}
#endif

// An environment variable set while SDL video starts, then put back as it was.
struct ScopedEnv {
    const char* name;
    std::optional<std::string> old;
    bool set = false;
    ScopedEnv(const char* variable, const char* value, bool onlyIfUnset) : name(variable) {
        if (const char* v = std::getenv(name)) {
            if (onlyIfUnset) return;
            old = v;
        }
        setenv(name, value, 1);
        set = true;
    }
    ~ScopedEnv() {
        if (!set) return;
        if (old)
            setenv(name, old->c_str(), 1);
        else
            unsetenv(name);
    }
};

}  // namespace

void Window::preloadDriver() {
#ifndef __EMSCRIPTEN__
    if (gDriverPreload.thread.joinable()) return;
    gDriverPreload.thread = std::thread(loadDriverLibraries);
#endif
}

void Window::waitForDriver() {
#ifndef __EMSCRIPTEN__
    gDriverPreload.wait();
#endif
}

void* Window::glProc(const char* name) { return SDL_GL_GetProcAddress(name); }

namespace {
bool gVideoStarted = false;  // by startVideo, for the next open()
#ifndef __EMSCRIPTEN__
bool gGlxFallback = false;  // an X11 window could not open through EGL: GLX from then on
#endif
}  // namespace

bool Window::startVideo(const WindowOptions& options, std::string* error) {
    if (gVideoStarted) return true;
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!options.offscreen && !std::getenv("SDL_VIDEODRIVER")) {
        // SDL would otherwise fall back to its invisible offscreen driver and run unseen.
        auto set = [](const char* name) {
            const char* v = std::getenv(name);
            return v && *v;
        };
        if (!set("DISPLAY") && !set("WAYLAND_DISPLAY"))
            return fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        // Probing Wayland with no Wayland session only prints complaints.
        if (!set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
#ifndef __EMSCRIPTEN__
    // An X11 window draws through EGL, as the offscreen and Wayland ones do: with a software
    // driver, GLX matches every visual of the server against the driver's configurations and
    // makes a throw-away context first, about 25 ms more at the start. open() falls back to GLX
    // when EGL is not there.
    if (!gGlxFallback) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
#endif
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    int initResult = 0;
    {
        // The video driver is chosen when the subsystem starts; the variable is put back
        // afterwards so that it does not leak into later windows of this process.
        std::optional<ScopedEnv> offscreenDriver;
        if (options.offscreen) offscreenDriver.emplace("SDL_VIDEODRIVER", "offscreen", false);
        // The window takes no typed text: the X input method need not read the locale's table of
        // compose sequences (thousands of lines, a good part of the start).
        const ScopedEnv noCompose("XCOMPOSEFILE", "/dev/null", false);
        // With no session bus named, the message-bus library would fork a launcher to start one
        // (for the screensaver's inhibition): a game does not start a bus of its own.
        const ScopedEnv noBusLaunch("DBUS_SESSION_BUS_ADDRESS", "disabled:", true);
        initResult = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    start_trace::mark("video started");
    if (initResult != 0) return fail(strCat("SDL video could not start: ", SDL_GetError()));
    gVideoStarted = true;
    return true;
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!startVideo(options, error)) return nullptr;
    gVideoStarted = false;  // the window owns the subsystem now (its destructor quits it)

    std::unique_ptr<Window> w(new Window());
    // The context wanted (SDL forgets it when its video stops).
    const auto glAttributes = [] {
        SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
        // WebGL 2, which is OpenGL ES 3.0.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    };
    glAttributes();

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    const int width = std::clamp(options.width, 64, 16384), height = std::clamp(options.height, 64, 16384);
#ifndef __EMSCRIPTEN__
    waitForDriver();  // SDL loads the driver with the window
    start_trace::mark("driver loaded");
#endif
    const auto create = [&] {
        return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                flags);
    };
    SDL_Window* sw = create();
#ifndef __EMSCRIPTEN__
    if (const char* video = SDL_GetCurrentVideoDriver();
        !sw && !gGlxFallback && video && std::string_view(video) == "x11") {
        // SDL keeps the GL library it tried for the life of the video subsystem: start it again.
        logInfo(strCat("window: no EGL window (", SDL_GetError(), "); trying GLX"));
        gGlxFallback = true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        if (!startVideo(options, error)) return nullptr;
        gVideoStarted = false;
        glAttributes();
        sw = create();
    }
#endif
    if (!sw) {
        const std::string why = strCat("window could not open: ", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(why);
    }
    w->window_ = sw;
    start_trace::mark("window open");
    SDL_GLContext ctx = SDL_GL_CreateContext(sw);
    if (!ctx) return fail(strCat("no OpenGL 3.3 core context: ", SDL_GetError()));  // ~Window cleans up
    w->context_ = ctx;
    start_trace::mark("GL context made");
    if (SDL_GL_MakeCurrent(sw, ctx) != 0) return fail(strCat("OpenGL context not current: ", SDL_GetError()));
#ifndef __EMSCRIPTEN__  // in the browser the page's animation frames pace the loop (runMainLoop)
    if (options.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive if offered
    } else {
        SDL_GL_SetSwapInterval(0);
    }
#endif
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

bool Window::makeCurrent() {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

void Window::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

glm::vec2 Window::toScreen(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
    const glm::ivec2 d = drawableSize();
    const float sx = ww > 0 ? static_cast<float>(d.x) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(d.y) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(d.y) - 1.0f - static_cast<float>(y) * sy};
}

int Window::fingerSlot(std::int64_t sdlFinger, bool create) {
    for (const auto& [f, id] : fingers_)
        if (f == sdlFinger) return id;
    if (!create) return -1;
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& p) { return p.second == id; })) ++id;
    fingers_.emplace_back(sdlFinger, id);
    return id;
}

bool Window::pumpEvents(Engine& engine) {
    const glm::ivec2 d = drawableSize();
    if (d.x != engine.screenWidth() || d.y != engine.screenHeight()) engine.setScreenSize(d.x, d.y);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handleEvent(&ev, engine);
    return !quit_;
}

void Window::handleEvent(const void* raw, Engine& engine) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(raw);
    Input& in = engine.input();
    switch (ev.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: {
                    const glm::ivec2 d = drawableSize();
                    engine.setScreenSize(d.x, d.y);
                    break;
                }
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    in.loseFocus();
                    mouseFinger_ = false;
                    fingers_.clear();
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (auto k = mapScancode(ev.key.keysym.scancode)) in.keyDown(*k);
            break;
        case SDL_KEYUP:
            if (auto k = mapScancode(ev.key.keysym.scancode)) in.keyUp(*k);
            break;
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            const glm::vec2 p = toScreen(ev.motion.x, ev.motion.y);
            in.setMousePosition(p);
            if (mouseFinger_) in.touchMove(kMouseFinger, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            const glm::vec2 p = toScreen(ev.button.x, ev.button.y);
            in.setMousePosition(p);
            const int b = mapMouseButton(ev.button.button);
            if (b < 0) break;
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            if (down)
                in.mouseButtonDown(b);
            else
                in.mouseButtonUp(b);
            if (b == 0) {
                if (down && !mouseFinger_ && (in.multiTouchEnabled() || in.touchCount() == 0)) {
                    in.touchDown(kMouseFinger, p);
                    mouseFinger_ = true;
                } else if (!down && mouseFinger_) {
                    in.touchUp(kMouseFinger, p);
                    mouseFinger_ = false;
                }
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            float y = ev.wheel.preciseY;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            in.addMouseScroll(y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const glm::ivec2 d = drawableSize();
            const glm::vec2 p(ev.tfinger.x * static_cast<float>(d.x), (1.0f - ev.tfinger.y) * static_cast<float>(d.y));
            const auto sdlId = static_cast<std::int64_t>(ev.tfinger.fingerId);
            if (ev.type == SDL_FINGERDOWN) {
                if (!in.multiTouchEnabled() && in.touchCount() > 0) break;  // one finger at a time
                in.touchDown(fingerSlot(sdlId, true), p);
            } else if (const int id = fingerSlot(sdlId, false); id >= 0) {
                if (ev.type == SDL_FINGERMOTION) {
                    in.touchMove(id, p);
                } else {
                    in.touchUp(id, p);
                    std::erase_if(fingers_, [&](const auto& f) { return f.first == sdlId; });
                }
            }
            break;
        }
        default: break;
    }
}

}  // namespace engine
