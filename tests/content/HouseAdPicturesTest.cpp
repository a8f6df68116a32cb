#include <gtest/gtest.h>

#include "content/HouseAdPictures.h"
#include "platform/core/Engine.h"
#include "platform/services/HousePicture.h"
#include "platform/ui/UiDrawList.h"

namespace {

// The house adverts show one of our own models drawn over the painted city, without a screen.
TEST(HouseAdPicturesTest, AModelIsDrawnOverTheCityAndTakenAwayAgain) {
    engine::Engine e;
    engine::setLogLevel(engine::LogLevel::Error);
    content::installHouseAdPictures();
    const size_t objectsBefore = e.objectCount();
    const engine::Sprite pic = engine::services::housePicture(1);
    ASSERT_TRUE(pic);
    const engine::UiTexture& back = engine::services::paintedHouseBackground(1);
    ASSERT_EQ(pic.texture->width, back.width);
    ASSERT_EQ(pic.texture->rgba.size(), back.rgba.size());
    size_t changed = 0;
    for (size_t i = 0; i < back.rgba.size(); i += 4)
        if (pic.texture->rgba[i] != back.rgba[i] || pic.texture->rgba[i + 1] != back.rgba[i + 1]) ++changed;
    const size_t pixels = back.rgba.size() / 4;
    // The dinosaur covers a good part of the picture, but not all of it.
    EXPECT_GT(changed, pixels / 10);
    EXPECT_LT(changed, pixels * 3 / 4);
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(e.objectCount(), objectsBefore) << "the model built for the picture is gone";
    EXPECT_EQ(engine::services::housePicture(1).texture, pic.texture) << "made once";
    engine::services::setHousePictureMaker({});
}

}  // namespace
