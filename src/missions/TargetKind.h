#pragma once
// The registry of what a mission target is. Every list, lookup and loop over target kinds, radar
// groups and object tags reads these tables; nothing else spells a kind out.
//
// - kTargetKinds: one row per kind of mission target: its name (the name levels.json uses), what
//   counts it (destroyed objects, or the damage score), whether it has a HUD slot, its briefing
//   picture, the radar marker group that points at its objects and the mission line of a level.
//   The mission controller keeps one target and one HUD slot per kind, the collision scorer one
//   destruction counter per kind (the damage kind's counter is the damage score).
// - kRadarGroups: the radar marker groups a level can switch on.
// - destructionTable(): the tag table of the collision scorer, row after row: which tags score,
//   how much, which kind they count for and how the hit treats the object (TargetKind.cpp).
//
// Adding a kind: an enumerator at the end of TargetKind, its row at the end of kTargetKinds (the
// build checks the order), a row in the destruction table for the tags that count it; then the
// content: a picture named by the row (content/TargetPictures.cpp), props carrying the tag
// (content/city.json) and a level that asks for it (content/levels.json).
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

enum class TargetKind {
    Hydrant,
    ElectrcBox,
    Tree,
    Boat,
    HouseTrailer,
    Vehicles,
    StreetLight,
    People,
    Dumpster,
    Electricpole,
    Busstation,
    schoolStuff,
    fan,
    OilTankers,
    damage,  // a score threshold, not an object count
    Stag,
    Zebra,
    Sheep,
    Prasaaurolophs,
    Apatosaurus,
    Bear,
    Cow,
};

// The radar marker groups a level can switch on.
enum class RadarGroup { Genartor, Bunk, Fan, Stag, Sheep, Zebra, Dino, Bear, Cow };

// What advances a kind's counter in the collision scorer.
enum class TargetCounter {
    Objects,      // one per destroyed object of the kind's tags
    DamageScore,  // the level's damage score: the target is a threshold, met by points
};

struct TargetKindInfo {
    TargetKind kind;
    const char* name;  // "oil tanker": the kind in levels.json, logs and test messages
    TargetCounter counter = TargetCounter::Objects;
    bool hudSlot = true;       // false: a hit only advances the done count, no slot shows progress
    const char* picture = "";  // the briefing picture ("Boat_image"); "" for none
    std::optional<RadarGroup> radar = std::nullopt;  // the markers that point at its objects
    const char* missionLine = "";                    // a level's line for the kind; "#" stands for the count
};

inline constexpr TargetKindInfo kTargetKinds[] = {
    {.kind = TargetKind::Hydrant,
     .name = "hydrant",
     .hudSlot = false,
     .picture = "Hydrant_image",
     .missionLine = "Knock down # hydrants"},
    {.kind = TargetKind::ElectrcBox,
     .name = "electric box",
     .picture = "ElectrcBox_image",
     .radar = RadarGroup::Genartor,
     .missionLine = "Smash # electric boxes"},
    {.kind = TargetKind::Tree, .name = "tree", .picture = "Tree_image", .missionLine = "Knock down # trees"},
    {.kind = TargetKind::Boat, .name = "boat", .picture = "Boat_image", .missionLine = "Destroy # boats"},
    {.kind = TargetKind::HouseTrailer,
     .name = "house trailer",
     .picture = "HouseTrailer_image",
     .missionLine = "Destroy # house trailers"},
    {.kind = TargetKind::Vehicles,
     .name = "vehicle",
     .picture = "vehicle_image",
     .missionLine = "Destroy # vehicles"},
    {.kind = TargetKind::StreetLight,
     .name = "street light",
     .picture = "StreetLight_image",
     .missionLine = "Knock down # street lights"},
    {.kind = TargetKind::People,
     .name = "person",
     .picture = "People_image",
     .missionLine = "Knock down # people"},
    {.kind = TargetKind::Dumpster,
     .name = "dumpster",
     .picture = "Dumpster_image",
     .radar = RadarGroup::Bunk,
     .missionLine = "Destroy # dumpsters"},
    {.kind = TargetKind::Electricpole,
     .name = "electric pole",
     .picture = "Electricpole_image",
     .missionLine = "Knock down # electric poles"},
    {.kind = TargetKind::Busstation,
     .name = "bus station",
     .picture = "busstation_image",
     .missionLine = "Destroy # bus stations"},
    {.kind = TargetKind::schoolStuff,
     .name = "school item",
     .picture = "school_image",
     .missionLine = "Smash # school items"},
    {.kind = TargetKind::fan,
     .name = "fan",
     .picture = "fan_image",
     .radar = RadarGroup::Fan,
     .missionLine = "Smash # fans"},
    {.kind = TargetKind::OilTankers,
     .name = "oil tanker",
     .picture = "oilTank_image",
     .missionLine = "Destroy # oil tankers"},
    // The damage kind shows the hydrant picture (no level has a hydrant target).
    {.kind = TargetKind::damage,
     .name = "damage",
     .counter = TargetCounter::DamageScore,
     .picture = "Hydrant_image",
     .missionLine = "Reach a damage score of #"},
    {.kind = TargetKind::Stag,
     .name = "stag",
     .picture = "Stag_image",
     .radar = RadarGroup::Stag,
     .missionLine = "Hunt down # stags"},
    {.kind = TargetKind::Zebra,
     .name = "zebra",
     .picture = "Zebra_image",
     .radar = RadarGroup::Zebra,
     .missionLine = "Hunt down # zebras"},
    {.kind = TargetKind::Sheep,
     .name = "sheep",
     .picture = "sheep_image",
     .radar = RadarGroup::Sheep,
     .missionLine = "Hunt down # sheep"},
    {.kind = TargetKind::Prasaaurolophs,
     .name = "prasaaurolophs",
     .picture = "dino_image",
     .radar = RadarGroup::Dino,
     .missionLine = "Hunt down # Parasaurolophus"},
    {.kind = TargetKind::Apatosaurus, .name = "apatosaurus", .missionLine = "Hunt down # Apatosaurus"},
    {.kind = TargetKind::Bear,
     .name = "bear",
     .picture = "bear_image",
     .radar = RadarGroup::Bear,
     .missionLine = "Hunt down # bears"},
    {.kind = TargetKind::Cow,
     .name = "cow",
     .picture = "cow_image",
     .radar = RadarGroup::Cow,
     .missionLine = "Hunt down # cows"},
};
inline constexpr std::size_t kTargetKindCount = std::size(kTargetKinds);

