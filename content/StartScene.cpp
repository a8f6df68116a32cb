/*
 * Builds the start scene: one kept object that carries the service components, the title screen,
 * and the overlay pages and cards that those services show. buildStartScene creates the kept
 * object, copies settings into the components and passes the object to the page builders. Each
 * page builder adds its own component, makes the widgets under an Overlay panel or layer and links
 * both ways: the component's fields point at the widgets, and the click handlers reach the
 * component through an engine::Ref. The small helpers at the top give the pages their common
 * labels, buttons and cards.
 */
#include "content/StartScene.h"

#include <optional>
#include <string>

#include "ads/AdController.h"
#include "ads/AdManager.h"
#include "ads/CallbacksController.h"
#include "ads/CoinsAddedPopUp.h"
#include "ads/FullScreenController.h"
#include "ads/LCMoreGames.h"
#include "ads/MenuAdPage.h"
#include "ads/MenuSample.h"
#include "ads/SocialBtnsController.h"
#include "ads/WebViewController.h"
#include "ads/XMLReader.h"
#include "ads/bannerAd.h"
#include "content/MenuScene.h"
#include "content/UiStyle.h"
#include "menu/WelcomeGiftPage.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Overlay.h"
#include "platform/services/SheetUi.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiElement.h"
#include "services/FirebaseManager.h"
#include "services/PlayServicesController.h"
#include "services/RatePage.h"
#include "services/SharePage.h"
#include "state/KeepAlive.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Icon;
using engine::SpriteFactory;
using engine::TextAnchor;
using engine::services::Overlay;
using engine::services::OverlayLayer;

// One argument fills all four components, so alpha is 1 too. This is the default colour of
// label().
const glm::vec4 kWhite{1.0f};
const glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
const glm::vec4 kPanel{0.10f, 0.13f, 0.20f, 0.97f};
const glm::vec4 kGreen{0.22f, 0.66f, 0.32f, 1.0f};
const glm::vec4 kRed{0.80f, 0.22f, 0.20f, 1.0f};

// Creates an object that carries KeepAlive, so it stays when the next scene loads. What belongs to
// the start scene alone, such as StartCanvas, is made without it.
GameObject* kept(const char* name) {
    GameObject* o = GameObject::create(name);
    o->addComponent<KeepAlive>();
    return o;
}

// The text is anchored at the middle of its parent, so `pos` is an offset from there. It returns
// the Text component and not the object, so callers can store it in a component's field or go on
// setting it up.
engine::Text* label(GameObject* parent, const std::string& name, const std::string& text, int size, glm::vec2 pos,
                    glm::vec2 box, glm::vec4 color = kWhite, engine::FontStyle style = engine::FontStyle::Normal) {
    GameObject* o = engine::makeText(parent, name, text, size, {0.5f, 0.5f}, pos, box, TextAnchor::MiddleCenter, color);
    auto* t = o->getComponent<engine::Text>();
    t->fontStyle = style;
    return t;
}

// A rounded button with a caption (and an icon left of it).
GameObject* button(GameObject* parent, const std::string& name, const std::string& caption, glm::vec2 anchor,
                   glm::vec2 pos, glm::vec2 size, glm::vec4 color, std::optional<Icon> icon,
                   std::function<void()> onClick, engine::Object* owner) {
    // The sprite is made at the button's own size, with fractions dropped, so the corner radius of
    // 22 is not stretched when the button is drawn.
    GameObject* b = engine::makeButton(parent, name,
                                       SpriteFactory::roundedRect(static_cast<int>(size.x), static_cast<int>(size.y), 22),
                                       anchor, pos, size, {}, color);
    // The listener keeps its own copy of onClick, so callers can pass a temporary lambda. The
    // clicked object is dropped, as the handlers here don't need it.
    b->getComponent<engine::Button>()->addOnClick(owner, [onClick](GameObject*) { onClick(); });
    // Icon size and offset follow the button's height. A button 92 high gets an icon of 57.04, and
    // its offset from the left edge is 50.6 - 28.52 = 22.08.
    const float iconSize = size.y * 0.62f;
    if (icon) {
        GameObject* i = engine::makeImage(b, "Icon", SpriteFactory::icon(*icon), {0.0f, 0.5f},
                                          {size.y * 0.55f - iconSize * 0.5f, 0.0f}, {iconSize, iconSize});
        // The icon lies over the button and must not take the click meant for it.
        i->getComponent<engine::Image>()->raycastTarget = false;
    }
    if (!caption.empty()) {
        // With an icon the caption moves right and gets less room. A 420 by 92 button gives a
        // shift of 27.6, a room of 346.4 and a font size of 34 (34.96 cut to a whole number).
        // Without an icon, a 230 by 84 button gives no shift, a room of 210 and size 28.
        const float shift = icon ? size.y * 0.3f : 0.0f;
        const float room = icon ? size.x - size.y * 0.8f : size.x - 20.0f;
        engine::Text* t = label(b, "Text", caption, static_cast<int>(size.y * (icon ? 0.38f : 0.34f)), {shift, 0.0f},
                                {room, size.y}, kWhite, engine::FontStyle::Bold);
        // Keeps the caption on one line, since the font size is worked out from the button's
        // height and takes no account of the caption's length.
        t->wrap = false;
    }
    return b;
}

