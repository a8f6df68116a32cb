#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../platform/ui/UiTestSupport.h"
#include "content/GameSettingKeys.h"
#include "platform/core/GameObject.h"
#include "platform/services/Desktop.h"
#include "platform/settings/Settings.h"
#include "services/AppShell.h"

namespace {

namespace fs = std::filesystem;
namespace svc = engine::services;

TEST(AppShellTest, WhatIsAcceptedAndHowItIsEncoded) {
    content::declareGameSettings();
    struct Case {
        const char* address;
        const char* passedOn;  // nullptr: refused
    } cases[] = {
        {"https://quillmoor.example/privacy", "https://quillmoor.example/privacy"},
        {"http://quillmoor.example/a?b=c&d=e#f", "http://quillmoor.example/a?b=c&d=e#f"},
        {"market://search?q=pub:Quillmoor Games", "market://search?q=pub:Quillmoor%20Games"},
        {"market://search?q=pub:Quillmoor%20Games", "market://search?q=pub:Quillmoor%20Games"},
        {"market://details?id=com.quillmoor.dinostomp", "market://details?id=com.quillmoor.dinostomp"},
        {"https://quillmoor.example/caf\xc3\xa9 \"x\"", "https://quillmoor.example/caf%C3%A9%20%22x%22"},
        {"https://quillmoor.example/100%", "https://quillmoor.example/100%25"},
        {"https://quillmoor.example/\nrm -rf ~", nullptr},
        {"https://quillmoor.example/\x1b[31m", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://quillmoor.example/", nullptr},
        {"https://", nullptr},
        {"", nullptr},
        {"--help", nullptr},
    };
    std::vector<std::string> opened;
    AppShell::setOpener([&](const std::string& a) { opened.push_back(a); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        opened.clear();
        EXPECT_EQ(AppShell::OpenURL(c.address), c.passedOn != nullptr);
        if (c.passedOn) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.passedOn);
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    AppShell::setOpener({});
    EXPECT_EQ(AppShell::PublisherSearchAddress("Wendlow Games"), "market://search?q=pub:Wendlow%20Games");
    EXPECT_EQ(AppShell::ApplicationIdentifier(), engine::Settings::get().text("app.id"));
}

// The browser is started with an argument vector: whatever the address holds reaches the
// program as one argument and nothing of it runs.
TEST(AppShellTest, TheBrowserGetsTheAddressAsOneArgument) {
    const fs::path dir = fs::temp_directory_path() / ("ds-shell-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "args.txt", marker = dir / "ran";
    const fs::path recorder = dir / "browser";
    {
        std::ofstream s(recorder);
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << "'\n";
    }
    fs::permissions(recorder, fs::perms::owner_all);
    svc::setBrowserProgram(recorder.string());
    svc::setDesktopPresent(true);
    const std::string address =
        "https://quillmoor.example/a?x=$(touch%20" + marker.string() + ")&y=`id`;true";
    EXPECT_TRUE(AppShell::OpenURL(address));
    std::string got;
    for (int i = 0; i < 200 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        got = ss.str();
    }
    EXPECT_EQ(got, AppShell::encodeAddress(address) + "\n");
    EXPECT_FALSE(fs::exists(marker));

    // A browser that cannot be started is a failure, not a success.
    svc::setBrowserProgram((dir / "no-such-browser").string());
    EXPECT_FALSE(AppShell::OpenURL("https://quillmoor.example/"));
    svc::setBrowserProgram("xdg-open");
    svc::setDesktopPresent(false);
    // Without a desktop an accepted address is only logged.
    EXPECT_TRUE(AppShell::OpenURL("https://quillmoor.example/"));
    fs::remove_all(dir);
}

TEST(AppShellTest, QuitAndFullScreenWithoutAWindow) {
    svc::clearQuitRequest();
    AppShell::Quit();
    EXPECT_TRUE(svc::quitRequested());
    svc::clearQuitRequest();
    AppShell::SetFullScreen(true);  // nothing to do headless, and nothing breaks
    EXPECT_FALSE(AppShell::IsFullScreen());
    EXPECT_FALSE(AppShell::SetClipboardText("x"));
    EXPECT_EQ(AppShell::GetClipboardText(), "");
}

TEST(AppShellTest, MarketAddressesOpenTheStorePage) {
    uitest::UiEngine ue;
    EXPECT_TRUE(AppShell::OpenURL("market://search?q=pub:Quillmoor Games"));
    ue.frame();
    engine::GameObject* page = engine::GameObject::find("StoreSearchPage");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->activeInHierarchy());
}

}  // namespace
