/*
 * Turns a list of named taps into touch events, at most one press or one lift per call. Each call
 * looks the current tap's button up afresh, waits for its rectangle to hold still, then presses
 * its centre; the next call lifts the finger before it considers another tap. A tap that times out
 * ends the whole script. The services' busy flag is raised while taps remain and cleared when the
 * script ends, fails or is destroyed.
 */
#include "platform/app/ScriptedPlayer.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/VirtualButton.h"
#include "platform/services/Answer.h"
#include "platform/ui/Button.h"
#include "platform/ui/GuiTexture.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {

constexpr int kFinger = 77;  // a finger id no real touch uses

// The walk starts at `o` itself, so an object counts as under itself, and a hit on a button's
// child counts as the button.
bool isUnder(const GameObject* o, const GameObject* ancestor) {
    for (const Transform* t = &o->transform(); t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

// Where a tap on `o` lands, if it is a visible, interactable widget: its screen rectangle.
std::optional<UiRect> tappableRect(Engine& e, GameObject* o) {
    if (!o->activeInHierarchy() || o->destroyRequested()) return std::nullopt;
    const UiRect screen{0.0f, 0.0f, static_cast<float>(e.screenWidth()),
                        static_cast<float>(e.screenHeight())};
    UiRect r;
    if (Button* b = o->getComponent<Button>()) {
        if (!b->interactable || !b->enabled()) return std::nullopt;
        r = uiScreenRect(*o);
        UiSystem* ui = e.system<UiSystem>();
        if (r.empty() || !screen.contains(r.center())) return std::nullopt;
        GameObject* hit = ui ? ui->raycast(r.center()) : nullptr;
        if (!hit || !isUnder(hit, o)) return std::nullopt;  // covered, or nothing takes the press
        return r;
    }
    if (VirtualButton* v = o->getComponent<VirtualButton>()) {
        if (!v->isActiveAndEnabled()) return std::nullopt;
        r = v->screenRect();
    } else if (GuiTexture* g = o->getComponent<GuiTexture>()) {
        if (!g->enabled()) return std::nullopt;
        r = g->screenRect();
    } else {
        return std::nullopt;
    }
    if (r.empty() || !screen.contains(r.center())) return std::nullopt;
    // Unlike a Button, these widgets pass when the raycast finds nothing; only a hit outside `o`
    // rules them out.
    if (UiSystem* ui = e.system<UiSystem>();
        ui && ui->raycast(r.center()) && !isUnder(ui->raycast(r.center()), o))
        return std::nullopt;
    return r;
}

}  // namespace

bool ScriptedPlayer::parseTap(const std::string& text, Tap& out, std::string* error) {
    // The last '@' splits, so a name may hold one itself: "A@B@2" is the name "A@B" at 2 s.
    // Without any '@', substr takes the whole text.
    const auto at = text.rfind('@');
    out = Tap{};
    out.name = text.substr(0, at);
    if (out.name.empty()) {
        if (error) *error = "--tap wants NAME or NAME@SECONDS, got '" + text + "'";
        return false;
    }
    if (at != std::string::npos) {
        const std::string s = text.substr(at + 1);
        char* end = nullptr;
        const float v = std::strtof(s.c_str(), &end);
        // Written as !(v >= 0) so that "nan", which strtof accepts, is refused too.
        if (s.empty() || !end || *end != '\0' || !(v >= 0.0f) || v > 3600.0f) {
            if (error) *error = "--tap NAME@SECONDS wants SECONDS from 0 to 3600, got '" + s + "'";
            return false;
        }
        out.at = v;
    }
    return true;
}

ScriptedPlayer::ScriptedPlayer(std::vector<Tap> taps) : taps_(std::move(taps)) {
    services::setScriptedPlayerBusy(!taps_.empty());
}

ScriptedPlayer::~ScriptedPlayer() {
    services::setScriptedPlayerBusy(false);
}

bool ScriptedPlayer::tappable(Engine& e, GameObject* o) { return tappableRect(e, o).has_value(); }

GameObject* ScriptedPlayer::findTappable(Engine& e, const std::string& name) {
    GameObject* labelled = nullptr;
    // The last made first: of two objects with one name, the newer one (a panel just opened).
    const auto& objects = e.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        GameObject* o = *it;
        if (o->name() == name) {
            if (tappableRect(e, o)) return o;
            continue;
        }
        if (!labelled && o->getComponent<Button>()) {
            Transform* t = o->transform().find("Text");
            Text* txt = t ? t->gameObject()->getComponent<Text>() : nullptr;
            // The search goes on after a label match, because an older object with the exact name
            // still wins.
            if (txt && txt->plainText() == name && tappableRect(e, o)) labelled = o;
        }
    }
    return labelled;
}

void ScriptedPlayer::beforeFrame(Engine& e) {
    if (lifting_) {
        e.input().touchUp(liftFinger_, {liftX_, liftY_});
        // Cleared before done() is asked, which counts a finger still down as unfinished.
        lifting_ = false;
        services::setScriptedPlayerBusy(!done());
        return;
    }
    if (next_ >= taps_.size()) return;
    const double now = e.unscaledTime();
    const Tap& tap = taps_[next_];
    if (tap.at && now < *tap.at) return;
    // The timeout runs from the later of the last press and the tap's own time: after a press at 4
    // s, a tap set for 10 s gives up at 40 s, not 34 s.
    if (tap.at && waitFrom_ < *tap.at) waitFrom_ = *tap.at;
    if (GameObject* o = findTappable(e, tap.name)) {
        const UiRect r = *tappableRect(e, o);
        // A button still flying in (a page's entry animation) is pressed once it stands still, as
        // a finger would: a press on a moving button would come up beside it and not click.
        if (o != aimed_ || !(r == aimedRect_)) {
            aimed_ = o;
            aimedRect_ = r;
            steadyFrames_ = 0;
            return;
        }
        // The first sighting only records the rectangle, so the press comes on the third unchanged
        // frame after it.
        if (++steadyFrames_ < kSteadyFrames) return;
        // Forgotten so that a following tap on the same button counts its steady frames anew.
        aimed_ = nullptr;
        const glm::vec2 c = r.center();
        e.input().touchDown(kFinger, c);
        lifting_ = true;
        liftFinger_ = kFinger;
        liftX_ = c.x;
        liftY_ = c.y;
        std::printf("tap %s at %.1f s\n", tap.name.c_str(), now);
        std::fflush(stdout);
        ++next_;
        waitFrom_ = now;
        return;
    }
    if (now - waitFrom_ >= kWaitSeconds) {
        std::printf("tap %s: not found\n", tap.name.c_str());
        std::fflush(stdout);
        failed_ = true;
        // Skipping to the end drops the remaining taps and makes done() true.
        next_ = taps_.size();
        services::setScriptedPlayerBusy(false);
    }
}

void ScriptedPlayer::finish() {
    // After a timeout next_ is already at the end, so the tap is not reported twice.
    if (next_ < taps_.size()) {
        std::printf("tap %s: not found\n", taps_[next_].name.c_str());
        std::fflush(stdout);
        failed_ = true;
        next_ = taps_.size();
    }
    services::setScriptedPlayerBusy(false);
}

float ScriptedPlayer::deadline() const {
    // Each tap may wait up to kWaitSeconds after its start time or the tap before it.
    float t = 0.0f;
    // Taps with no time, at 50 and at 60 give 30, then 50 + 30 = 80, then 80 + 30 = 110.
    for (const Tap& tap : taps_) t = (tap.at && *tap.at > t ? *tap.at : t) + kWaitSeconds;
    return t;
}

}  // namespace engine