// A round close button with a cross.
GameObject* closeButton(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                        std::function<void()> onClick, engine::Object* owner) {
    // The whole 84 unit circle takes the click, while the cross on it is only 50 wide and is no
    // click target itself. `pos` counts from the anchor, so {-14, -14} at anchor {1, 1} lies
    // inside the parent's top right corner.
    GameObject* b = engine::makeButton(parent, name, SpriteFactory::circle(96), anchor, pos, {84, 84}, {}, kRed);
    b->getComponent<engine::Button>()->addOnClick(owner, [onClick](GameObject*) { onClick(); });
    engine::makeImage(b, "Cross", SpriteFactory::icon(Icon::Close), {0.5f, 0.5f}, {0, 0}, {50, 50})
        ->getComponent<engine::Image>()
        ->raycastTarget = false;
    return b;
}

// A dark rounded card with a gold rim (the card object itself is the rim).
GameObject* card(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    // The extra 8 is both sides together, so the rim is 4 wide: a 152 by 206 face gets a 160 by
    // 214 rim. The corner radii, 38 and 34, differ by the same 4, which keeps the rim even around
    // the corners.
    const glm::vec2 outer = size + glm::vec2(8.0f);  // see kMoreGamesCardFrame
    GameObject* c = engine::makeImage(parent, name,
                                      SpriteFactory::roundedRect(static_cast<int>(outer.x), static_cast<int>(outer.y), 38),
                                      anchor, pos, outer, kGold);
    // The face has to be the card's first child. Callers add their content to the returned rim
    // object, and that content must lie over the face.
    GameObject* face = engine::makeImage(c, "Face",
                                         SpriteFactory::roundedRect(static_cast<int>(size.x), static_cast<int>(size.y), 34),
                                         {0.5f, 0.5f}, {0, 0}, size, kPanel);
    face->getComponent<engine::Image>()->raycastTarget = false;
    return c;
}

// A card beside the complete or fail page: at the right edge of a wide screen, in the middle; on
// a tall screen, which has no room beside the page, at the top right, level with the medium banner
// in the other corner (the page stands below both).
void placeSideCard(GameObject* card, float margin) {
    // The layout is taken from the card's parent, so the card must already have one. Both side
    // cards hang under the Banner layer and so register with the same layout object.
    content::ui_style::shapeLayout(card->transform().parent()->gameObject())
        ->add(card, {{1.0f, 1.0f}, {-margin, -engine::services::kMediumBannerInset}});
}

// ---- the service pages ----------------------------------------------------------------------------

