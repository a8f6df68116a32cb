#pragma once
// A small world for the orchestrator's tests: the real start scene (every service, the pages on
// the overlay) in a headless engine with an in-memory store, an empty "Menu" scene, and the
// configuration downloads served from tables of this fixture (documents by address, pictures
// as small generated textures). Settings are reset after each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "ads/AdManager.h"
#include "ads/ConfigDownloads.h"
#include "ads/XMLReader.h"
#include "content/GameSettingKeys.h"
#include "content/StartScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/Downloads.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/StandInAdNetwork.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace ads_test {

constexpr float kDt = 1.0f / 30.0f;

inline AdPicture testPicture(int w = 8, int h = 8) {
    auto t = std::make_shared<engine::UiTexture>();
    t->width = w;
    t->height = h;
    t->rgba.assign(static_cast<size_t>(w * h * 4), 200);
    t->id = engine::newUiTextureId();
    return AdPicture::of(t);
}

class AdsWorld : public ::testing::Test {
  protected:
    // Documents and pictures by address; an address missing from both fails as a 404 would.
    std::map<std::string, std::string> documents;
    std::map<std::string, AdPicture> pictures;
    std::vector<std::string> fetched;
    // Addresses whose answer waits until release() (a slow picture).
    std::vector<std::string> late;
    std::vector<std::pair<std::string, std::shared_ptr<ads::Download>>> held;
    int menuLoads = 0;
    std::unique_ptr<engine::Engine> e;

    void SetUp() override {
        engine::setLogLevel(engine::LogLevel::Error);
        content::declareGameSettings();
        engine::Prefs::installInMemory();
        ads::setFetcherForTests([this](bool image, const std::string& address, std::shared_ptr<ads::Download> d) {
            fetched.push_back(address);
            if (std::find(late.begin(), late.end(), address) != late.end()) {
                held.emplace_back(address, d);
                return;
            }
            d->done = true;
            if (image) {
                auto it = pictures.find(address);
                d->ok = it != pictures.end();
                if (d->ok) d->picture = it->second;
            } else {
                auto it = documents.find(address);
                d->ok = it != documents.end();
                if (d->ok) d->text = it->second;
            }
            if (!d->ok) d->reason = "404";
        });
    }
    void TearDown() override {
        e.reset();
        ads::setFetcherForTests({});
        engine::net::setReachabilityMode(engine::net::ReachabilityMode::Auto);
        engine::Settings::get().reset();
    }

    // Builds the engine and loads the start scene.
    void start() {
        e.reset();
        // A new engine may take the old one's address: the networks are told it is new.
        engine::services::StandInAdNetwork::resetAll();
        e = std::make_unique<engine::Engine>();
        e->addSystem<engine::UiSystem>();
        e->addSystem<engine::TweenSystem>();
        e->setScreenSize(1280, 800);
        e->registerScene("Start", 0, [] { content::buildStartScene(); });
        e->registerScene("Menu", 1, [this] {
            ++menuLoads;
            engine::GameObject::create("MenuRoot");
        });
        e->loadSceneNow("Start");
    }
    // Answers the held downloads now.
    void release() {
        for (auto& [address, d] : held) {
            auto it = pictures.find(address);
            d->ok = it != pictures.end();
            if (d->ok) d->picture = it->second;
            d->done = true;
        }
        held.clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e->frame(kDt);
    }
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }
    AdManager& ads() { return *AdManager::instance; }
};

}  // namespace ads_test
