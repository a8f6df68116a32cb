#pragma once
// Answers of the stand-ins for outside services come on the main thread on a later frame, as a
// platform's would: never from inside the call that asked.
#include <functional>

namespace engine::services {

// Runs `fn` during the next frame's update (game time suspension and pausing do not hold it).
// Without an engine it is dropped with a log line.
void runLater(std::function<void()> fn);

}  // namespace engine::services
