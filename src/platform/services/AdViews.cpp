#include "platform/services/AdViews.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Answer.h"
#include "platform/services/HouseGame.h"
#include "platform/services/HousePicture.h"
#include "platform/services/Overlay.h"
#include "platform/services/SheetUi.h"
#include "platform/services/StorePage.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"

namespace engine::services {

namespace {

// The house game the adverts promote: this game itself.
std::string houseStoreAddress() {
    return "market://details?id=" + houseGame().appId;
}

// Indexed 0 to 2 in two ways, by network number for an interstitial and by thirds of the running
// time for a video, so a change in length must be matched in both calculations.
const char* const kTaglines[] = {"Sixteen dinosaurs. One city. No brakes.",
                                 "Stomp the tankers before the clock runs out!",
                                 "Flatten the city, unlock a bigger beast."};

}  // namespace

// One advert on screen: counts real time (game time stands still under it), shows the close
// button or the video's end when due, answers for the player when nobody is there, and tells
// its network when it closes.
class AdPanel : public Cloneable<AdPanel, Behaviour> {
  public:
    int network = 1;
    AdFormat format = AdFormat::Interstitial;
    // Seconds. openAdView overwrites this and videoSeconds from the settings, so the values here
    // serve just an AdPanel made some other way.
    float closeDelay = 3.0f;
    float videoSeconds = 15.0f;

    // Interstitial parts.
    GameObject* closeBtn = nullptr;
    // Lies on the same spot as closeBtn; when the delay is over updateInterstitial hides it and
    // shows the button.
    GameObject* closeTimer = nullptr;
    Text* closeTimerText = nullptr;
    // Video parts.
    Image* progress = nullptr;
    Text* countdown = nullptr;
    Text* caption = nullptr;
    GameObject* skipBtn = nullptr;
    GameObject* videoCloseBtn = nullptr;
    GameObject* earned = nullptr;
    GameObject* picture = nullptr;

    // Ends the advert once. viaSkip changes the log line of a rewarded video and nothing else: the
    // network gets the same closed() call either way and has learnt of a reward from the event
    // posted earlier in updateVideo.
    void close(bool viaSkip) {
        if (done_) return;
        // Set before the network is called, so a second close or a click arriving during that
        // call, or before the panel is gone, returns at once.
        done_ = true;
        StandInAdNetwork& net = StandInAdNetwork::get(network);
        logInfo(strCat(
            "ads: ", net.name(), " ", adFormatName(format),
            format == AdFormat::Rewarded ? (viaSkip ? " skipped" : " closed after the reward") : " closed"));
        net.closed(format);
        GameObject::destroy(gameObject());
    }
    // A click is reported and opens the store page but leaves the advert open, with its clock
    // still running.
    void clicked() {
        if (done_) return;
        StandInAdNetwork::get(network).post(format, AdEvent::Clicked);
        openStorePage(houseStoreAddress());
    }
    bool rewarded() const { return rewarded_; }

  protected:
    void onUpdate() override {
        if (done_) return;
        // openAdView opens the panel with suspendsTime, so with scaled time neither the close
        // button nor the reward would come due.
        const float dt = Engine::current().unscaledDeltaTime();
        elapsed_ += dt;
        if (format == AdFormat::Interstitial)
            updateInterstitial();
        else
            updateVideo();
    }

  private:
    void updateInterstitial() {
        const bool canClose = elapsed_ >= closeDelay;
        // Once the button is active this block is passed over, so closableAt_ keeps the moment the
        // button appeared.
        if (canClose && !closeBtn->activeSelf()) {
            closeBtn->setActive(true);
            closeTimer->setActive(false);
            closableAt_ = elapsed_;
        }
        // Rounded up so that the count reads 3, 2, 1 and not 0: with a delay of 3 s, 0.4 s elapsed
        // gives ceil(2.6) = 3 and 2.9 s gives 1.
        if (!canClose)
            closeTimerText->setText(std::to_string(static_cast<int>(std::ceil(closeDelay - elapsed_))));
        // The wait counts from the moment the button appears, so a 3 s delay closes at about 3.6
        // s. automaticAnswer() is not asked, as an interstitial has nothing to accept or cancel.
        if (canClose && answersAutomatically() && elapsed_ - closableAt_ >= kAutomaticAnswerDelay)
            close(false);
    }

