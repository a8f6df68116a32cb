#pragma once
// Picture tests draw into an offscreen SDL window (no X server needed); without an offscreen
// OpenGL 3.3 driver the test is skipped with the reason.
#include <memory>
#include <string>

#include "platform/app/Window.h"

namespace engine {
class Engine;
class RenderSystem;
}  // namespace engine

namespace test_support {

// An offscreen GL window of w x h pixels, its context current; null with *why on failure.
std::unique_ptr<engine::Window> openOffscreenWindow(int w, int h, std::string* why);

// Adds a render system drawing through the GL backend to e, with the screen size w x h;
// null with *why when the backend cannot be made.
engine::RenderSystem* addGlRenderer(engine::Engine& e, int w, int h, std::string* why);

}  // namespace test_support
