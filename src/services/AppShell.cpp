#include "services/AppShell.h"

#include "platform/core/Log.h"

namespace {
AppShell::Opener& opener() {
    static AppShell::Opener o;
    return o;
}
bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
}  // namespace

bool AppShell::isAllowedAddress(const std::string& address) {
    return startsWith(address, "http://") || startsWith(address, "https://") ||
           startsWith(address, "market://");
}

bool AppShell::OpenURL(const std::string& address) {
    if (!isAllowedAddress(address)) {
        engine::logWarning(engine::strCat("AppShell: refusing to open \"", address, "\""));
        return false;
    }
    if (opener()) {
        opener()(address);
    } else {
        engine::logInfo(engine::strCat("AppShell: open ", address));
    }
    return true;
}

void AppShell::setOpener(Opener o) {
    opener() = std::move(o);
}