    // Derives bar, picture, caption and countdown from the elapsed time, then handles the end of
    // the video and last the automatic answer, so that the answer sees rewarded_ as of this frame.
    void updateVideo() {
        const float t = std::min(elapsed_, videoSeconds);
        // A length of zero or less counts as finished, which avoids the division and grants the
        // reward on the first update.
        progress->fillAmount = videoSeconds > 0.0f ? t / videoSeconds : 1.0f;
        // The "video": the picture drifts and grows slowly, the captions change every few seconds.
        if (picture) {
            const float k = progress->fillAmount;
            // Grows from 1.0 to 1.12 over the video, and stays there once the bar is full.
            picture->transform().setLocalScale({1.0f + 0.12f * k, 1.0f + 0.12f * k, 1.0f});
        }
        // Thirds of the video pick the caption: with 15 s, 7.5 s gives 0.5 * 3 = 1.5, so scene 1.
        // The min is for the end, where 1.0 * 3 = 3 would lie past the last tagline.
        const int scene = std::min(2, static_cast<int>(progress->fillAmount * 3.0f));
        if (caption) caption->setText(kTaglines[scene]);
        if (!rewarded_) {
            const int left = static_cast<int>(std::ceil(videoSeconds - t));
            countdown->setText(strCat("Reward in ", left, " s"));
            // Reached once, thanks to rewarded_. The reward is posted when the video ends and not
            // on closing, so it comes before the network's closed() call.
            if (elapsed_ >= videoSeconds) {
                rewarded_ = true;
                endedAt_ = elapsed_;
                StandInAdNetwork& net = StandInAdNetwork::get(network);
                logInfo(strCat("ads: ", net.name(), " rewarded video watched to the end"));
                net.post(format, AdEvent::Rewarded);
                countdown->setText("Reward earned");
                skipBtn->setActive(false);
                videoCloseBtn->setActive(true);
                earned->setActive(true);
            }
        }
        if (!answersAutomatically()) return;
        // Cancel skips 0.6 s after opening; accept waits for the reward and 0.6 s more, about 15.6
        // s for a 15 s video.
        if (automaticAnswer() == Answer::Cancel) {
            if (!rewarded_ && elapsed_ >= kAutomaticAnswerDelay) close(true);
        } else if (rewarded_ && elapsed_ - endedAt_ >= kAutomaticAnswerDelay) {
            close(false);
        }
    }

