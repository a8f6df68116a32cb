/*
 * Reaches what lies outside the game: browser, clipboard, full screen and the quit flag. The
 * desktop flag gates the first three: without it an accepted address is logged and counted as
 * opened, and gameWindow() yields null, which turns clipboard and full screen into refusals. An
 * address must pass browserAddressProblem before anything is started; outside a web page the
 * browser program then runs as a child process watched by its own thread. Quitting is merely a
 * flag here, for others to read and clear.
 */
#include "platform/services/Desktop.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

extern char** environ;

namespace engine::services {

namespace {
bool gDesktop = false;
std::string gBrowser = "xdg-open";
std::atomic<bool> gQuit{false};
bool gFullscreen = false;

#ifdef __EMSCRIPTEN__
// Acts just when the page is not yet in the wanted state. The browser answers with a promise that
// is rejected outside a user gesture; the empty handler keeps that rejection from surfacing as an
// error.
EM_JS(void, pageFullscreen, (int on), {
    if (typeof document === "undefined") return;
    var p = on ? (document.fullscreenElement ? null : document.documentElement.requestFullscreen())
               : (document.fullscreenElement ? document.exitFullscreen() : null);
    if (p && p.catch) p.catch(function() {});
});
EM_JS(void, openInNewTab, (const char* address), {
    if (typeof window !== "undefined") window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
});
#endif

// Gives the window of the current GL context, so it is null before video starts or while no
// context is current; callers take null as having no window.
SDL_Window* gameWindow() {
    if (!gDesktop || !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    return SDL_GL_GetCurrentWindow();
}
}  // namespace

void setDesktopPresent(bool present) {
    gDesktop = present;
}
bool desktopPresent() {
    return gDesktop;
}
void setBrowserProgram(std::string program) {
    gBrowser = std::move(program);
}

std::string browserAddressProblem(std::string_view a) {
    if (a.size() > 2048) return "longer than 2048 characters";
    for (unsigned char c : a) {
        if (c < 0x20 || c == 0x7f) return "it holds a control character";
        if (c == ' ') return "it holds a space (addresses are percent-encoded)";
        if (c == '"' || c == '\\' || c == '<' || c == '>' || c == '`')
            return "it holds a character addresses never hold";
    }
    const bool http = a.rfind("http://", 0) == 0, https = a.rfind("https://", 0) == 0;
    if (!http && !https) return "only http and https addresses open in the browser";
    if (a.size() <= (https ? 8u : 7u)) return "it names no host";
    return {};
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string percentEncode(std::string_view a) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(a[i]);
        // A '%' stays as it is when two hex digits follow: "%41" is kept, "100%" becomes "100%25".
        // This keeps an encoded address from being encoded twice.
        const bool escape =
            c == '%' && i + 2 < a.size() && hexValue(a[i + 1]) >= 0 && hexValue(a[i + 2]) >= 0;
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
        // strchr also finds the closing zero of its list, so a zero byte would pass as plain
        // without the second test.
        if (escape || (plain && c != 0)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string percentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // For example "a%20b+c" gives "a b c", while "%zz" is copied unchanged.
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i] == '+' ? ' ' : s[i]);
        }
    }
    return out;
}

bool openInBrowser(const std::string& address) {
    if (const std::string why = browserAddressProblem(address); !why.empty()) {
        logWarning(strCat("browser: refusing to open \"", address, "\": ", why));
        return false;
    }
    if (!gDesktop) {
        logInfo(strCat("browser: open ", address, " (no desktop in this run: not started)"));
        return true;
    }
#ifdef __EMSCRIPTEN__
    // In the page: a new tab that gets no handle on the game's page. (With "noopener" the browser
    // does not say whether it opened it.)
    openInNewTab(address.c_str());
    logInfo(strCat("browser: open ", address, " in a new tab"));
    return true;
#else
    // The list must end with a null pointer, and both strings must stay alive through the spawn
    // call.
    std::vector<char*> argv{gBrowser.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and does not report through errno, hence
    // strerror(rc) below.
    const int rc = ::posix_spawnp(&pid, gBrowser.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        logWarning(strCat("browser: could not start ", gBrowser, " for ", address, ": ", std::strerror(rc)));
        return false;
    }
    logInfo(strCat("browser: open ", address));
    // The child is reaped by a thread that waits for it, so no zombie stays behind.
    std::thread([pid, program = gBrowser, address] {
        int status = 0;
        // A signal may interrupt the wait, which is then taken up again. The thread holds its own
        // copies of program name and address, as it can run on after this function returns.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child killed by a signal has no exit code and is logged as -1.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            logWarning(strCat("browser: ", program, " failed for ", address, " (status ",
                              WIFEXITED(status) ? WEXITSTATUS(status) : -1, ")"));
    }).detach();
    return true;
#endif
}

bool setClipboardText(const std::string& text) {
    if (!gameWindow()) {
        logInfo("clipboard: no window in this run, nothing copied");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        logWarning(strCat("clipboard: ", SDL_GetError()));
        return false;
    }
    return true;
}

std::string clipboardText() {
    if (!gameWindow() || !SDL_HasClipboardText()) return {};
    char* t = SDL_GetClipboardText();
    // Copied into a string first, as SDL's buffer is freed right after.
    std::string s = t ? t : "";
    SDL_free(t);
    return s;
}

bool setFullscreen(bool on) {
    SDL_Window* w = gameWindow();
    if (!w) return false;
#ifdef __EMSCRIPTEN__
    // The page already fills the window; full screen is the page's own (the canvas keeps
    // following the page's size). Browsers allow it only during a touch or click.
    pageFullscreen(on ? 1 : 0);
    gFullscreen = on;
    return true;
#endif
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarning(strCat("window: full screen ", on ? "on" : "off", " failed: ", SDL_GetError()));
        return false;
    }
    // Changed after SDL has agreed, so a failed switch leaves fullscreen() with its earlier
    // answer.
    gFullscreen = on;
    return true;
}

bool fullscreen() {
    return gFullscreen;
}

void requestQuit() {
    gQuit = true;
}
bool quitRequested() {
    return gQuit;
}
void clearQuitRequest() {
    gQuit = false;
}

}  // namespace engine::services
