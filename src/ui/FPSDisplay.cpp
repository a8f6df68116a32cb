/*
 * Keeps a running average of the real frame time and writes it, with the matching frame rate, into
 * a label on each update.
 */
#include "ui/FPSDisplay.h"

#include <cstdio>

#include "platform/core/Engine.h"

void FPSDisplay::onUpdate() {
    const float dt = engine::Time::unscaledDeltaTime();
    // Moves a tenth of the way to the new frame time. Starting from 0 with steady 16 ms frames it
    // reads 1.6 ms, then 3.04 ms, so the first readings show too high a rate.
    deltaTime += (dt - deltaTime) * 0.1f;
    msec = deltaTime * 1000.0f;
    fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    if (engine::Text* t = Fpstxtt.get()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", static_cast<double>(msec),
                      static_cast<double>(fps));
        t->text = buf;
    }
}
