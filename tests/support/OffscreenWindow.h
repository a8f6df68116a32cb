#pragma once
// Picture tests draw into an offscreen SDL window (no X server needed); without an offscreen
// OpenGL 3.3 driver the test is skipped with the reason.
#include <memory>
#include <string>

#include "platform/app/Window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {
class Engine;
class RenderSystem;
}  // namespace engine

namespace test_support {

// The GL driver keeps a few allocations to the end of the process; they are not ours, so the
// leak checker of the sanitizer build is told to look away while a test talks to the driver.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#endif
};

// An offscreen GL window of w x h pixels, its context current; null with *why on failure.
std::unique_ptr<engine::Window> openOffscreenWindow(int w, int h, std::string* why);

// Makes e's render system (added when e has none) draw through the GL backend, with the screen
// size w x h; null with *why when the backend cannot be made.
engine::RenderSystem* addGlRenderer(engine::Engine& e, int w, int h, std::string* why);

}  // namespace test_support
