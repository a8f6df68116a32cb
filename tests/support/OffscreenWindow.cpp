/*
 * Opens a hidden GL window and connects an engine's render system to it. openOffscreenWindow has
 * to come first and its window must stay open, since the backend is created on the context it
 * makes current.
 */
#include "tests/support/OffscreenWindow.h"

#include "platform/core/Engine.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"

namespace test_support {

std::unique_ptr<engine::Window> openOffscreenWindow(int w, int h, std::string* why) {
    engine::WindowOptions o;
    o.width = w;
    o.height = h;
    o.offscreen = true;
    o.vsync = false;
    o.resizable = false;
    std::unique_ptr<engine::Window> window = engine::Window::open(o, why);
    if (window) window->makeCurrent();
    return window;
}

engine::RenderSystem* addGlRenderer(engine::Engine& e, int w, int h, std::string* why) {
    // Created before the engine is touched, so a failure adds no render system and leaves the
    // screen size alone.
    auto backend = engine::GlRenderBackend::create(&engine::Window::glProc, why);
    if (!backend) return nullptr;
    engine::RenderSystem* rs = e.system<engine::RenderSystem>();
    if (!rs) rs = &e.addSystem<engine::RenderSystem>();
    rs->setBackend(std::move(backend));
    e.setScreenSize(w, h);
    return rs;
}

}  // namespace test_support
