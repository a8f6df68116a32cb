#pragma once
// The in-game stand-in for the app store:
//   market://details?id=X       a store page for the app X (rate, install, close)
//   market://search?q=pub:NAME  a store search page for the publisher NAME
// It opens on the Sheet overlay layer. Anything else is refused with a log line.
#include <string>

namespace engine::services {

// True when the address was a store address and its page opened (or, with no engine, was logged).
bool openStorePage(const std::string& address);

}  // namespace engine::services
