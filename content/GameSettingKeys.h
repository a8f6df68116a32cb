#pragma once
// The game's settings (addresses, identifiers of the outside services). Declared once, by
// declareGameSettings(), before the settings file and the flags are read.
#include <span>

#include "platform/settings/Settings.h"

namespace content {

std::span<const engine::SettingKey> gameSettingKeys();
// Declares gameSettingKeys() (safe to call more than once).
void declareGameSettings();

}  // namespace content
