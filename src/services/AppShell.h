#pragma once
// The application shell: opening an address in the system, quitting, the full-screen switch,
// the application identifier and the clipboard.
//
// OpenURL percent-encodes what an address may not hold as it is (the space in a publisher
// search), refuses control characters, and then:
//   http://, https://   the system browser (xdg-open; in a run without a desktop: logged only)
//   market://           the in-game store page (details of an app, or a publisher search)
//   anything else       refused with a log line
// Tests install their own opener to see what the game asked for.
#include <functional>
#include <string>

class AppShell {
  public:
    using Opener = std::function<void(const std::string& address)>;

    // True when the address was accepted and passed on.
    static bool OpenURL(const std::string& address);
    // Replaces what accepted addresses are handed to; an empty function restores the real one.
    static void setOpener(Opener opener);
    // True for an address OpenURL accepts (after encoding).
    static bool isAllowedAddress(const std::string& address);
    // The address as OpenURL passes it on.
    static std::string encodeAddress(const std::string& address);

    // The store addresses the game builds.
    static std::string StorePageAddress(const std::string& appId);
    static std::string PublisherSearchAddress(const std::string& publisher);

    // Ends the main loop cleanly after this frame.
    static void Quit();
    // The window's full screen on or off (nothing without a window). The setting
    // "window.fullscreen" = on/off is the desktop player's choice and wins over the game's.
    static void SetFullScreen(bool on);
    static bool IsFullScreen();
    // The application identifier: the setting "app.id".
    static std::string ApplicationIdentifier();
    // The clipboard (false / "" without a window).
    static bool SetClipboardText(const std::string& text);
    static std::string GetClipboardText();
};
