#pragma once
// First-run fill of the preference store, done by the menu controller. Each step writes only
// the keys it finds absent, so calling it on every menu visit is safe. Acts on engine::Prefs.

// When the menu controller object is created: "GameModeA" 0, "GameThemeB" 1, and on the very
// first run (no "UnLckdLevelsH") "UnLckdLevelsH" 1 followed by "coins" 0 — the only place where
// the coin balance is reset.
void fillFirstRunKeysOnCreate();

// When the menu controller starts (after the step above): "dino1" … "dino4" "false" each when
// absent; all of "dino5" … "dino10" "false" when "dino5" is absent (6 to 10 are not tested one by
// one); "UnLckLevels1E" 1 when absent.
void fillFirstRunKeysOnStart();
