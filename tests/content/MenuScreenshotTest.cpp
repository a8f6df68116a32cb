// Every page of the menu drawn as a player sees it, at five screen shapes: the pictures are written
// next to the test binary (menu_<page>_<w>x<h>.png) and must be real pictures. Skipped where no
// OpenGL 3.3 context can be made without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/GameSetup.h"
#include "content/MenuLevelPreviews.h"
#include "platform/app/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/UiSystem.h"
#include "tests/menu/MenuFlow.h"
#include "tests/support/OffscreenWindow.h"

using namespace engine;

namespace {

struct Size {
    int w, h;
};

// The menu is up before any level picture exists; a picture is painted when a page asks for it,
// only while the screen is drawn, into the cache and into the texture the page already shows.
TEST(MenuScreenshotTest, LevelPicturesArePaintedWhenAPageAsksAfterTheMenuIsUp) {
    [[maybe_unused]] test_support::DriverAllocations driver;
    // A cache of its own (the other picture test, run at the same time, paints into the shared one).
    std::string data = ::testing::TempDir() + "menu-previews-XXXXXX";
    ASSERT_NE(::mkdtemp(data.data()), nullptr);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{data};
    std::error_code ec;
    std::filesystem::remove_all(content::levelPreviewDir(), ec);
    std::string why;
    std::unique_ptr<Window> window = test_support::openOffscreenWindow(1280, 800, &why);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why;
    menu_test::MenuFlow f([] { Prefs::setInt(MyGameprefs::UnLckLevels1, 3); }, /*giftClaimed*/ true, 1280,
                          800);
    ASSERT_EQ(f.pageName(), "Menu_Ui");
    RenderSystem* renderer = test_support::addGlRenderer(f.e, 1280, 800, &why);
    ASSERT_TRUE(renderer) << why;
    RenderSystem& rs = *renderer;
    // The menu ran its frames undrawn: nothing was painted, though the city page asked for level 1.
    EXPECT_FALSE(content::levelPreviewReady(1));

    rs.setDrawingEnabled(true);
    f.frame();
    EXPECT_TRUE(content::levelPreviewReady(1)) << "asked for by the city page";
    EXPECT_FALSE(content::levelPreviewReady(3)) << "no page asked for it yet";
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->gameObject()->name(), "MenuCamera") << "the menu's frames keep their camera";

    const Sprite three = content::levelPreviewSprite(3);
    ASSERT_TRUE(three.texture);
    EXPECT_LT(three.texture->width, content::kLevelPreviewWidth) << "a plain panel until it is painted";
    const std::uint64_t version = three.texture->version;
    f.frame();
    EXPECT_TRUE(content::levelPreviewReady(3));
    EXPECT_GT(three.texture->version, version);
    ASSERT_EQ(three.texture->width, content::kLevelPreviewWidth);
    PixelImage pic;
    ASSERT_TRUE(readPng(content::levelPreviewDir() + "/level3.png", pic, &why)) << why;
    EXPECT_EQ(pic.height, content::kLevelPreviewHeight);
    EXPECT_GT(imageStats(pic).distinctColors, 60) << "a picture of the city has many colours";
    f.run(1.0f);
    EXPECT_FALSE(content::levelPreviewReady(20)) << "only what a page asked for is painted";
    rs.setBackend(nullptr);
}

TEST(MenuScreenshotTest, EveryPageAtEveryScreenShape) {
    [[maybe_unused]] test_support::DriverAllocations driver;
    for (const Size s :
         {Size{1280, 800}, Size{1280, 720}, Size{1024, 768}, Size{2560, 1080}, Size{720, 1280},
          Size{1080, 2400}}) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(size);
        std::string why;
        std::unique_ptr<Window> window = test_support::openOffscreenWindow(s.w, s.h, &why);
        if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why;
        {
            menu_test::MenuFlow f(
                [] {
                    Prefs::setInt(MyGameprefs::Coinns, 1234);
                    Prefs::setInt(MyGameprefs::UnLckLevels1, 3);
                },
                /*giftClaimed*/ true, s.w, s.h);
            RenderSystem* renderer = test_support::addGlRenderer(f.e, s.w, s.h, &why);
            ASSERT_TRUE(renderer) << why;
            RenderSystem& rs = *renderer;
            auto shoot = [&](const std::string& page) {
                rs.setDrawingEnabled(true);
                f.e.system<UiSystem>()->setPainting(true);
                f.frame();
                f.frame();
                PixelImage img;
                ASSERT_TRUE(rs.backend().readPixels(img.width, img.height, img.rgba));
                rs.setDrawingEnabled(false);
                f.e.system<UiSystem>()->setPainting(false);
                const std::string path = std::string(DS_BINARY_DIR) + "/menu_" + page + "_" + size + ".png";
                ASSERT_TRUE(writePng(path, img, &why)) << why;
                EXPECT_TRUE(looksNonBlank(imageStats(img))) << path;
                std::printf("[ menu     ] %s\n", path.c_str());
            };
            rs.setDrawingEnabled(false);
            shoot("title");
            f.tap("DailyRewardBtn");
            f.run(0.8f);
            shoot("daily");
            f.tap("CloseOBj");
            f.run(0.8f);
            f.tap("Exit_Btn");
            f.run(0.6f);
            shoot("exit");
            f.run(0.3f);
            f.tap("ExitNo_Btn");
            f.run(0.8f);
            f.go("set_btn");
            shoot("settings");
            f.go("Back_btn");
            f.go("MenuPlay");
            shoot("dinosaur");
            f.tap("DinoListBtn");
            f.run(0.8f);
            shoot("dinosaur_list");
            f.tap("CloseOBj");
            f.run(0.8f);
            f.go("NextDino");
            shoot("dinosaur_share");
            f.go("NextDino");
            shoot("dinosaur_locked");
            f.go("PrevDino");
            f.go("PrevDino");
            f.go("DinoPlay");
            shoot("mode");
            f.go("Evironment_Btn");
            shoot("environment");
            f.go("SelectLevel_Btn");
            shoot("level");
            f.go("NextLevel");
            shoot("level_locked");
            rs.setBackend(nullptr);
        }
    }
}

}  // namespace
