/*
 * Checks what an overlay does to game time and to the pointer, and that a toast runs on real time.
 * Each test builds its own engine with a UI system, opens a panel or toast and steps frames by
 * hand.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Overlay.h"
#include "platform/services/Toast.h"
#include "platform/ui/UiSystem.h"

namespace {

using engine::services::Overlay;
using engine::services::OverlayLayer;

TEST(OverlayTest, AdvertPanelSuspendsGameTimeAndRestoresTheGamesScale) {
    engine::Engine e;
    e.addSystem<engine::UiSystem>();
    e.setTimeScale(0.5f);
    engine::GameObject* panel = Overlay::openPanel(OverlayLayer::Advert, "Ad", {.modal = true, .suspendsTime = true});
    e.frame(0.1f);
    EXPECT_EQ(e.deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(e.timeScale(), 0.5f);  // the game's own value is untouched
    e.setTimeScale(0.0f);                  // the game pauses under the advert
    EXPECT_TRUE(Overlay::modalOpen());
    engine::GameObject::destroy(panel);
    // Destroying takes effect over this frame. The next one is the first measured without the
    // panel, so its zero comes from the game's own scale.
    e.frame(0.1f);
    EXPECT_FALSE(Overlay::modalOpen());
    e.frame(0.1f);
    EXPECT_EQ(e.deltaTime(), 0.0f);  // still the game's pause
    e.setTimeScale(1.0f);
    e.frame(0.1f);
    EXPECT_FLOAT_EQ(e.deltaTime(), 0.1f);
}

TEST(OverlayTest, ModalBackdropTakesThePointer) {
    engine::Engine e;
    auto& ui = e.addSystem<engine::UiSystem>();
    e.setScreenSize(1280, 800);
    Overlay::openPanel(OverlayLayer::Sheet, "Sheet");
    e.frame(0.016f);
    // The middle of the 1280x800 screen.
    engine::GameObject* hit = ui.raycast({640.0f, 400.0f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "Backdrop");
}

TEST(OverlayTest, ToastCountsRealTimeWhilePaused) {
    engine::Engine e;
    e.addSystem<engine::UiSystem>();
    e.setTimeScale(0.0f);
    engine::services::showToast("Video not ready to display");
    e.frame(0.05f);
    EXPECT_EQ(engine::services::currentToast(), "Video not ready to display");
    // With the 0.05 s above this makes 2.55 s of real time, while scaled time stays at 0.
    for (int i = 0; i < 25; ++i) e.frame(0.1f);
    EXPECT_EQ(engine::services::currentToast(), "");
}

}  // namespace
