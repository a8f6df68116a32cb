#pragma once
// Preview pictures of the twenty levels for the level selection page: each level's part of the
// city seen from above and behind its start point, with the starting dinosaur on it. They are
// painted from the game's own city when a page first asks for one, by a painter that lives in
// the menu scene, one picture per frame once the menu's first frames are on screen (so the menu
// never waits for them), and cached as PNG files under the per-user cache,
// <cache>/previews/<layout hash>/levelN.png, so a changed city layout paints them again.
// Until its picture is painted a level shows a plain panel; nothing is painted while the screen is
// not drawn (headless runs).
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/UiTypes.h"

namespace content {

inline constexpr int kLevelPreviewWidth = 480, kLevelPreviewHeight = 320;

// The folder of the current layout's pictures.
std::string levelPreviewDir();
// Level `level`'s picture (1 to 20) is in the cache.
bool levelPreviewReady(int level);

// Level `level`'s picture: from the cache, or a plain panel that becomes the picture once the
// painter has made it (the same texture, so a page showing it needs to do nothing). Asking for a
// picture that is not in the cache puts it in the painter's queue. Empty outside 1 to 20.
engine::Sprite levelPreviewSprite(int level);

// Adds the painter to `owner` (the menu builds it). Each frame after the menu's first few it paints
// the first queued picture, while the screen is drawn and the renderer can read pixels back: the
// city is built hidden, far from the menu's stage, drawn once per picture into the corner of the
// screen before the frame's own picture covers it, and removed a few seconds after the queue
// empties. A renderer that cannot read back, a screen smaller than a picture or a cache that
// cannot be written stops the painting for the run with one log line.
void addLevelPreviewPainter(engine::GameObject* owner);

}  // namespace content
