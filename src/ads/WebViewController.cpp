/*
 * Drives a web view plug-in by method name and handles the messages it sends back. Calls go out
 * through callStatic, which logs failures; messages come in through the receiver set in onCreated
 * and are sorted by receive. Two flags record which view is believed to be open, and the back
 * button acts on them, so each show, hide and hidden message has to keep them right.
 */
#include "ads/WebViewController.h"

#include "ads/AdManager.h"
#include "platform/core/Log.h"
#include "platform/services/WebView.h"
#include "platform/settings/Settings.h"
#include "services/AppShell.h"

WebViewController* WebViewController::instance = nullptr;

namespace {

std::string appId() { return engine::Settings::get().text("app.id"); }

}  // namespace

WebViewController::WebViewController() = default;

WebViewController::~WebViewController() {
    if (instance == this) instance = nullptr;
}

void WebViewController::onCreated() {
    instance = this;
    // The receiver looks up the instance on each message instead of capturing this, so a message
    // that arrives after destruction is dropped.
    engine::services::WebViewPlugin::setReceiver([](const std::string& method, const std::string& argument) {
        if (WebViewController::instance) WebViewController::instance->receive(method, argument);
    });
}

void WebViewController::onStarted() { callStatic("SetToastObj", {}); }

bool WebViewController::callStatic(const std::string& methodName, const std::vector<engine::services::PluginArg>& args) {
    // The plug-in call opens its handle, calls and releases it, also when the call fails.
    const bool ok = engine::services::WebViewPlugin::call(methodName, args);
    if (!ok) engine::logWarning(engine::strCat("web view: ", methodName, " failed"));
    return ok;
}

void WebViewController::LoadDummyUrls() {
    const AdManager* ads = AdManager::instance;
    if (!ads) return;
    callStatic("LoadDummyExitView", {ads->ExitLink});
    callStatic("LoadDummyMoreGamesView", {ads->MgLink});
}

void WebViewController::ShowToastMsg(const std::string& msg) {
    engine::logDebug("----------- callToShowToastMsg");
    callStatic("ShowToastMessage", {msg});
}

void WebViewController::ShowMoreGames() {
    const AdManager* ads = AdManager::instance;
    if (!ads) return;
    // The flag is set only when the call succeeded; otherwise the next back press would try to
    // hide a view that never opened.
    if (callStatic("showMoreGamesView", {ads->MgLink, appId()})) showWebView = true;
}

void WebViewController::BackPressedAction() {
    // With nothing open, a first press shows the exit view and a second hides it. An open
    // more-games view is dealt with first, one view per press.
    if (showWebView) {
        callStatic("hideWebView", {});
        showWebView = false;
    } else if (showExitView) {
        callStatic("hideWebView", {});
        showExitView = false;
    } else {
        const AdManager* ads = AdManager::instance;
        // The exit view is requested even without a manager, just with an empty link.
        if (callStatic("showExitView", {ads ? ads->ExitLink : std::string(), appId()})) showExitView = true;
    }
}

bool WebViewController::FBShare(const std::string& link) {
    // The link goes to the plug-in directly and not through AppShell::OpenURL, so the address
    // check is made here.
    if (!AppShell::isAllowedAddress(link)) {
        engine::logWarning(engine::strCat("web view: refusing to share \"", link, "\""));
        return false;
    }
    return callStatic("FBShare", {link});
}

bool WebViewController::shareIt(int descCode) { return callStatic("shareIt", {descCode}); }

std::string WebViewController::storeAddress(const std::string& id) {
    std::string clean;
    // Keeps only letters, digits, '.' and '_', so the id cannot add a path or further query
    // parameters: "com.a/b&c" becomes "com.abc". If nothing is left, the result is empty and
    // OpenLink opens nothing.
    for (char c : id)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_')
            clean.push_back(c);
    if (clean.empty()) return {};
    return "market://details?id=" + clean;
}

void WebViewController::OpenLink(const std::string& id) {
    engine::logInfo(engine::strCat("---------- OpenLink=", id));
    const std::string address = storeAddress(id);
    if (!address.empty()) AppShell::OpenURL(address);
}

void WebViewController::ExitApp(const std::string&) {
    engine::logInfo("----------ExitApp---");
    AppShell::Quit();
}

void WebViewController::WebViewHidden(const std::string&) {
    // The message does not say which view was hidden, so both flags are cleared, and the next back
    // press asks for the exit view.
    showWebView = false;
    showExitView = false;
}

bool WebViewController::receive(const std::string& methodName, const std::string& argument) {
    // Only these three names are acted on; for others the result is false, which the receiver in
    // onCreated ignores.
    if (methodName == "OpenLink") OpenLink(argument);
    else if (methodName == "ExitApp") ExitApp(argument);
    else if (methodName == "WebViewHidden") WebViewHidden(argument);
    else return false;
    return true;
}
