#pragma once
// The mission pictures of the briefing page and the HUD slots: one badge per target kind (a
// coloured disc with a white pictogram), drawn in code at first use and kept for the whole run,
// so a Sprite from here never dangles.
#include "missions/TargetKind.h"
#include "platform/ui/UiTypes.h"

namespace content {

// The picture its registry row names (kinds naming the same picture share it; a kind naming none
// gets an empty sprite). The damage kind's "Hydrant_image" is a burst.
engine::Sprite targetPicture(TargetKind kind);

}  // namespace content
