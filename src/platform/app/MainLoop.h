#pragma once
// The program's frame loop, the one place where the desktop and the browser differ in how frames
// are driven.
//
// runMainLoop(frame) calls `frame` once per display frame until it returns false.
// - Desktop: a plain loop; runMainLoop returns when `frame` returns false.
// - Browser: the page's animation-frame callback calls `frame` (emscripten_set_main_loop_arg),
//   and runMainLoop never returns: it leaves main() without unwinding it, so main()'s own locals
//   stay alive for the page's life. Locals of any function between main() and runMainLoop may
//   not: whatever `frame` uses must live in main() or on the heap (capture it by value).
//   Returning false stops the frames; the page then shows the last one. After the first frame
//   the page is told (Module.dsFirstFrame(ms since the page's start), web/page.js).
#include <functional>

namespace engine {

void runMainLoop(std::function<bool()> frame);

}  // namespace engine
