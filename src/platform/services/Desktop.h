#pragma once
// What the desktop offers the outside-service stand-ins: the system browser, the clipboard, the
// window's full-screen switch and a quit request for the main loop.
//
// The browser is `xdg-open` started with an argument vector (never through a shell), its exit
// status collected by a waiting thread and logged when it failed. Only http and https addresses
// without control characters or spaces are handed over; anything else is refused with a log line.
// Without a desktop (headless and screenshot runs, tests) an accepted address is only logged.
#include <string>
#include <string_view>

namespace engine::services {

// The program says whether a desktop is there (a window run). Default: no.
void setDesktopPresent(bool present);
bool desktopPresent();
// The program started for addresses (tests point it at a recorder). Default "xdg-open".
void setBrowserProgram(std::string program);

// Why an address is not fit for the browser, or "" when it is (http/https, no control
// characters, no spaces, no quotes, at most 2048 characters).
std::string browserAddressProblem(std::string_view address);
// Percent-encodes the bytes an address may not hold as they are (space, quotes, non-ASCII
// bytes, ...); letters, digits, the reserved characters of addresses and existing %XX escapes
// stay. Control characters are encoded too (callers that must refuse them test first).
std::string percentEncode(std::string_view address);
// Decodes %XX escapes and '+' (as a space, as in a query); malformed escapes stay as they are.
std::string percentDecode(std::string_view text);
// Opens an http(s) address in the system browser. False (and a log line) when refused or when
// the browser could not be started.
bool openInBrowser(const std::string& address);

// The clipboard exists only with a window; false (and a log line) without one or on failure.
bool setClipboardText(const std::string& text);
// The clipboard's text ("" without a window).
std::string clipboardText();

// Full screen on or off for the game's window; false (nothing done) without a desktop.
bool setFullscreen(bool on);
bool fullscreen();

// The main loop ends cleanly after the frame in which quit was requested.
void requestQuit();
bool quitRequested();
void clearQuitRequest();

}  // namespace engine::services
