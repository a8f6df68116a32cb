#pragma once
// Preview pictures of the twenty levels for the level selection page: each level's part of the
// city seen from above and behind its start point, with the starting dinosaur on it. They are
// rendered from the game's own city the first time the game runs with a screen (a few seconds,
// before the start scene) and cached as PNG files under the per-user cache,
// <cache>/previews/<layout hash>/levelN.png, so a changed city layout renders them again.
// Nothing is drawn headless: the page then shows a plain panel.
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/UiTypes.h"

namespace content {

inline constexpr int kLevelPreviewWidth = 480, kLevelPreviewHeight = 320;

// The folder of the current layout's pictures.
std::string levelPreviewDir();
// All twenty pictures are in the cache.
bool levelPreviewsReady();

// Renders the missing pictures in `e`, which must have a RenderSystem whose backend can read
// pixels back (the window or the offscreen one) and no scene loaded yet: the city is built, drawn
// once per level and removed again. False (with a log line) when nothing could be drawn or
// written; the game goes on without pictures.
bool bakeLevelPreviews(engine::Engine& e);

// Level `level`'s picture (1 to 20) from the cache, read once; an empty sprite when there is none.
engine::Sprite levelPreviewSprite(int level);

}  // namespace content