struct RadarGroupInfo {
    RadarGroup group;
    const char* name;   // "generator": the group in levels.json, logs and test messages
    const char* field;  // the mission controller's marker list it fills, as city.json names it
};

inline constexpr RadarGroupInfo kRadarGroups[] = {
    {.group = RadarGroup::Genartor, .name = "generator", .field = "GenartorRadars"},
    {.group = RadarGroup::Bunk, .name = "bunk", .field = "BunkRadars"},
    {.group = RadarGroup::Fan, .name = "fan", .field = "FanRadars"},
    {.group = RadarGroup::Stag, .name = "stag", .field = "stagRadars"},
    {.group = RadarGroup::Sheep, .name = "sheep", .field = "SheepRadars"},
    {.group = RadarGroup::Zebra, .name = "zebra", .field = "ZebraRadars"},
    {.group = RadarGroup::Dino, .name = "dino", .field = "DinoRadars"},
    {.group = RadarGroup::Bear, .name = "bear", .field = "BearRadars"},
    {.group = RadarGroup::Cow, .name = "cow", .field = "CowRadars"},
};
inline constexpr std::size_t kRadarGroupCount = std::size(kRadarGroups);

namespace target_registry_detail {
constexpr bool rowsInEnumOrder() {
    for (std::size_t i = 0; i < kTargetKindCount; ++i)
        if (static_cast<std::size_t>(kTargetKinds[i].kind) != i) return false;
    for (std::size_t i = 0; i < kRadarGroupCount; ++i)
        if (static_cast<std::size_t>(kRadarGroups[i].group) != i) return false;
    return true;
}
}  // namespace target_registry_detail
static_assert(target_registry_detail::rowsInEnumOrder(),
              "kTargetKinds and kRadarGroups hold one row per enumerator, in enumerator order");

constexpr std::size_t kindIndex(TargetKind kind) {
    return static_cast<std::size_t>(kind);
}
constexpr std::size_t radarIndex(RadarGroup group) {
    return static_cast<std::size_t>(group);
}
constexpr const TargetKindInfo& kindInfo(TargetKind kind) {
    return kTargetKinds[kindIndex(kind)];
}
constexpr const RadarGroupInfo& radarInfo(RadarGroup group) {
    return kRadarGroups[radarIndex(group)];
}

// Short names for logs and test messages ("boat", "damage", "generator", ...).
constexpr std::string_view targetKindName(TargetKind kind) {
    return kindInfo(kind).name;
}
constexpr std::string_view radarGroupName(RadarGroup group) {
    return radarInfo(group).name;
}

// Lookups by name; nullopt for a name no row carries.
std::optional<TargetKind> targetKindNamed(std::string_view name);
std::optional<RadarGroup> radarGroupNamed(std::string_view name);
std::optional<RadarGroup> radarGroupOfField(std::string_view field);

// ---- the destruction table -------------------------------------------------------------------

// What a row does to the touched object besides its points (flags, combined with |).
enum OwnEffect : unsigned {
    kNoOwn = 0,
    kTreeSound = 1u << 0,    // AddSound with a random one of the first three tree crashes
    kStopPath = 1u << 1,     // a vehicle's path mover is told to stop
    kCarSound = 1u << 2,     // Sound_Car
    kPersonDeath = 1u << 3,  // pedestrian off, "DieAnim" with root motion, agent off; cry
    kAnimalDeath = 1u << 4,  // RoamAnim1::CallDied; the object is retagged after its hit
};
enum ObjectEffect : unsigned {
    kNoFx = 0,
    kChild0On = 1u << 0,       // the first child (wreck, fire) is switched on
    kChild1Off = 1u << 1,      // the second child (intact model, moving part) is switched off
    kChild0OnIfAny = 1u << 2,  // child 0 on, when the object has children
    kVehicleParts = 1u << 3,   // nav agent and NaviMeshManager off, then the animator off
    kBlood = 1u << 4,          // a copy of BloodPart on the person
};

struct DestructionRow {
    const char* tag;
    bool free = true;                               // fires only while the object carries no rigid body
    unsigned own = kNoOwn;                          // OwnEffect flags
    std::optional<TargetKind> kind = std::nullopt;  // the destruction counter it advances
    int score = 0;
    bool floats = false;      // the points float up over the object
    unsigned fx = kNoFx;      // ObjectEffect flags
    float speed = 0.0f;       // knock-away force factor; 0: not knocked, the object is "Finish"ed
    bool remove = false;      // the object is deactivated by its hit
    bool keepHeight = false;  // the knocked body's height is frozen
};

// The rows in the order the scorer tests them.
std::span<const DestructionRow> destructionTable();
// The first row of a tag; null for a tag no row knows.
const DestructionRow* destructionRow(std::string_view tag);
