#pragma once
// The mission pictures of the briefing page and the HUD slots: one badge per target kind (a
// coloured disc with a white pictogram), drawn in code at first use and kept for the whole run,
// so a Sprite from here never dangles.
#include "missions/TargetKind.h"
#include "platform/ui/UiTypes.h"

namespace content {

// The picture of a kind. The damage kind shows a burst (the briefing stores it in its
// Hydrant_image, which no level uses for hydrants).
engine::Sprite targetPicture(TargetKind kind);

}  // namespace content
