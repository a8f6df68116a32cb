#pragma once
// Developer log. Lines go to standard error with a level prefix; they are free text for people,
// never parsed. Tests may raise the threshold to keep their output quiet.
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Silent = 4 };

void setLogLevel(LogLevel level);
LogLevel logLevel();
void logDebug(std::string_view message);
void logInfo(std::string_view message);
void logWarning(std::string_view message);
void logError(std::string_view message);

// Small string builder so call sites need neither iostreams nor std::format (which the browser
// build's library lacks): strCat("level ", 3, " done") == "level 3 done".
namespace detail {
inline void appendPiece(std::string& out, std::string_view s) { out.append(s); }
inline void appendPiece(std::string& out, const char* s) { out.append(s); }
inline void appendPiece(std::string& out, const std::string& s) { out.append(s); }
inline void appendPiece(std::string& out, char c) { out.push_back(c); }
inline void appendPiece(std::string& out, bool b) { out.append(b ? "true" : "false"); }
void appendPiece(std::string& out, double v);
inline void appendPiece(std::string& out, float v) { appendPiece(out, static_cast<double>(v)); }
template <typename T>
  requires std::is_integral_v<T>
void appendPiece(std::string& out, T v) {
    out.append(std::to_string(v));
}
}  // namespace detail

template <typename... Args>
std::string strCat(const Args&... args) {
    std::string out;
    (detail::appendPiece(out, args), ...);
    return out;
}

}  // namespace engine
