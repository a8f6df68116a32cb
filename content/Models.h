#pragma once
// Box-built models of the city: props, vehicles, boats, people and animals, low-poly and
// vertex-coloured, generated at run time (nothing binary ships).
//
// Conventions: metres; a model's origin is the centre of its footprint on the ground (y = 0);
// it looks along its local +z. Meshes of one kind are shared (cachedMesh) so every copy of a
// kind is drawn in one instanced batch; per-copy colour variety uses the renderer tint.
//
// Destructible props are built the way the hit scoring expects (see the tag of each model):
// the root carries the tag and a static collider (no rigid body until hit); where a hit turns
// "child 0 on" the first child is an inactive wreck or fire; where it turns "child 1 off" the
// second child is the intact look. Models made here carry no behaviours: the scene builder adds
// the movers (pedestrian walkers, traffic, animal roaming) it wants.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshShapes.h"

namespace content {

// Layers of the city's objects. The follow camera stops drawing layers 8 to 11 beyond 200 m.
inline constexpr int kLayerDefault = 0;      // ground, roads, buildings
inline constexpr int kLayerProps = 8;        // street furniture and small props
inline constexpr int kLayerVehicles = 9;     // cars, trucks, boats
inline constexpr int kLayerActors = 10;      // people and animals
inline constexpr int kLayerVegetation = 11;  // trees and bushes
inline constexpr int kLayerMapIcons = 12;    // radar map icons: for the map cameras only

// Linear RGBA from 0..255 components.
glm::vec4 rgb(int r, int g, int b, int a = 255);

// One shared mesh per key for the whole run; `build` runs on the first request only (twice: its
// far version is built then too, see farVersion).
std::shared_ptr<const engine::Mesh> cachedMesh(const std::string& key,
                                               const std::function<engine::Mesh()>& build);

// Far versions (levels of detail), drawn where a model is a few dozen pixels tall: a mesh's build
// run again with every MeshBuilder in far mode, where round parts (not spheres) have about half their sides
// (never fewer than four; limbs and poles thinner than kFarThinLimb three), short tubes every
// other ring, bevelled boxes are plain (tapered) boxes, bars lose their ends and low boxes their
// undersides, panes their edges, and parts less than kFarSmallest across are left out (eyes, noses, hands,
// buttons), so that colours, bones and outline stay. A model may also build its far version
// differently where it asks MeshBuilder::far(). Null when the mesh did not come from cachedMesh or its far
// form is no simpler; empty when nothing of it is left.
inline constexpr float kFarSmallest = 0.15f;
// Far round parts thinner than this (metres) get three sides.
inline constexpr float kFarThinLimb = 0.22f;
// Far boxes thinner than this (metres) keep only their two broad faces (panes, ribs, posters).
inline constexpr float kFarPane = 0.06f;
// Far boxes lower than this (metres) lose their undersides: every camera is higher.
inline constexpr float kFarUnseenBelow = 1.0f;
std::shared_ptr<const engine::Mesh> farVersion(const std::shared_ptr<const engine::Mesh>& mesh);
// Metres along the view beyond which the models of a layer are drawn in their far form (where
// a person is about 35 pixels tall on a 800-pixel-high screen, a car or a hydrant a little
// less); 1e30: never. Buildings' far meshes, their roofs, are for the map cameras only.
float farDistanceFor(int layer);

// Builds one mesh out of placed primitives. Angles are degrees in the engine's z-x-y order;
// every primitive is placed by its centre.
class MeshBuilder {
  public:
    // Faces of a box, for leaving out the ones nothing can see (on the ground, inside another
    // part): bits of kFaceAll, in the box's own axes before turning.
    static constexpr unsigned kFacePosX = 1u, kFaceNegX = 2u, kFacePosY = 4u, kFaceNegY = 8u, kFacePosZ = 16u,
                              kFaceNegZ = 32u, kFaceAll = 63u;
    MeshBuilder& box(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color,
                     const glm::vec3& euler = glm::vec3(0.0f), unsigned faces = kFaceAll);
    // Upright cylinder (axis y before turning) of full height.
    MeshBuilder& cylinder(const glm::vec3& center, float radius, float height, const glm::vec4& color,
                          int segments = 8, const glm::vec3& euler = glm::vec3(0.0f));
    // Upright cone, tip up before turning.
    MeshBuilder& cone(const glm::vec3& center, float radius, float height, const glm::vec4& color,
                      int segments = 8, const glm::vec3& euler = glm::vec3(0.0f));
    // Upright n-sided prism (axis y before turning), the lean form of cylinder(): its corners sit
    // at the same angles as a cylinder of as many segments (so the same extents), smooth sides,
    // and each cap, when wanted, a flat polygon of segments - 2 triangles.
    MeshBuilder& prism(const glm::vec3& center, float radius, float height, const glm::vec4& color,
                       int segments, const glm::vec3& euler = glm::vec3(0.0f), bool topCap = true,
                       bool bottomCap = true);
    // Upright n-sided cone (tip up before turning), flat faces; the base cap, when wanted, a flat
    // polygon of segments - 2 triangles.
    MeshBuilder& pyramid(const glm::vec3& center, float radius, float height, const glm::vec4& color,
                         int segments, const glm::vec3& euler = glm::vec3(0.0f), bool baseCap = true);
    // A flat n-sided polygon facing +y before turning (segments - 2 triangles), e.g. a hub cap.
    MeshBuilder& disc(const glm::vec3& center, float radius, const glm::vec4& color, int segments,
                      const glm::vec3& euler = glm::vec3(0.0f));
    // A box with its twelve edges bevelled by `bevel` (flat faces: 44 triangles), the top face
    // scaled by `taper` in x and z (a cabin, a torso, a snout): the low-poly shape that does not
    // read as a cube.
    MeshBuilder& bevelBox(const glm::vec3& center, const glm::vec3& size, float bevel, const glm::vec4& color,
                          const glm::vec3& euler = glm::vec3(0.0f), const glm::vec2& taper = glm::vec2(1.0f));
    // Ellipsoid of radii `radii`.
    MeshBuilder& sphere(const glm::vec3& center, const glm::vec3& radii, const glm::vec4& color,
                        int rings = 4, int segments = 8);
    // A flat horizontal rectangle facing up at height y, spanning [min, max] in x/z. Big ones are
    // tiled, the colour varying smoothly by up to `variation` (a fraction) with where it lies.
    static constexpr float kGroundVariation = 0.06f;
    MeshBuilder& groundQuad(const glm::vec2& min, const glm::vec2& max, float y, const glm::vec4& color,
                            float variation = kGroundVariation);
    // A quad with corners a, b, c, d (anticlockwise seen from the side it faces).
    MeshBuilder& quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                      const glm::vec4& color);
    MeshBuilder& mesh(const engine::Mesh& m, const glm::mat4& transform = glm::mat4(1.0f),
                      const glm::vec4& tint = glm::vec4(1.0f));

