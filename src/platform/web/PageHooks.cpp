// What the page's script (web/page.js) may ask of the program in the browser: where a button is
// on screen, and the preference store. The browser test drives the page with them; they do
// nothing the player could not do by touch. Exported by name (web/Web.cmake); built only there.
#ifdef __EMSCRIPTEN__

#include "platform/core/GameObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiElement.h"

#include <emscripten.h>

#include <cstdint>

extern "C" {

// The screen rectangle of a shown object named `name` into out[0..3] (x, y from the bottom
// left, width, height; drawable pixels). 0 when there is none, or it is hidden or not on a canvas.
EMSCRIPTEN_KEEPALIVE int dsButtonRect(const char* name, float* out) {
    // Pages may share names ("ClaimBtn"): the one shown counts.
    for (const engine::GameObject* o : engine::GameObject::findAll(name)) {
        if (!o->activeInHierarchy()) continue;
        const engine::UiRect r = engine::uiScreenRect(*o);
        if (r.empty()) continue;
        out[0] = r.x;
        out[1] = r.y;
        out[2] = r.width;
        out[3] = r.height;
        return 1;
    }
    return 0;
}

// 1 once the value is committed (and handed to the browser's storage).
EMSCRIPTEN_KEEPALIVE int dsSetPref(const char* key, int value) {
    return engine::Prefs::setInt(key, static_cast<std::int32_t>(value)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int dsGetPref(const char* key, int fallback) {
    return static_cast<int>(engine::Prefs::getInt(key, static_cast<std::int32_t>(fallback)));
}
}

#endif  // __EMSCRIPTEN__
