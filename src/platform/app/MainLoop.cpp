/*
 * Drives the frame function until it returns false: the desktop build blocks in a loop, while the
 * browser build gives a heap copy to a callback the page runs.
 */
#include "platform/app/MainLoop.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {
bool gFirstFrameDone = false;

void browserFrame(void* arg) {
    auto& frame = *static_cast<std::function<bool()>*>(arg);
    const bool more = frame();
    if (!gFirstFrameDone) {
        gFirstFrameDone = true;
        EM_ASM({
            if (Module.dsFirstFrame) Module.dsFirstFrame(performance.now());
        });
    }
    if (!more) emscripten_cancel_main_loop();
}
}  // namespace

void runMainLoop(std::function<bool()> frame) {
    // Kept for the life of the page; the loop's callback owns nothing else.
    auto* kept = new std::function<bool()>(std::move(frame));
    // 0 paces the calls by the browser's animation frames; 1 means this call does not return.
    emscripten_set_main_loop_arg(&browserFrame, kept, 0, 1);
}

#else

void runMainLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

#endif

}  // namespace engine
