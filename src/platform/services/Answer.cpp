#include "platform/services/Answer.h"

#include "platform/settings/Settings.h"

namespace engine::services {

namespace {
bool gPlayerPresent = false;
bool gScriptedBusy = false;
}  // namespace

void setPlayerPresent(bool present) {
    gPlayerPresent = present;
}
void setScriptedPlayerBusy(bool busy) {
    gScriptedBusy = busy;
}

bool answersAutomatically() {
    // Tested first, so even a fixed answer waits for scripted taps.
    if (gScriptedBusy) return false;
    if (Settings::get().text("answer") != "auto") return true;
    return !gPlayerPresent;
}

Answer automaticAnswer() {
    const std::string a = Settings::get().text("answer");
    return (a == "accept" || a == "watch") ? Answer::Accept : Answer::Cancel;
}

}  // namespace engine::services
