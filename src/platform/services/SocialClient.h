#pragma once
// The social network's stand-in client: a log-in prompt, a logged-in state that lasts for the
// run, and sharing a link through the share sheet while logged in.
#include <functional>
#include <string>

#include "platform/services/ShareSheet.h"

namespace engine::services {

class SocialClient {
  public:
    static constexpr const char* kNetworkName = "Stompbook";

    static bool loggedIn();
    static const std::string& userName();
    // Shows the log-in prompt (the permissions asked for are listed on it); `done` gets true
    // when the player logged in, on a later frame. Already logged in: true at once (later frame).
    static void logIn(std::function<void(bool loggedIn)> done = {});
    static void logOut();
    // Shares the link on the network: the log-in prompt first when needed, then the share sheet.
    // Not logged in after the prompt: Dismissed.
    static void shareLink(const std::string& link, std::function<void(ShareResult)> done = {});
    // Forgets the log-in (tests).
    static void reset();
};

}  // namespace engine::services