void buildCoinsAddedPopUp(GameObject* services) {
    // The component sits on the kept services object while its widgets live in the overlay, so the
    // fields set below are its only link to them here.
    auto* pop = services->addComponent<CoinsAddedPopUp>();
    GameObject* page = Overlay::openPanel(OverlayLayer::Popup, "CoinsAddedPopUp", {.modal = true, .dim = 0.55f});
    GameObject* panel = card(page, "CoinsPanel", {0.5f, 0.5f}, {0, 0}, {660, 430});
    engine::makeImage(panel, "CoinIcon", SpriteFactory::icon(Icon::Coin, 160), {0.5f, 1.0f}, {0, -30}, {130, 130},
                      kGold)
        ->getComponent<engine::Image>()
        ->raycastTarget = false;
    pop->Desc = label(panel, "Desc", "Thank you!", 42, {0, 30}, {600, 60}, kGold, engine::FontStyle::Bold);
    pop->RewardDesc = label(panel, "RewardDesc", "", 34, {0, -30}, {600, 50});
    // The handlers hold this Ref and not the raw pointer. They test get() on each click, so a
    // click that finds no component does nothing.
    engine::Ref<CoinsAddedPopUp> ref(pop);
    // The same setting fills AdManager's RewardToWatchAnotherVideo in buildStartScene, so the
    // amount on the button and the amount given to AdManager agree. The caption is made once: a
    // setting of 50 gives "+50", and a later change would not show.
    const int more = static_cast<int>(engine::Settings::get().integer("ads.watch_again_coins"));
    button(panel, "CoinsWatchVideoBtn", engine::strCat("Watch again  +", more), {0.5f, 0.0f}, {0, 48}, {420, 92},
           kGreen, Icon::Video, [ref] {
               if (CoinsAddedPopUp* p = ref.get()) p->WatchVideoClick();
           },
           pop);
    pop->CloseBtn = closeButton(panel, "CoinsCloseBtn", {1.0f, 1.0f}, {-14, -14}, [ref] {
        if (CoinsAddedPopUp* p = ref.get()) p->Close();
    }, pop);
    // Page is the whole modal panel with its dimmed background, PopUp only the card on it.
    pop->Page = page;
    pop->PopUp = panel;
}

void buildMenuAdPage(GameObject* services) {
    auto* ad = services->addComponent<MenuAdPage>();
    GameObject* page = Overlay::openPanel(OverlayLayer::Advert, "MenuAdPage", {.modal = true, .dim = 0.85f});
    engine::Ref<MenuAdPage> ref(ad);
    // The picture is itself the button and starts without a sprite; MenuAdImg, set below, is the
    // field through which the component reaches its image.
    GameObject* picture = engine::makeButton(page, "MenuAdImg", {}, {0.5f, 0.5f}, {0, -10}, {1120, 700});
    auto* img = picture->getComponent<engine::Image>();
    // The picture may have another shape than the 1120 by 700 box; it is fitted inside and not
    // stretched.
    img->preserveAspect = true;
    picture->getComponent<engine::Button>()->addOnClick(ad, [ref](GameObject*) {
        if (MenuAdPage* p = ref.get()) p->MenuAdClick();
    });
    GameObject* tag = engine::makeImage(page, "AdTag", SpriteFactory::roundedRect(80, 44, 10), {0.5f, 0.5f},
                                        {-520, 325}, {76, 40}, {1.0f, 0.84f, 0.25f, 0.95f});
    // A tap on the tag goes through to the picture behind it.
    tag->getComponent<engine::Image>()->raycastTarget = false;
    label(tag, "AdTagText", "Ad", 26, {0, 0}, {76, 40}, {0.1f, 0.1f, 0.1f, 1.0f}, engine::FontStyle::Bold);
    ad->CloseBtn = closeButton(page, "MenuAdCloseBtn", {0.5f, 0.5f}, {540, 325}, [ref] {
        if (MenuAdPage* p = ref.get()) p->Close();
    }, ad);
    // A tall screen has less width than the picture: it is narrower there, the tag and the close
    // button at its top corners.
    content::ui_style::ShapeLayout* shape = content::ui_style::shapeLayout(page->transform().parent()->gameObject());
    // The tall size is three quarters of the wide one, so half the width falls from 560 to 420.
    // The tag then stays 40 and the close button 20 in from the picture's sides (420 - 380 and 420
    // - 400). A change to the picture's size needs new offsets in both layouts.
    shape->add(picture, {{0.5f, 0.5f}, {0, 0}, {840, 525}});
    shape->add(tag, {{0.5f, 0.5f}, {-380, 247}});
    shape->add(ad->CloseBtn.get(), {{0.5f, 0.5f}, {400, 247}});
    ad->Page = page;
    ad->MenuAdImg = img;
}

