/*
 * Drops log lines below one shared threshold, writes the rest to standard error, and formats
 * floating-point pieces for strCat.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogLevel gLevel = LogLevel::Info;

void write(LogLevel level, const char* prefix, std::string_view message) {
    if (level < gLevel) return;
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}
}  // namespace

void setLogLevel(LogLevel level) { gLevel = level; }
LogLevel logLevel() { return gLevel; }
void logDebug(std::string_view m) { write(LogLevel::Debug, "[debug] ", m); }
void logInfo(std::string_view m) { write(LogLevel::Info, "[info] ", m); }
void logWarning(std::string_view m) { write(LogLevel::Warning, "[warning] ", m); }
void logError(std::string_view m) { write(LogLevel::Error, "[error] ", m); }

namespace detail {
void appendPiece(std::string& out, double v) {
    char buf[64];
    // Six significant digits are kept: 1234567.0 becomes 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", v);
    out.append(buf);
}
}  // namespace detail

}  // namespace engine
