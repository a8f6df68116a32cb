/*
 * Shows a sheet with a link that can be copied, and reports one outcome to the caller.
 * openShareSheet() builds the panel and hands its SharePanel to the buttons, the back action and
 * the automatic answer, which all end in finish(). copy() records a successful copy, and finish()
 * turns that record into Shared or Dismissed, queues the answer through runLater() and destroys
 * the panel. When the sheet can't be offered, no panel is built and the outcome is Failed.
 */
#include "platform/services/ShareSheet.h"

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Desktop.h"
#include "platform/services/Later.h"
#include "platform/services/Overlay.h"
#include "platform/services/SheetUi.h"
#include "platform/services/Toast.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"

namespace engine::services {

const char* shareResultName(ShareResult r) {
    switch (r) {
        case ShareResult::Shared:
            return "shared";
        case ShareResult::Dismissed:
            return "dismissed";
        case ShareResult::Failed:
            return "failed";
    }
    // Reached only by a value outside the enum, for example one cast from an integer.
    return "?";
}

namespace {

using namespace sheet;

class SharePanel : public Cloneable<SharePanel, Behaviour> {
  public:
    std::string link;
    std::function<void(ShareResult)> done;
    bool copied = false;
    Text* status = nullptr;

    void copy() {
        if (setClipboardText(link)) {
            copied = true;
            logInfo(strCat("share: link copied: ", link));
            status->setText("Link copied to the clipboard");
            status->color = kGreen;
            showToast("Link copied");
        } else {
            // `copied` is left as it was: if an earlier press did copy the link, closing the sheet
            // still reports Shared.
            status->setText("There is no clipboard in this run");
            status->color = kRed;
        }
    }
    void finish() {
        // The Done button, the back key and the automatic answer can each get here; the first one
        // decides and later calls do nothing, so `done` is queued at most once.
        if (finished_) return;
        finished_ = true;
        const ShareResult r = copied ? ShareResult::Shared : ShareResult::Dismissed;
        logInfo(strCat("share: sheet closed (", shareResultName(r), ")"));
        // The lambda holds its own copies of the callback and the result, not `this`, because the
        // panel is destroyed on the next line and the answer runs on a later frame.
        if (done) runLater([fn = done, r] { fn(r); });
        GameObject::destroy(gameObject());
    }

  private:
    bool finished_ = false;
};

}  // namespace

void openShareSheet(const ShareRequest& request, std::function<void(ShareResult)> done) {
    if (Settings::get().flag("share.failure") || !Engine::exists()) {
        logWarning(strCat("share: the share sheet could not be offered for ", request.link));
        if (Engine::exists()) {
            showToast("Sharing failed. Try again later.");
            if (done) runLater([done] { done(ShareResult::Failed); });
        } else if (done) {
            // Without an engine runLater() would drop the answer, so here the caller hears Failed
            // before this function returns.
            done(ShareResult::Failed);
        }
        return;
    }
    logInfo(strCat("share: sheet for ", request.link));
    GameObject* panel =
        Overlay::openPanel(OverlayLayer::Sheet, "ShareSheet", {.modal = true, .suspendsTime = true});
    // The callbacks below hold this component as a plain pointer. It lives on the panel, so they
    // are valid only as long as the panel is.
    auto* p = panel->addComponent<SharePanel>();
    p->link = request.link;
    p->done = std::move(done);
    Overlay::setBackAction(panel, [p] { p->finish(); });

    // A sheet that rises from the bottom edge, as a phone's does.
    const Layout l = layoutRoot(panel, 0.0f);
    // `inner` leaves a margin of 44 on both sides, the same inset the icon and the status line
    // use: a card 1040 wide has 952 inside, one 760 wide has 672.
    const float w = l.pick(1040.0f, 760.0f), inner = w - 88.0f;
    GameObject* c =
        card(l.root, "ShareCard", {0.5f, 0.0f}, {0.0f, 24.0f}, {w, l.pick(430.0f, 540.0f)}, kCard, 36.0f);
    makeImage(c, "ShareGrip", roundedBox({96.0f, 10.0f}, 5.0f), {0.5f, 1.0f}, {0.0f, -16.0f}, {96.0f, 10.0f},
              {0.75f, 0.77f, 0.80f, 1.0f});
    makeImage(c, "ShareIcon", SpriteFactory::icon(Icon::Share, 128), {0.0f, 1.0f}, {44.0f, -48.0f},
              {60.0f, 60.0f}, kAccent);
    label(c, "ShareTitle", request.title, 38, {0.0f, 1.0f}, {124.0f, -44.0f}, {inner - 80.0f, 50.0f},
          TextAnchor::MiddleLeft, kInk, true);
    label(c, "ShareSubtitle",
          request.subtitle.empty() ? "Send the game's link to a friend" : request.subtitle, 24, {0.0f, 1.0f},
          {124.0f, -94.0f}, {inner - 80.0f, 36.0f}, TextAnchor::MiddleLeft, kMuted);
    GameObject* field =
        card(c, "ShareLinkField", {0.5f, 1.0f}, {0.0f, -150.0f}, {inner, 90.0f}, kField, 22.0f);
    field->getComponent<UiElement>()->clipChildren = true;
    Text* linkText = label(field, "ShareLink", request.link, 28, {0.0f, 0.5f}, {32.0f, 0.0f},
                           {inner - 64.0f, 80.0f}, TextAnchor::MiddleLeft, kInk)
                         ->getComponent<Text>();
    // The link stays on one line, and the field's clipping cuts off whatever is too long for it.
    linkText->wrap = false;
    // copy() writes to this text without a null check, so it has to be set before a button or the
    // automatic answer can call copy().
    p->status = label(c, "ShareStatus", "", 24, {0.0f, 1.0f}, {44.0f, -250.0f}, {inner, 36.0f},
                      TextAnchor::MiddleLeft, kMuted)
                    ->getComponent<Text>();
    // The wide card has room for two buttons of 420 side by side; the tall one stacks them at full
    // inner width, with Copy link 100 units above Done.
    if (!l.tall) {
        button(c, "ShareCopyBtn", "Copy link", {0.0f, 0.0f}, {44.0f, 36.0f}, {420.0f, kButtonHeight},
               Style::Secondary, p, [p] { p->copy(); });
        button(c, "ShareDoneBtn", "Done", {1.0f, 0.0f}, {-44.0f, 36.0f}, {420.0f, kButtonHeight},
               Style::Primary, p, [p] { p->finish(); });
    } else {
        button(c, "ShareCopyBtn", "Copy link", {0.5f, 0.0f}, {0.0f, 136.0f}, {inner, kButtonHeight},
               Style::Secondary, p, [p] { p->copy(); });
        button(c, "ShareDoneBtn", "Done", {0.5f, 0.0f}, {0.0f, 36.0f}, {inner, kButtonHeight}, Style::Primary,
               p, [p] { p->finish(); });
    }
    // Accepting copies first and then closes, so the result is Shared if the clipboard took the
    // link and Dismissed if it did not. Declining just closes.
    answerWhenNobodyIs(panel, [p](bool accept) {
        if (accept) p->copy();
        p->finish();
    });
}

bool shareSheetOpen() {
    GameObject* o = GameObject::find("ShareSheet");
    // After finish() the object may still be found for a while; the destroy request already counts
    // as closed.
    return o && o->activeInHierarchy() && !o->destroyRequested();
}

}  // namespace engine::services
