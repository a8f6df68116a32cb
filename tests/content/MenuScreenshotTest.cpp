// Every page of the menu drawn as a player sees it, at five screen shapes: the pictures are written
// next to the test binary (menu_<page>_<w>x<h>.png) and must be real pictures. Skipped where no
// OpenGL 3.3 context can be made without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "content/GameSetup.h"
#include "content/MenuLevelPreviews.h"
#include "platform/app/Window.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/UiSystem.h"
#include "tests/menu/MenuFlow.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;

namespace {

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#endif
};

struct Size {
    int w, h;
};

TEST(MenuScreenshotTest, EveryPageAtEveryScreenShape) {
    [[maybe_unused]] DriverAllocations driver;
    // The level pictures are drawn afresh, as on a first run, before any scene.
    std::error_code ec;
    std::filesystem::remove_all(content::levelPreviewDir(), ec);
    bool baked = false;
    for (const Size s :
         {Size{1280, 800}, Size{1280, 720}, Size{1024, 768}, Size{2560, 1080}, Size{720, 1280}}) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(size);
        WindowOptions o;
        o.width = s.w;
        o.height = s.h;
        o.offscreen = true;
        o.vsync = false;
        o.resizable = false;
        std::string why;
        std::unique_ptr<Window> window = Window::open(o, &why);
        if (!window) GTEST_SKIP() << "no offscreen OpenGL 3.3: " << why;
        window->makeCurrent();
        if (!baked) {
            setLogLevel(LogLevel::Error);
            Engine e;
            content::setUpGame(e, {.audio = false, .navCache = false});
            e.setScreenSize(s.w, s.h);
            auto& rs = *e.system<RenderSystem>();
            auto backend = GlRenderBackend::create(&Window::glProc, &why);
            ASSERT_TRUE(backend) << why;
            rs.setBackend(std::move(backend));
            EXPECT_TRUE(content::bakeLevelPreviews(e));
            EXPECT_TRUE(content::levelPreviewsReady());
            PixelImage pic;
            ASSERT_TRUE(readPng(content::levelPreviewDir() + "/level1.png", pic, &why)) << why;
            EXPECT_EQ(pic.width, content::kLevelPreviewWidth);
            EXPECT_GT(imageStats(pic).distinctColors, 60) << "a picture of the city has many colours";
            rs.setBackend(nullptr);
            baked = true;
        }
        {
            menu_test::MenuFlow f(
                [] {
                    Prefs::setInt(MyGameprefs::Coinns, 1234);
                    Prefs::setInt(MyGameprefs::UnLckLevels1, 3);
                },
                /*giftClaimed*/ true, s.w, s.h);
            auto& rs = *f.e.system<RenderSystem>();
            auto backend = GlRenderBackend::create(&Window::glProc, &why);
            ASSERT_TRUE(backend) << why;
            rs.setBackend(std::move(backend));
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
