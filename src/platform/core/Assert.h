#pragma once
// Misuse of the engine: an assertion with a message in debug builds, a logged no-op in release.
// Usage: if (!DS_CHECK(cond, "message")) return;
#include "platform/core/Log.h"

#include <cassert>

namespace engine::detail {
inline bool checkFailed(const char* expr, const char* message, const char* file, int line) {
    logError(strCat("engine misuse: ", message, " (", expr, ") at ", file, ":", line));
#ifndef NDEBUG
    assert(false && "engine misuse: see the log line above");
#endif
    return false;
}
}  // namespace engine::detail

#define DS_CHECK(cond, message) \
    ((cond) ? true : ::engine::detail::checkFailed(#cond, message, __FILE__, __LINE__))