void buildMoreGamesPanel(GameObject* services) {
    auto* mg = services->addComponent<LCMoreGames>();
    GameObject* layer = Overlay::layer(OverlayLayer::Banner);
    // Beside the level-complete page, in the room its frame leaves at the right edge.
    GameObject* panel = card(layer, "LCMoreGames", {1.0f, 0.5f}, {-kMoreGamesCardMargin, -20},
                             {kMoreGamesCardWidth, kMoreGamesCardHeight});
    label(panel, "MoreGamesTitle", "More games", 22, {0, 80}, {146, 34}, kGold, engine::FontStyle::Bold);
    engine::Ref<LCMoreGames> ref(mg);
    // The slots share one position and size, so they lie on top of each other and the card has
    // room for one visible picture.
    for (int i = 0; i < LCMoreGames::kSlots; ++i) {
        GameObject* slot = engine::makeButton(panel, engine::strCat("MGSlot", i), {}, {0.5f, 0.5f}, {0, -16},
                                              {136, 136});
        slot->getComponent<engine::Image>()->preserveAspect = true;
        // `i` is captured by value, so each slot reports its own index to MGBtnClick. MGList is
        // filled in the same order, which keeps index and slot matched.
        slot->getComponent<engine::Button>()->addOnClick(mg, [ref, i](GameObject*) {
            if (LCMoreGames* m = ref.get()) m->MGBtnClick(i);
        });
        mg->MGList.emplace_back(slot);
    }
    placeSideCard(panel, kMoreGamesCardMargin);
    mg->Panel = panel;
}

void buildSocialPanel(GameObject* services) {
    auto* social = services->addComponent<SocialBtnsController>();
    GameObject* layer = Overlay::layer(OverlayLayer::Banner);
    GameObject* panel =
        card(layer, "SocialBtns", {1.0f, 0.5f}, {-kFollowCardMargin, -40}, {kFollowCardWidth, kFollowCardHeight});
    label(panel, "SocialTitle", "Follow us", 30, {0, 62}, {250, 44}, kGold, engine::FontStyle::Bold);
    engine::Ref<SocialBtnsController> ref(social);
    // One row for each button: its look, the two fields of the component to fill in, and the
    // method to call on a click. The field pointers lead straight into `social`, so writing
    // through them sets the component.
    struct Row {
        const char* name;
        const char* caption;
        glm::vec4 color;
        engine::Ref<GameObject>* btn;
        engine::Ref<engine::Text>* coins;
        void (SocialBtnsController::*click)();
    };
    const Row rows[] = {
        {"FacebookBtn", "Facebook", {0.23f, 0.35f, 0.60f, 1}, &social->FacebookBtn, &social->FBCoinsTxt,
         &SocialBtnsController::FacebookBtnClick},
        {"YoutubeBtn", "YouTube", {0.80f, 0.12f, 0.12f, 1}, &social->YoutubeBtn, &social->YoutubeCoinsTxt,
         &SocialBtnsController::YoutubeBtnClick},
        {"TwitterBtn", "Twitter", {0.11f, 0.63f, 0.95f, 1}, &social->TwitterBtn, &social->TwitterCoinsTxt,
         &SocialBtnsController::TwitterBtnClick},
        {"InstagramBtn", "Instagram", {0.76f, 0.21f, 0.52f, 1}, &social->InstagramBtn, &social->InstagramCoinsTxt,
         &SocialBtnsController::InstagramBtnClick},
    };
    for (const Row& r : rows) {
        // Copied out of the row because the handler outlives the local table; a captured reference
        // to `r` would dangle.
        auto click = r.click;
        // The four buttons have the same place on the card, which is sized for one of them with
        // its coin line below.
        GameObject* b = button(panel, r.name, r.caption, {0.5f, 0.5f}, {0, -4}, {230, 76}, r.color, Icon::Star,
                               [ref, click] {
                                   if (SocialBtnsController* s = ref.get()) (s->*click)();
                               },
                               social);
        // The coin is placed from the button's bottom edge and the number from its middle, so -30
        // here and -51 below put them at about the same height.
        engine::makeImage(b, "CoinIcon", SpriteFactory::icon(Icon::Coin, 64), {0.5f, 0.0f}, {-20, -30}, {34, 34},
                          kGold)
            ->getComponent<engine::Image>()
            ->raycastTarget = false;
        // Beside the coin under the button.
        *r.coins = label(b, "Coins", "0", 26, {26, -51}, {80, 34}, kGold, engine::FontStyle::Bold);
        *r.btn = b;
    }
    // The four rewards take the same value from one setting.
    social->FBRewardCoins = social->YoutubeRewardCoins = social->TwitterRewardCoins = social->InstagramRewardCoins =
        static_cast<int>(engine::Settings::get().integer("ads.follow_coins"));
    placeSideCard(panel, kFollowCardMargin);
    social->Panel = panel;
}

