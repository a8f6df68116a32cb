#pragma once
// The web-view plug-in's stand-in. The game reaches it only through static calls by method
// name with an argument list, and it answers by calling the game's web-view controller's
// methods by name, each with one text argument, on the main thread on a later frame.
//
// Calls (name, arguments):
//   "FBShare"                 share link            the link is offered on the social network
//   "shareIt"                 reward code (int, 2)  the share sheet is offered with the game's link
//   "SetToastObj"             -                     toasts can be shown from now on
//   "ShowToastMessage"        message               the text shows briefly over the game
//   "LoadDummyExitView"       exit-page link        the exit page is prepared
//   "LoadDummyMoreGamesView"  more-games link       the more-games page is prepared
//   "showMoreGamesView"       link, application id  the more-games page covers the game
//   "showExitView"            link, application id  the exit page covers the game
//   "hideWebView"             -                     the page on screen closes
// Answers: "OpenLink" (a promoted game's package id, when the player taps it on the page),
// "ExitApp" (the player chose to leave on the exit page), "WebViewHidden" (a page closed).
//
// The pages are full-screen panels on the Sheet layer that name the address they were given,
// with a close button, "Open in browser" and, on the exit page, "Leave" and "Stay".
// A call with an unknown name or the wrong arguments fails: false and a log line.
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::services {

using PluginArg = std::variant<std::string, int>;

class WebViewPlugin {
  public:
    using Receiver = std::function<void(const std::string& method, const std::string& argument)>;

    // The game's controller that receives the answers (one; a new one replaces it).
    static void setReceiver(Receiver receiver);
    // Runs one static method; false when the call failed.
    static bool call(std::string_view method, const std::vector<PluginArg>& args = {});

    // What is on screen: "" (nothing), "moregames" or "exit", and its address.
    static std::string pageShowing();
    static std::string pageAddress();
    static std::string preparedExitLink();
    static std::string preparedMoreGamesLink();
    // Back to the start state (tests).
    static void reset();
};

}  // namespace engine::services
