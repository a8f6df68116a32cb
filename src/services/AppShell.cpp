/*
 * Routes the game's requests to the system: addresses, quitting, full screen, the clipboard. An
 * address is tested for control characters, percent-encoded and checked against the accepted
 * schemes; only then does it reach the installed opener or, without one, the store page or the
 * browser. The opener is the one piece of state kept here; the rest is read from the settings or
 * passed to the platform services.
 */
#include "services/AppShell.h"

#include "platform/core/Log.h"
#include "platform/services/Desktop.h"
#include "platform/services/StorePage.h"
#include "platform/settings/Settings.h"

namespace {

// A function-local static, so it is constructed on first use and does not depend on the order in
// which other globals are initialised.
AppShell::Opener& opener() {
    static AppShell::Opener o;
    return o;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Reads bytes as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be negative and
// count as control characters.
bool hasControl(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

std::string AppShell::encodeAddress(const std::string& address) {
    return engine::services::percentEncode(address);
}

bool AppShell::isAllowedAddress(const std::string& address) {
    if (hasControl(address)) return false;
    const std::string a = encodeAddress(address);
    if (startsWith(a, "market://")) return true;
    return engine::services::browserAddressProblem(a).empty();
}

bool AppShell::OpenURL(const std::string& address) {
    // Tested on the raw text, because encoding may turn the character into an escape that
    // hasControl no longer recognises.
    if (hasControl(address)) {
        engine::logWarning(engine::strCat("AppShell: refusing an address with a control character (",
                                          engine::services::percentEncode(address), ")"));
        return false;
    }
    const std::string a = encodeAddress(address);
    if (!isAllowedAddress(a)) {
        engine::logWarning(engine::strCat("AppShell: refusing to open \"", a, "\""));
        return false;
    }
    // Comes after the checks, so an opener never sees a refused address. It returns nothing, hence
    // the fixed true.
    if (opener()) {
        opener()(a);
        return true;
    }
    if (startsWith(a, "market://")) return engine::services::openStorePage(a);
    return engine::services::openInBrowser(a);
}

void AppShell::setOpener(Opener o) {
    opener() = std::move(o);
}

std::string AppShell::StorePageAddress(const std::string& appId) {
    return "market://details?id=" + appId;
}

std::string AppShell::PublisherSearchAddress(const std::string& publisher) {
    return encodeAddress("market://search?q=pub:" + publisher);
}

void AppShell::Quit() {
    engine::logInfo("AppShell: quit");
    engine::services::requestQuit();
}

void AppShell::SetFullScreen(bool on) {
    const std::string choice = engine::Settings::get().text("window.fullscreen");
    // Any setting but "auto" overrides the argument, and only "on" means full screen: with "off",
    // a call with true still ends as false.
    if (choice != "auto") on = choice == "on";
    if (!engine::services::desktopPresent()) {
        engine::logInfo(
            engine::strCat("AppShell: full screen ", on ? "on" : "off", " (no window in this run)"));
        return;
    }
    engine::services::setFullscreen(on);
}

bool AppShell::IsFullScreen() {
    return engine::services::fullscreen();
}

std::string AppShell::ApplicationIdentifier() {
    return engine::Settings::get().text("app.id");
}

bool AppShell::SetClipboardText(const std::string& text) {
    return engine::services::setClipboardText(text);
}

std::string AppShell::GetClipboardText() {
    return engine::services::clipboardText();
}
