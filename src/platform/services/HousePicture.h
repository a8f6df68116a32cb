#pragma once
// The house adverts' picture: one of our own dinosaurs in the city. The game installs a maker
// that draws one of its models; without one (engine tests) a picture painted in code is used.
#include <functional>

#include "platform/ui/UiTypes.h"

namespace engine::services {

using HousePictureMaker = std::function<Sprite(int variant)>;
void setHousePictureMaker(HousePictureMaker maker);
// The picture for `variant` (any number; the same variant gives the same picture).
Sprite housePicture(int variant);
// The painted picture (a dinosaur over a city at dusk), 512 x 256 pixels.
Sprite paintedHousePicture(int variant);
// The same city without the dinosaur (for a maker that draws its own over it), 512 x 256 pixels.
const UiTexture& paintedHouseBackground(int variant);

}  // namespace engine::services