    float elapsed_ = 0.0f;
    float closableAt_ = 0.0f;
    float endedAt_ = 0.0f;
    bool rewarded_ = false;
    bool done_ = false;
};

namespace {

using namespace sheet;

// Fills the card and the AdPanel's interstitial parts. l.pick takes the value for a wide screen
// first and the one for a tall screen second.
void buildInterstitial(GameObject* panel, AdPanel* ad, const StandInAdNetwork& net) {
    const Layout l = layoutRoot(panel);
    const glm::vec2 cardSize = l.pick(glm::vec2{1120.0f, 720.0f}, glm::vec2{760.0f, 1160.0f});
    GameObject* c = card(l.root, "AdCard", {0.5f, 0.5f}, {0, 0}, cardSize, kCardDark, 36.0f);
    // The picture: a tap on it is a click on the advert.
    const glm::vec2 picSize = l.pick(glm::vec2{1072.0f, 490.0f}, glm::vec2{712.0f, 712.0f * 0.5f});
    GameObject* pic =
        makeButton(c, "AdPicture", housePicture(net.number()), {0.5f, 1.0f}, {0.0f, -24.0f}, picSize);
    pic->getComponent<Button>()->addOnClick(ad, [ad](GameObject*) { ad->clicked(); });
    adBadge(c, {0.0f, 1.0f}, {44.0f, -44.0f});
    label(c, "AdNetwork", net.name(), 24, {0.0f, 1.0f}, {120.0f, -44.0f}, {400.0f, 36.0f},
          TextAnchor::MiddleLeft, {1.0f, 1.0f, 1.0f, 0.92f}, true);

    // Counts on numbers from 1: networks 1, 2 and 3 get taglines 0, 1 and 2, and 4 starts over,
    // while a number of 0 would give index -1.
    const char* tagline = kTaglines[(net.number() - 1) % 3];
    const glm::vec4 soft{0.80f, 0.84f, 0.90f, 1.0f};
    if (!l.tall) {
        label(c, "AdTitle", houseGame().name, 56, {0.0f, 0.0f}, {48.0f, 112.0f}, {620.0f, 70.0f},
              TextAnchor::MiddleLeft, kWhite, true);
        label(c, "AdTagline", tagline, 28, {0.0f, 0.0f}, {48.0f, 50.0f}, {700.0f, 56.0f},
              TextAnchor::MiddleLeft, soft);
        button(c, "AdInstallBtn", "Play free", {1.0f, 0.0f}, {-48.0f, 56.0f}, {300.0f, kButtonHeight},
               Style::Good, ad, [ad] { ad->clicked(); });
    } else {
        label(c, "AdTitle", houseGame().name, 64, {0.5f, 1.0f}, {0.0f, -430.0f}, {700.0f, 80.0f},
              TextAnchor::MiddleCenter, kWhite, true);
        label(c, "AdTagline", tagline, 32, {0.5f, 1.0f}, {0.0f, -520.0f}, {680.0f, 110.0f},
              TextAnchor::MiddleCenter, soft);
        const char* points[] = {"16 dinosaurs to unlock", "20 levels of city to flatten", "Free to play"};
        for (int i = 0; i < 3; ++i) {
            makeImage(c, strCat("AdPointIcon", i + 1), SpriteFactory::icon(Icon::Star, 128), {0.0f, 1.0f},
                      {90.0f, -670.0f - i * 72.0f}, {44.0f, 44.0f}, kAdYellow);
            label(c, strCat("AdPoint", i + 1), points[i], 30, {0.0f, 1.0f}, {156.0f, -666.0f - i * 72.0f},
                  {540.0f, 52.0f}, TextAnchor::MiddleLeft, kWhite);
        }
        button(c, "AdInstallBtn", "Play free", {0.5f, 0.0f}, {0.0f, 48.0f}, {660.0f, 110.0f}, Style::Good, ad,
               [ad] { ad->clicked(); });
    }

    ad->closeBtn = closeButton(
        c, "AdCloseBtn", {1.0f, 1.0f}, {-28.0f, -28.0f}, ad, [ad] { ad->close(false); }, true);
    // Must start hidden: updateInterstitial takes an active button as the sign that the delay has
    // been handled, and would then leave the timer up.
    ad->closeBtn->setActive(false);
    ad->closeTimer = makeImage(c, "AdCloseTimer", SpriteFactory::circle(128), {1.0f, 1.0f}, {-28.0f, -28.0f},
                               {80.0f, 80.0f}, {0.0f, 0.0f, 0.0f, 0.55f});
    ad->closeTimerText = label(ad->closeTimer, "Text", "", 34, {0.5f, 0.5f}, {0, 0}, {80.0f, 80.0f},
                               TextAnchor::MiddleCenter, kWhite, true)
                             ->getComponent<Text>();
}

// Fills the panel for a rewarded video and sets the AdPanel's video parts. This must happen before
// its first update, which uses the bar, the countdown and the buttons without a null check.
void buildVideo(GameObject* panel, AdPanel* ad, const StandInAdNetwork& net) {
    const Layout l = layoutRoot(panel);
    GameObject* r = l.root;
    // The frame of the "video": the picture fills the middle and zooms slowly.
    const glm::vec2 frame = l.pick(glm::vec2{1200.0f, 600.0f}, glm::vec2{800.0f, 400.0f});
    GameObject* screen = makeUiObject(r, "VideoScreen", {0.5f, 0.5f}, {0.0f, l.pick(20.0f, 60.0f)}, frame);
    // Without clipping the zoomed picture would reach outside the frame: 1200 x 600 grows to 1344
    // x 672.
    screen->getComponent<UiElement>()->clipChildren = true;
    ad->picture =
        makeButton(screen, "VideoPicture", housePicture(net.number() + 3), {0.5f, 0.5f}, {0, 0}, frame);
    ad->picture->getComponent<Button>()->addOnClick(ad, [ad](GameObject*) { ad->clicked(); });
    const glm::vec2 capSize = l.pick(glm::vec2{900.0f, 80.0f}, glm::vec2{760.0f, 110.0f});
    // On a wide screen the caption lies inside the frame near its lower edge. On a tall one it
    // belongs to the root and sits below the frame, whose lower edge is at 60 - 200 = -140 while
    // the caption is centred on -240.
    GameObject* capBack = makeImage(l.tall ? r : screen, "VideoCaptionBack", roundedBox(capSize, 24.0f),
                                    {0.5f, l.tall ? 0.5f : 0.0f}, {0.0f, l.pick(28.0f, -240.0f)}, capSize,
                                    {0.0f, 0.0f, 0.0f, 0.55f});
    capBack->getComponent<Image>()->raycastTarget = false;
    ad->caption = label(capBack, "VideoCaption", kTaglines[0], 32, {0.5f, 0.5f}, {0, 0},
                        capSize - glm::vec2(20.0f, 4.0f), TextAnchor::MiddleCenter, kWhite, true)
                      ->getComponent<Text>();

    // Top bar: what this is and how long it runs.
    adBadge(r, {0.0f, 1.0f}, {40.0f, -32.0f});
    label(r, "AdNetwork", net.name(), 26, {0.0f, 1.0f}, {116.0f, -32.0f}, {420.0f, 36.0f},
          TextAnchor::MiddleLeft, kWhite, true);
    GameObject* pill = makeImage(r, "VideoCountdownBack", roundedBox({300.0f, 60.0f}, 30.0f), {1.0f, 1.0f},
                                 {-40.0f, -20.0f}, {300.0f, 60.0f}, {1.0f, 1.0f, 1.0f, 0.14f});
    ad->countdown = label(pill, "VideoCountdown", "", 28, {0.5f, 0.5f}, {0, 0}, {290.0f, 56.0f},
                          TextAnchor::MiddleCenter, kWhite, true)
                        ->getComponent<Text>();

    // Bottom bar: progress, skip / close.
    const float barWidth = l.pick(820.0f, 720.0f);
    const glm::vec2 barPos = l.pick(glm::vec2{40.0f, 62.0f}, glm::vec2{40.0f, 170.0f});
    GameObject* bar = makeImage(r, "VideoProgressBack", roundedBox({barWidth, 20.0f}, 10.0f), {0.0f, 0.0f},
                                barPos, {barWidth, 20.0f}, {1.0f, 1.0f, 1.0f, 0.25f});
    GameObject* fill = makeImage(bar, "VideoProgress", roundedBox({barWidth, 20.0f}, 10.0f), {0.0f, 0.5f},
                                 {0, 0}, {barWidth, 20.0f}, kAdYellow);
    ad->progress = fill->getComponent<Image>();
    ad->progress->fillMethod = FillMethod::Horizontal;
    ad->progress->fillAmount = 0.0f;

    const glm::vec2 btnAnchor = l.pick(glm::vec2{1.0f, 0.0f}, glm::vec2{0.5f, 0.0f});
    const glm::vec2 btnPos = l.pick(glm::vec2{-40.0f, 30.0f}, glm::vec2{0.0f, 40.0f});
    const glm::vec2 btnSize = l.pick(glm::vec2{300.0f, kButtonHeight}, glm::vec2{720.0f, 100.0f});
    ad->skipBtn = button(r, "VideoSkipBtn", "Skip", btnAnchor, btnPos, btnSize, Style::Quiet, ad,
                         [ad] { ad->close(true); });
    label(ad->skipBtn, "Hint", "no reward", 22, {0.5f, 0.0f}, {0.0f, 8.0f}, {btnSize.x, 24.0f},
          TextAnchor::MiddleCenter, {1.0f, 1.0f, 1.0f, 0.6f});
    ad->videoCloseBtn = button(r, "VideoCloseBtn", "Close", btnAnchor, btnPos, btnSize, Style::Good, ad,
                               [ad] { ad->close(false); });
    // Hidden until the reward, as it lies exactly where the skip button is.
    ad->videoCloseBtn->setActive(false);
    ad->earned = makeImage(screen, "VideoEarned", roundedBox({460.0f, 120.0f}, 36.0f), {0.5f, 0.5f},
                           {0.0f, 0.0f}, {460.0f, 120.0f}, kGreen);
    makeImage(ad->earned, "Icon", SpriteFactory::icon(Icon::Check), {0.0f, 0.5f}, {28.0f, 0.0f},
              {72.0f, 72.0f}, kWhite);
    label(ad->earned, "Text", "Reward earned!", 38, {0.0f, 0.5f}, {116.0f, 0.0f}, {330.0f, 100.0f},
          TextAnchor::MiddleLeft, kWhite, true);
    ad->earned->setActive(false);
}

// The name is how a banner is found again, so opening and closing must both take it from here. A
// format other than Standard counts as the medium one.
const char* bannerObjectName(BannerFormat f) {
    return f == BannerFormat::Standard ? "AdBanner" : "AdMediumBanner";
}

}  // namespace

// Opens the panel and wires it in one go, so that the parts are there before the first update.
// Without an engine it returns with nothing opened, and no closed() call follows.
void openAdView(StandInAdNetwork& net, AdFormat format) {
    if (!Engine::exists()) return;
    const bool video = format == AdFormat::Rewarded;
    GameObject* panel = Overlay::openPanel(OverlayLayer::Advert, video ? "RewardedVideo" : "Interstitial",
                                           {.modal = true, .suspendsTime = true, .dim = 1.0f});
    auto* ad = panel->addComponent<AdPanel>();
    ad->network = net.number();
    ad->format = format;
    const Settings& s = Settings::get();
    ad->closeDelay = static_cast<float>(s.number("ads.interstitial_close_delay"));
    ad->videoSeconds = static_cast<float>(s.number("ads.video_seconds"));
    if (video)
        buildVideo(panel, ad, net);
    else
        buildInterstitial(panel, ad, net);
}

void openBannerView(StandInAdNetwork& net, BannerFormat format) {
    if (!Engine::exists()) return;
    GameObject* layer = Overlay::layer(OverlayLayer::Banner);
    const char* name = bannerObjectName(format);
    // Whichever network put it there, an earlier banner of this format goes first, since the name
    // stands for one banner at a time.
    if (GameObject* old = GameObject::find(name)) GameObject::destroy(old);
    const int n = net.number();
    auto onClick = [] { openStorePage(houseStoreAddress()); };
    if (format == BannerFormat::Standard) {
        // A strip at the top centre (see kStandardBannerTop).
        const glm::vec2 size{kStandardBannerWidth, kStandardBannerHeight};
        GameObject* b = card(layer, name, {0.5f, 1.0f}, {0.0f, -kStandardBannerTop}, size, kCard, 14.0f);
        b->addComponent<Button>()->addOnClick([onClick](GameObject*) { onClick(); });
        makeImage(b, "BannerPicture", housePicture(n), {0.0f, 0.5f}, {6.0f, 0.0f}, {100.0f, 56.0f});
        label(b, "BannerTitle", houseGame().name, 24, {0.0f, 1.0f}, {114.0f, -6.0f}, {150.0f, 32.0f},
              TextAnchor::MiddleLeft, kInk, true);
        label(b, "BannerTagline", "Stomp the whole city!", 18, {0.0f, 0.0f}, {114.0f, 8.0f}, {200.0f, 26.0f},
              TextAnchor::MiddleLeft, kMuted);
        GameObject* go = makeImage(b, "BannerPlay", roundedBox({88.0f, 52.0f}, 26.0f), {1.0f, 0.5f},
                                   {-10.0f, 0.0f}, {88.0f, 52.0f}, kGreen);
        go->getComponent<Image>()->raycastTarget = false;
        label(go, "Text", "Play", 22, {0.5f, 0.5f}, {0, 0}, {88.0f, 52.0f}, TextAnchor::MiddleCenter, kWhite,
              true);
        // Shrinks the badge to 44 x 24 for the low strip. Box, sprite, font and text area each
        // have their own size and must change together; the lookup relies on adBadge making a
        // child named Text.
        GameObject* badge = adBadge(b, {1.0f, 1.0f}, {-104.0f, -5.0f});
        badge->getComponent<UiElement>()->size = {44.0f, 24.0f};
        badge->getComponent<Image>()->sprite = roundedBox({44.0f, 24.0f}, 8.0f);
        badge->transform().find("Text")->gameObject()->getComponent<Text>()->fontSize = 17;
        badge->transform().find("Text")->gameObject()->getComponent<UiElement>()->size = {44.0f, 24.0f};
    } else {
        // The medium rectangle in the top-left corner (see kMediumBannerInset).
        const glm::vec2 size{kMediumBannerWidth, kMediumBannerHeight};
        GameObject* b = card(layer, name, {0.0f, 1.0f}, {kMediumBannerInset, -kMediumBannerInset}, size, kCard,
                             20.0f);
        b->addComponent<Button>()->addOnClick([onClick](GameObject*) { onClick(); });
        makeImage(b, "BannerPicture", housePicture(n + 6), {0.5f, 1.0f}, {0.0f, -8.0f}, {314.0f, 176.0f});
        adBadge(b, {0.0f, 1.0f}, {16.0f, -16.0f});
        label(b, "BannerTitle", houseGame().name, 28, {0.0f, 0.0f}, {16.0f, 48.0f}, {190.0f, 38.0f},
              TextAnchor::MiddleLeft, kInk, true);
        label(b, "BannerTagline", net.name(), 20, {0.0f, 0.0f}, {16.0f, 16.0f}, {190.0f, 30.0f},
              TextAnchor::MiddleLeft, kMuted);
        GameObject* go = makeImage(b, "BannerPlay", roundedBox({104.0f, 64.0f}, 32.0f), {1.0f, 0.0f},
                                   {-12.0f, 20.0f}, {104.0f, 64.0f}, kGreen);
        go->getComponent<Image>()->raycastTarget = false;
        label(go, "Text", "Play", 26, {0.5f, 0.5f}, {0, 0}, {104.0f, 64.0f}, TextAnchor::MiddleCenter, kWhite,
              true);
    }
}

// The network is not looked at: a banner of this format is removed whoever opened it, and with
// none up nothing happens.
void closeBannerView(StandInAdNetwork&, BannerFormat format) {
    if (!Engine::exists()) return;
    if (GameObject* b = GameObject::find(bannerObjectName(format))) GameObject::destroy(b);
}

}  // namespace engine::services
