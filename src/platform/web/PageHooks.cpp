// What the page's script (web/page.js) may ask of the program in the browser: where a button is
// on screen, the preference store, and a download through the game's own downloads. The browser
// test drives the page with them; they do nothing the player could not do by touch or the game
// does not do by itself. Exported by name (web/Web.cmake); built only there.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/net/Downloads.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiElement.h"

namespace {

std::map<int, std::shared_ptr<engine::net::Request>>& downloads() {
    static std::map<int, std::shared_ptr<engine::net::Request>> d;
    return d;
}

int keep(std::shared_ptr<engine::net::Request> r) {
    static int next = 1;
    downloads().emplace(next, std::move(r));
    return next++;
}

}  // namespace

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

// Starts a download of a text (picture 0) or a picture (1) with the game's limits; its number.
EMSCRIPTEN_KEEPALIVE int dsFetch(const char* url, int picture) {
    return keep(picture ? engine::net::fetchImage(url) : engine::net::fetchText(url));
}

// Download `id`'s result as JSON once it is over ({"ok", "status", "reason", "bytes", "width",
// "height"}), then forgotten; "" while it runs or for a number never given.
EMSCRIPTEN_KEEPALIVE const char* dsFetchResult(int id) {
    static std::string out;
    out.clear();
    auto it = downloads().find(id);
    if (it == downloads().end() || !it->second->done()) return out.c_str();
    const engine::net::FetchResult& r = it->second->result();
    out = nlohmann::json{{"ok", r.ok},         {"status", r.httpStatus},
                         {"reason", r.reason}, {"bytes", r.text.size()},
                         {"width", r.width},   {"height", r.height}}
              .dump();
    downloads().erase(it);
    return out.c_str();
}
}

#endif  // __EMSCRIPTEN__
