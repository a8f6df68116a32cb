/*
 * Keeps a pretend log-in as one flag shared by the whole process and builds the prompt that sets
 * it. The prompt's buttons, its back action and the unattended answer all end in the panel's
 * answer(), which records the result, queues the caller's callback for later and destroys the
 * panel. shareLink is built on logIn and opens the share sheet from its callback, after a true
 * result.
 */
#include "platform/services/SocialClient.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/HouseGame.h"
#include "platform/services/Later.h"
#include "platform/services/Overlay.h"
#include "platform/services/SheetUi.h"
#include "platform/services/Toast.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

namespace engine::services {

namespace {

using namespace sheet;

bool gLoggedIn = false;
const std::string kUser = "Player";
constexpr glm::vec4 kSocialBlue{0.23f, 0.35f, 0.60f, 1.0f};

class LoginPanel : public Cloneable<LoginPanel, Behaviour> {
  public:
    std::function<void(bool)> done;
    void answer(bool logIn) {
        // Several routes lead here, so the first answer wins; without the flag a second one could
        // call `done` twice.
        if (answered_) return;
        answered_ = true;
        if (logIn) {
            gLoggedIn = true;
            logInfo(strCat("social: logged in as ", kUser, " (public_profile, email)"));
            showToast(strCat("Logged in to ", SocialClient::kNetworkName, " as ", kUser));
        } else {
            logInfo("social: log-in cancelled");
        }
        // The callback is copied into the lambda because the panel holding `done` is destroyed
        // right after; capturing `this` instead would leave a dangling pointer.
        if (done) runLater([fn = done, logIn] { fn(logIn); });
        GameObject::destroy(gameObject());
    }

  private:
    bool answered_ = false;
};

}  // namespace

bool SocialClient::loggedIn() {
    return gLoggedIn;
}
const std::string& SocialClient::userName() {
    return kUser;
}
void SocialClient::reset() {
    gLoggedIn = false;
}

void SocialClient::logOut() {
    if (gLoggedIn) logInfo("social: logged out");
    gLoggedIn = false;
}

void SocialClient::logIn(std::function<void(bool)> done) {
    if (gLoggedIn || !Engine::exists()) {
        if (!Engine::exists()) logWarning("social: no log-in without the game running");
        if (done) {
            // Without an engine the callback runs inside this call, and it gets true if the flag
            // was still set from earlier.
            if (Engine::exists())
                runLater([done] { done(true); });
            else
                done(gLoggedIn);
        }
        return;
    }
    GameObject* panel =
        Overlay::openPanel(OverlayLayer::Sheet, "SocialLogin", {.modal = true, .suspendsTime = true});
    auto* p = panel->addComponent<LoginPanel>();
    p->done = std::move(done);
    // Going back counts as "Not now", so the caller still hears false.
    Overlay::setBackAction(panel, [p] { p->answer(false); });
    const Layout l = layoutRoot(panel);
    const float w = l.pick(820.0f, 760.0f);
    GameObject* c = card(l.root, "SocialCard", {0.5f, 0.5f}, {0, 0}, {w, 560.0f}, kCard, 36.0f);
    GameObject* head = card(c, "SocialHead", {0.5f, 1.0f}, {0, 0}, {w, 120.0f}, kSocialBlue, 36.0f);
    label(head, "SocialName", kNetworkName, 44, {0.5f, 0.5f}, {0, 0}, {700.0f, 70.0f},
          TextAnchor::MiddleCenter, kWhite, true);
    label(c, "SocialQuestion", strCat("Log in to ", kNetworkName, " to share ", houseGame().name), 32,
          {0.5f, 1.0f}, {0.0f, -150.0f}, {w - 60.0f, 50.0f}, TextAnchor::MiddleCenter, kInk, true);
    label(c, "SocialAsks", strCat(houseGame().name, " will receive:"), 26, {0.0f, 1.0f}, {70.0f, -222.0f},
          {680.0f, 40.0f}, TextAnchor::MiddleLeft, kMuted);
    const char* rights[] = {"your public profile", "your email address"};
    for (int i = 0; i < 2; ++i) {
        // Both rows step down by 50 units: the second icon sits at -322 and its text at -320.
        makeImage(c, strCat("SocialRightIcon", i + 1), SpriteFactory::icon(Icon::Check, 128), {0.0f, 1.0f},
                  {80.0f, -272.0f - i * 50.0f}, {36.0f, 36.0f}, kGreen);
        label(c, strCat("SocialRight", i + 1), rights[i], 26, {0.0f, 1.0f}, {130.0f, -270.0f - i * 50.0f},
              {600.0f, 40.0f}, TextAnchor::MiddleLeft, kInk);
    }
    // Two equal buttons with 50 units outside each and 40 between: a card 820 wide gives 340 each,
    // one 760 wide gives 310.
    const float bw = (w - 140.0f) / 2.0f;
    button(c, "SocialCancelBtn", "Not now", {0.0f, 0.0f}, {50.0f, 40.0f}, {bw, kButtonHeight},
           Style::Secondary, p, [p] { p->answer(false); });
    GameObject* ok = button(c, "SocialLoginBtn", "Log in", {1.0f, 0.0f}, {-50.0f, 40.0f}, {bw, kButtonHeight},
                            Style::Primary, p, [p] { p->answer(true); });
    // Style has no entry for the network's blue, so the finished button is tinted here.
    ok->getComponent<Image>()->color = kSocialBlue;
    answerWhenNobodyIs(panel, [p](bool accept) { p->answer(accept); });
}

void SocialClient::shareLink(const std::string& link, std::function<void(ShareResult)> done) {
    // Both values are copied, as the answer normally comes on a later frame, when the caller's
    // `link` may be gone.
    logIn([link, done](bool in) {
        if (!in) {
            if (done) done(ShareResult::Dismissed);
            return;
        }
        openShareSheet({.link = link,
                        .title = strCat("Share on ", kNetworkName),
                        .subtitle = strCat("Posting as ", kUser)},
                       done);
    });
}

}  // namespace engine::services