// Turns the configured category name into the enum by its index in the table, so the names must
// stay in the enum's order and the loop bound must match their number. "Match3" has index 6 and
// becomes the value 6. The comparison is exact: an empty name, an unknown one or "racing" in small
// letters gives Action.
AdManager::GameCategory gameCategory(const std::string& name) {
    static constexpr const char* kNames[] = {"Driving", "Simulation", "Action", "Racing",
                                             "Casual",  "Tapping",    "Match3", "Other"};
    for (int i = 0; i < 8; ++i)
        if (name == kNames[i]) return static_cast<AdManager::GameCategory>(i);
    return AdManager::GameCategory::Action;
}

void buildSamplePage(GameObject* services) {
    auto* sample = services->addComponent<MenuSample>();
    GameObject* page = Overlay::openPanel(OverlayLayer::Sheet, "MenuSample", {.modal = true, .dim = 0.7f});
    GameObject* panel = card(page, "SamplePanel", {0.5f, 0.5f}, {0, 0}, {1040, 640});
    label(panel, "SampleTitle", "Ad kit sample", 44, {0, 268}, {800, 60}, kGold, engine::FontStyle::Bold);
    sample->CoinsTxt = label(panel, "CoinsTxt", "Coins:100", 32, {0, 214}, {600, 44});
    engine::Ref<MenuSample> ref(sample);
    struct Entry {
        const char* name;
        const char* caption;
        void (MenuSample::*op)();
    };
    // Each entry pairs a button's name and caption with the MenuSample method it calls. The order
    // here is the order on the grid.
    const Entry entries[] = {
        {"PlayClick", "Play", &MenuSample::PlayClick},
        {"WatchVideo", "Watch video", &MenuSample::WatchVideo},
        {"LBClick", "Leaderboard", &MenuSample::LBClick},
        {"ACHClick", "Achievements", &MenuSample::ACHClick},
        {"MoreGamesClick", "More games", &MenuSample::MoreGamesClick},
        {"FBLoginClick", "Log in", &MenuSample::FBLoginClick},
        {"FBShareClick", "Share", &MenuSample::FBShareClick},
        {"SubmitScore", "Score 1000", &MenuSample::SubmitScore},
        {"ShowAd", "Interstitial", &MenuSample::ShowAd},
        {"ShowRewardVideoAd", "Video +1000", &MenuSample::ShowRewardVideoAd},
        {"Net1Load", "Net 1 load", &MenuSample::Net1Load},
        {"Net1Show", "Net 1 show", &MenuSample::Net1Show},
        {"Net1Video", "Net 1 video", &MenuSample::Net1Video},
        {"Net1Validate", "Net 1 check", &MenuSample::Net1Validate},
    };
    for (size_t i = 0; i < std::size(entries); ++i) {
        // A copy for the handler, since the table is gone when this function returns.
        const auto op = entries[i].op;
        // Four columns 250 apart and rows 110 apart, filled left to right from the top. Entry 13
        // is in column 1 of row 3, at x = -375 + 250 = -125 and y = 120 - 330 = -210. Four rows
        // fit: a 17th entry would land at y = -320, on the lower edge of the 640 high panel.
        const float x = -375.0f + 250.0f * static_cast<float>(i % 4);
        const float y = 120.0f - 110.0f * static_cast<float>(i / 4);
        button(panel, entries[i].name, entries[i].caption, {0.5f, 0.5f}, {x, y}, {230, 84}, kGreen, std::nullopt,
               [ref, op] {
                   if (MenuSample* m = ref.get()) (m->*op)();
               },
               sample);
    }
    closeButton(panel, "MenuSampleCloseBtn", {1.0f, 1.0f}, {-14, -14}, [ref] {
        if (MenuSample* m = ref.get()) m->Close();
    }, sample);
    engine::services::sheet::growOnNarrowScreens(panel);  // brought down to a tall screen's width
    sample->Page = page;
}

