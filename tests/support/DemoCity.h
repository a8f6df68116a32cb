#pragma once
// A generated city block scene for looking at the renderer in tests: street grid, buildings,
// street furniture, fog, a couple of sprites, a corner map camera and a UI panel.
#include <cstdint>

#include "platform/core/Engine.h"

namespace engine {
class Camera;
}

namespace test_support {

using engine::Camera;
using engine::Engine;

struct DemoCityOptions {
    int props = 600;  // buildings + street furniture + cars (the ground and kerbs extra)
    std::uint32_t seed = 7;
    bool sprites = true;      // arrows over two buildings and a flat marker (also on the map)
    bool ui = true;           // a translucent panel with a bar and an icon, drawn over the scene
    bool miniMap = true;      // an orthographic map camera in the top-right corner
    bool orbitCamera = true;  // the main camera circles the city slowly (overview only)
    // Overview: high above, looking over the city. Street: where the game's follow camera sits,
    // 5.5 m above and 15 m behind a point in the middle of a street, looking along it.
    enum class View { Overview, Street } view = View::Overview;
};

struct DemoCityInfo {
    Camera* mainCamera = nullptr;
    Camera* mapCamera = nullptr;
    int props = 0;        // objects with a mesh renderer
    int meshes = 0;       // distinct meshes they share
    float extent = 0.0f;  // half the width of the city in metres
};

// Builds into the running engine (adds a RenderSystem when it has none) and sets the scene's fog
// and light. Safe to call inside or outside a scene builder.
DemoCityInfo buildDemoCity(Engine& engine, const DemoCityOptions& options = {});

}  // namespace test_support
