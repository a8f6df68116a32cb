/*
 * Measures from one steady-clock reading taken during static initialisation, so changes to the
 * system clock do not alter the figures.
 */
#include "platform/app/StartTrace.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace engine::start_trace {
namespace {
const std::chrono::steady_clock::time_point gStart = std::chrono::steady_clock::now();
std::atomic<bool> gEnabled{false};
}  // namespace

void enable() { gEnabled = true; }

bool enabled() { return gEnabled; }

double sinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gStart).count();
}

void mark(const char* what) {
    if (!gEnabled) return;
    std::printf("timings: start %.1f ms %s\n", sinceStart(), what);
    // Flushed at once because stdout is block-buffered when it goes to a pipe or a file.
    std::fflush(stdout);
}

}  // namespace engine::start_trace