// The start scene's own screen while it waits: the title and "Loading...".
GameObject* buildLoadingScreen() {
    // Returns the "Loading" object and not the canvas, so AdManager's Loading field covers just
    // the loading line, and the title and backdrop do not depend on it.
    GameObject* canvas = engine::makeCanvas("StartCanvas", 0);
    GameObject* back = engine::makeStretchedUiObject(canvas, "Backdrop");
    back->addComponent<engine::Image>()->color = {0.05f, 0.07f, 0.10f, 1.0f};
    label(canvas, "Title", "DINOSTOMP", 110, {0, 90}, {1100, 150}, kGold, engine::FontStyle::Bold);
    label(canvas, "Subtitle", "Quillmoor Games", 36, {0, -10}, {800, 60}, {0.8f, 0.85f, 0.9f, 1.0f});
    GameObject* loading = engine::makeUiObject(canvas, "Loading", {0.5f, 0.5f}, {0, -150}, {600, 80});
    label(loading, "LoadingText", "Loading...", 44, {0, 0}, {600, 80}, kWhite);
    return loading;
}

}  // namespace

// The settings are read once, while the scene is built. The service components go on the one kept
// object, while the title screen that `Loading` points into belongs to this scene.
void buildStartScene() {
    GameObject* services = kept("AdManager");
    const engine::Settings& s = engine::Settings::get();
    AdManager* ads = services->addComponent<AdManager>();
    ads->Loading = buildLoadingScreen();
    ads->Game_Category = gameCategory(s.text("config.category"));
    ads->AllCommonUrl = s.text("config.common_url");
    ads->MenuAdFolderUrl = s.text("config.category_base_url");
    ads->ShareUrl = s.text("share.url");
    ads->ApplicationId = s.text("app.id");
    ads->RewardToWatchAnotherVideo = static_cast<int>(s.integer("ads.watch_again_coins"));
    services->addComponent<CallbacksController>();
    services->addComponent<WebViewController>();
    auto* kit = services->addComponent<AdController>();
    kit->Net1AppKey = s.text("ads.net1.app_id");
    kit->Net2AdUnitId = s.text("ads.net2.app_id");
    // The second network's unit ids are its app id plus a suffix: an app id of "abc" gives
    // "abc/rewarded" here and "abc/banner" for the banner below.
    kit->Net2RewardUnitId = s.text("ads.net2.app_id") + "/rewarded";
    kit->Net3GameId = s.text("ads.net3.app_id");
    services->addComponent<XMLReader>();
    services->addComponent<FirebaseManager>();
    services->addComponent<PlayServicesController>();
    services->addComponent<RatePage>();
    services->addComponent<SharePage>();
    services->addComponent<FullScreenController>();
    buildCoinsAddedPopUp(services);
    buildMenuAdPage(services);
    buildMoreGamesPanel(services);
    buildSocialPanel(services);
    buildSamplePage(services);
    // The sample page is built whatever this flag says; the flag is only passed on to AdManager.
    ads->OpenSampleOnMenu = s.flag("ads.sample_page");
    WelcomeGiftPage* gift = buildWelcomeGiftPage();
    // The gift page leads on to the first scene through AdManager. The instance is looked up when
    // the callback runs, so no pointer is held in between, and nothing happens if there is none.
    gift->LoadFirstScene = [] {
        if (AdManager::instance) AdManager::instance->LoadFirstScene();
    };
    // The banner has a kept object of its own. Its id is set after addComponent returns, so code
    // that runs inside that call can't see it yet.
    kept("bannerAd")->addComponent<bannerAd>()->bannerId = s.text("ads.net2.app_id") + "/banner";
}

}  // namespace content
