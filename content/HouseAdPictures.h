#pragma once
// The house adverts' pictures: one of our own dinosaur models, drawn in software over the
// painted city (the renderer draws only to the screen), so they exist headless too.
namespace content {

// Installs the picture maker of the advert stand-ins (once per process is enough).
void installHouseAdPictures();

}  // namespace content