    // A smooth tapered body through a list of elliptical rings (bodies, necks, tails, limbs):
    // ring i is centred on `center`, across the path `radii.x` wide to each side and `radii.y`
    // up and down (its "up" is the world's up turned square to the path). A ring of zero radii
    // ends the tube in a point; other ends are capped. The colour of each vertex comes from
    // `paint(along, up, side)`: along 0..1 from the first ring to the last, up -1 (underside) to 1
    // (top), side -1 (left) to 1 (right), so bellies, backs, stripes and bands are painted in.
    struct Ring {
        glm::vec3 center{0.0f};
        glm::vec2 radii{0.0f};
    };
    using Paint = std::function<glm::vec4(float along, float up, float side)>;
    // `capEnds` false leaves open ends open (an end buried in another part).
    MeshBuilder& tube(const std::vector<Ring>& rings, const Paint& paint, int segments = 8,
                      bool capEnds = true);

    bool empty() const { return parts_.empty() && extra_.positions.empty(); }
    engine::Mesh build() const;

    MeshBuilder();
    // Builds the far version (see farVersion); set from the start while cachedMesh builds one.
    // A part whose look needs its detail (a coat painted vertex by vertex) is added with it off.
    bool far() const { return far_; }
    void setFar(bool on) { far_ = on; }

  private:
    // Sides of a round part `across` metres thick.
    int sides(int segments, float across) const;
    bool tooSmall(float across) const { return far_ && across < kFarSmallest; }
    bool far_ = false;
    std::vector<std::unique_ptr<engine::Mesh>> owned_;
    std::vector<engine::MeshPart> parts_;
    engine::Mesh extra_;  // quads added vertex by vertex
};

// ---- object helpers ---------------------------------------------------------------------------

// An active object at (position, yaw) under `parent` (local pose when a parent is given).
engine::GameObject* makeObject(const std::string& name, engine::Transform* parent,
                               const glm::vec3& position = glm::vec3(0.0f), float yawDegrees = 0.0f);
// Adds a MeshRenderer with the shared mesh and tint.
void addMesh(engine::GameObject* object, std::shared_ptr<const engine::Mesh> mesh,
             const glm::vec4& tint = glm::vec4(1.0f));
// A child holding one mesh, optionally inactive from the start.
engine::GameObject* addMeshChild(engine::GameObject* parent, const std::string& name,
                                 std::shared_ptr<const engine::Mesh> mesh, bool active = true,
                                 const glm::vec3& localPosition = glm::vec3(0.0f),
                                 const glm::vec4& tint = glm::vec4(1.0f));
// A static box collider around local bounds (shrunk by `inset` metres on every side, but never
// below 0.2 m).
void addBoundsCollider(engine::GameObject* object, const engine::Bounds& bounds, float inset = 0.0f);
// Sets the layer of an object and all its descendants.
void setLayerRecursive(engine::GameObject* object, int layer);

// ---- the model catalogue ------------------------------------------------------------------------

struct SpawnArgs {
    glm::vec3 position{0.0f};
    float yaw = 0.0f;  // degrees about y
    engine::Transform* parent = nullptr;
    int variant = 0;  // picks a look or colour where a model has several
};

// Makes the named model; null (logged) for an unknown name. The root has the model's tag and
// layer; `variant` wraps round the model's looks.
engine::GameObject* spawnModel(std::string_view model, const SpawnArgs& args);
bool hasModel(std::string_view model);
// The tag a model's root carries ("" for an unknown name; "Untagged" for decoration).
std::string modelTag(std::string_view model);
// Every model name, in catalogue order.
std::vector<std::string> modelNames();

// The seven animal kinds, by the tag their root carries: "Stag", "Zebra", "Sheep", "Bear",
// "Cow", "DinoChild1" (apatosaurus), "DinoChild2" (parasaurolophus).
const std::vector<std::string>& animalTags();

// ---- generated buildings ----------------------------------------------------------------------

enum class BuildingStyle { Tower, Office, Apartment, Shop, House, Warehouse, School, Barn };

// A building of footprint width (x) by depth (z) and roughly `height` metres, its front (the
// side with the door) facing local +z. `seed` varies colours and details. Untagged, static,
// with a box collider; each building has its own mesh.
engine::GameObject* spawnBuilding(BuildingStyle style, const glm::vec3& position, float yaw, float width,
                                  float depth, float height, unsigned seed, engine::Transform* parent);

}  // namespace content
