#pragma once
// Assembles the city of the play scene from its layout file (content/city.json) into the current
// scene: ground, streets and blocks, harbour with boats, park, school, farm and open country,
// every tagged prop (static colliders until hit), animals, pedestrian groups, traffic on the
// navigation mesh and on fixed paths, the twenty start points and the radar markers, and builds
// the navigation mesh from the layout's walkable ground.
//
// The builder needs an Engine with PhysicsWorld, NavMeshSystem and AnimationSystem for a
// playable city (without them the components log once and do nothing). It runs inside an
// Engine::BuildScope, so the behaviours it adds get their created/started calls after the whole
// city exists. A layout that cannot be read gives a bare ground with the twenty start points
// and a log line; single bad entries are skipped with a log line.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshSystem.h"

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <vector>

class CityTaskScript;

namespace content {

// Area of the zebra crossings on the navigation mesh: people and vehicles may both use them.
inline constexpr engine::NavArea kNavCrossing = static_cast<engine::NavArea>(2);
inline constexpr std::uint32_t kNavMaskCrossing = 1u << 2;
// Areas pedestrians and vehicles walk on.
inline constexpr std::uint32_t kPedestrianAreas = engine::kNavMaskWalkable | kNavMaskCrossing;
inline constexpr std::uint32_t kVehicleAreas = engine::kNavMaskRoad | kNavMaskCrossing;

struct CityBuildOptions {
    std::string layoutPath;      // empty: the shipped content/city.json
    bool buildNavMesh = true;
    bool useNavCache = true;     // load/save the baked mesh under NavMeshSystem::defaultCacheDir()
    bool actors = true;          // people, traffic and animals
};

// What the builder made, for the code that wires the play scene together. Handles die with the
// scene.
struct CityScene {
    engine::Ref<engine::GameObject> root;         // "City": everything below hangs under it
    engine::Ref<engine::GameObject> startPlaces;  // "DinoPlaces": child i = start of level i + 1
    engine::Ref<engine::GameObject> refPoints;    // "RefPontObj": the vehicles' 14 reference points
    std::vector<engine::Ref<engine::GameObject>> animals;           // objects with RoamAnim1
    std::vector<engine::Ref<engine::GameObject>> pedestrianGroups;  // objects with generatepeople
    // Radar markers (inactive) by the mission controller's field name ("GenartorRadars", ...).
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> radarGroups;

    glm::vec4 skyColor{0.66f, 0.8f, 0.91f, 1.0f};  // the fog colour: use it as the camera background
    glm::vec2 boundsMin{0.0f}, boundsMax{0.0f};    // where the dinosaur can go (x, z)
    bool layoutOk = false;
    std::string layoutError;
    engine::NavResult nav;
    double buildMilliseconds = 0.0;  // whole build, nav mesh included
    double navMilliseconds = 0.0;    // nav mesh build or load alone

    // Points every animal's RoamAnim1 at the player's dinosaur (its `Dinos`).
    void setDinosaur(engine::GameObject* dino) const;
    // Copies the radar marker groups into the mission controller's lists, one per radar group.
    void fillRadarGroups(CityTaskScript& tasks) const;
};

// Builds the city into the running engine's current scene.
CityScene buildCity(const CityBuildOptions& options = {});

// The shipped layout file.
std::string defaultCityLayoutPath();

}  // namespace content
