#pragma once
// The application shell's "open this address in the system" (browser or app store).
//
// Only http, https and market addresses are accepted; anything else is refused with a log line.
// The launcher that hands an address to the desktop arrives with the platform-services work;
// until one is installed an accepted address is only logged. Tests install their own opener to
// see what the game asked for.
#include <functional>
#include <string>

class AppShell {
  public:
    using Opener = std::function<void(const std::string& address)>;

    // True when the address was accepted and passed on.
    static bool OpenURL(const std::string& address);
    // Replaces the launcher; an empty function restores the log-only default.
    static void setOpener(Opener opener);
    static bool isAllowedAddress(const std::string& address);
};
