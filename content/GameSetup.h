#pragma once
// Sets up an Engine for the game: its systems in the order the frame needs them and the game's
// four scenes. The program and the whole-game tests share it.
#include <cstdint>

#include "platform/core/Engine.h"

namespace content {

struct GameSetupOptions {
    // Sound through the sound card (falls back to SDL's dummy driver); false: silent mixing.
    bool audioDevice = false;
    // No audio system at all: sources play nothing (whole-game tests, which never listen, save
    // the mixing).
    bool audio = true;
    // Draw frames (a window or a screenshot); false keeps the renderer but draws nothing.
    bool drawing = false;
    // Seed of the game's random source.
    std::uint32_t seed = 5489u;
    // Load and save the baked navigation mesh in the per-user cache (tests build it afresh).
    bool navCache = true;
};

// Adds, in this order, the UI (its endFrame builds the draw list before the renderer draws it),
// tweens, physics, navigation, animation, audio (unless switched off) and the renderer (null
// backend; the window or the screenshot runner puts the GL one in), seeds the random source and
// registers the scenes (content/Scenes.h). Call once on a fresh Engine, before loading a scene.
void setUpGame(engine::Engine& engine, const GameSetupOptions& options = {});

}  // namespace content
