/*
 * Switches full screen off and then on again through a timer, once, with a stored preference as
 * the mark that it was done.
 */
#include "ads/FullScreenController.h"

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/settings/Settings.h"
#include "services/AppShell.h"

namespace {
void setFullScreen(bool on) { AppShell::SetFullScreen(on); }
}  // namespace

FullScreenController::FullScreenController() { method("ShowFullScreen", &FullScreenController::ShowFullScreen); }

void FullScreenController::onCreated() {
    if (engine::Prefs::getInt("EnableFullScreen", 0) != 0) return;
    if (engine::Settings::get().text("window.fullscreen") != "auto") return;
    setFullScreen(false);
    invoke("ShowFullScreen", 1.0f);
}

void FullScreenController::ShowFullScreen() {
    setFullScreen(true);
    // Stored only after the switch, so a run that ends during the delay tries again next time.
    engine::Prefs::setInt("EnableFullScreen", 1);
}
