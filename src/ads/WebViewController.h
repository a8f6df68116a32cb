#pragma once
// The bridge to the web-view plug-in, which shows toasts, the share offers and the full-screen
// more-games and exit pages, and calls back into the game by method name (OpenLink, ExitApp,
// WebViewHidden). Every call goes through the plug-in's one entry point: open a handle, call one
// static method with its arguments, release the handle (also when the call fails, which is then
// passed on as false). Lives with the start scene's services and publishes itself in
// `instance` when created.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/services/WebView.h"

class WebViewController : public engine::Cloneable<WebViewController, engine::Behaviour> {
  public:
    static WebViewController* instance;

    WebViewController();
    ~WebViewController() override;

    bool showWebView = false;   // the more-games page is up
    bool showExitView = false;  // the exit page is up

    void LoadDummyUrls();
    void ShowToastMsg(const std::string& msg);
    void ShowMoreGames();
    void BackPressedAction();
    // Shares on the social network / offers the system share sheet; false when that failed.
    bool FBShare(const std::string& link);
    bool shareIt(int descCode);

    // Called by the plug-in, by name, with one text argument.
    void OpenLink(const std::string& id);
    void ExitApp(const std::string& s);
    void WebViewHidden(const std::string& s);
    // Delivers a call-back of the plug-in by its method name; false for an unknown name.
    bool receive(const std::string& methodName, const std::string& argument);

    // The store page address of a promoted game: "market://details?id=" and the identifier with
    // everything but package-identifier characters (letters, digits, '.', '_') left out; empty
    // when nothing is left.
    static std::string storeAddress(const std::string& id);

    // The plug-in's entry point: one static method by name. True when the call succeeded.
    static bool callStatic(const std::string& methodName, const std::vector<engine::services::PluginArg>& args);

  protected:
    void onCreated() override;
    void onStarted() override;
};
