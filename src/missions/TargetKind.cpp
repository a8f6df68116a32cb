/*
 * Holds the tag table that gives objects their points, counter and effects when hit, and answers
 * lookups into it and into the header's two name tables. The table has static storage, so the span
 * and row pointers handed out stay valid for the whole run and need no owner. Name lookups walk
 * short tables and compare whole strings, case included; tag lookups go through a hash index that
 * points into the same rows the span shows.
 */
#include "missions/TargetKind.h"

#include <unordered_map>

namespace {

using K = TargetKind;

// The destruction table, tested top to bottom on every contact. A row without a kind only scores.
const DestructionRow kDestructionTable[] = {
    {.tag = "Hydrant", .kind = K::Hydrant, .score = 5, .floats = true, .speed = 100},
    {.tag = "ElectroPole", .kind = K::Electricpole, .score = 10, .floats = true, .speed = 150},
    {.tag = "WoodFench", .score = 2, .floats = true, .speed = 50},
    {.tag = "StreetLight", .kind = K::StreetLight, .score = 10, .floats = true, .speed = 100},
    {.tag = "MailBox", .kind = K::Boat, .score = 2, .speed = 50},
    {.tag = "Tree_Palm", .own = kTreeSound, .kind = K::Tree, .score = 5, .floats = true, .speed = 50},
    {.tag = "Tree_Big", .own = kTreeSound, .kind = K::Tree, .score = 7, .floats = true, .speed = 15},
    {.tag = "Tree_Tall", .own = kTreeSound, .kind = K::Tree, .score = 8, .floats = true, .speed = 20},
    {.tag = "Tree_Fat", .score = 2, .floats = true, .speed = 30},
    {.tag = "Home_Container",
     .kind = K::HouseTrailer,
     .score = 50,
     .floats = true,
     .fx = kChild0On,
     .speed = 5},
    {.tag = "Dumpster",
     .kind = K::Dumpster,
     .score = 60,
     .floats = true,
     .fx = kChild0On | kChild1Off,
     .speed = 0},
    {.tag = "GarbageCan", .score = 3, .speed = 30},
    {.tag = "GarbageBag", .score = 3, .speed = 45},
    {.tag = "Electric_Boxes",
     .kind = K::ElectrcBox,
     .score = 35,
     .floats = true,
     .fx = kChild0On | kChild1Off,
     .speed = 145},
    {.tag = "RoadBarrier", .score = 3, .speed = 45},
    {.tag = "Chair_Wood", .score = 3, .speed = 60},
    {.tag = "Bench", .score = 4, .speed = 30},
    {.tag = "Box_Paper", .score = 3, .speed = 50},
    {.tag = "Fench_Iron", .score = 5, .speed = 60},
    {.tag = "House", .score = 0, .speed = 50},
    {.tag = "Vehicle",
     .own = kStopPath | kCarSound,
     .kind = K::Vehicles,
     .score = 30,
     .floats = true,
     .fx = kChild0On | kVehicleParts,
     .speed = 60},
    {.tag = "boat",
     .own = kCarSound,
     .kind = K::Boat,
     .score = 30,
     .floats = true,
     .fx = kChild0On | kVehicleParts,
     .speed = 60,
     .keepHeight = true},
    {.tag = "schoolAsset",
     .kind = K::schoolStuff,
     .score = 30,
     .floats = true,
     .fx = kChild0OnIfAny | kVehicleParts,
     .speed = 60,
     .keepHeight = true},
    {.tag = "busstation",
     .own = kCarSound,
     .kind = K::Busstation,
     .score = 60,
     .floats = true,
     .fx = kChild0On,
     .speed = 100},
    {.tag = "OilTanker",
     .own = kCarSound,
     .kind = K::OilTankers,
     .score = 60,
     .floats = true,
     .fx = kChild0On,
     .speed = 100},
    {.tag = "Fan", .kind = K::fan, .score = 50, .floats = true, .fx = kChild1Off, .speed = 60},
    {.tag = "People",
     .own = kPersonDeath,
     .kind = K::People,
     .score = 50,
     .floats = true,
     .fx = kBlood,
     .speed = 80,
     .remove = true},
    {.tag = "dessertObjects", .score = 10, .speed = 50},
    {.tag = "Stag",
     .free = false,
     .own = kAnimalDeath,
     .kind = K::Stag,
     .score = 50,
     .floats = true,
     .speed = 50},
    {.tag = "Zebra",
     .free = false,
     .own = kAnimalDeath,
     .kind = K::Zebra,
     .score = 50,
     .floats = true,
     .speed = 50},
    {.tag = "Sheep",
     .free = false,
     .own = kAnimalDeath,
     .kind = K::Sheep,
     .score = 50,
     .floats = true,
     .speed = 50},
    {.tag = "DinoChild2",
     .free = false,
     .own = kAnimalDeath,
     .kind = K::Prasaaurolophs,
     .score = 200,
     .floats = true,
     .speed = 50},
    {.tag = "DinoChild1",
     .free = false,
     .own = kAnimalDeath,
     .kind = K::Apatosaurus,
     .score = 150,
     .floats = true,
     .speed = 50},
    {.tag = "Bear",
     .free = false,
     .own = kAnimalDeath,
     .kind = K::Bear,
     .score = 150,
     .floats = true,
     .speed = 50},
    {.tag = "Cow",
     .free = false,
     .own = kAnimalDeath,
     .kind = K::Cow,
     .score = 100,
     .floats = true,
     .speed = 50},
    {.tag = "SecondHit", .score = 0, .speed = 60},
};

}  // namespace

// Compares text, not pointers, since one side is a string_view. "boat" gives Boat, while "Boat"
// and the enumerator spelling "HouseTrailer" give nullopt; that row is named "house trailer".
std::optional<TargetKind> targetKindNamed(std::string_view name) {
    for (const TargetKindInfo& row : kTargetKinds)
        if (name == row.name) return row.kind;
    return std::nullopt;
}

// Matches the short name column only: "generator" gives Genartor, but "GenartorRadars" is a field
// and needs radarGroupOfField.
std::optional<RadarGroup> radarGroupNamed(std::string_view name) {
    for (const RadarGroupInfo& row : kRadarGroups)
        if (name == row.name) return row.group;
    return std::nullopt;
}

// The field column is not spelled uniformly, and case counts: "stagRadars" gives Stag,
// "StagRadars" gives nullopt.
std::optional<RadarGroup> radarGroupOfField(std::string_view field) {
    for (const RadarGroupInfo& row : kRadarGroups)
        if (field == row.field) return row.group;
    return std::nullopt;
}

// The span takes its length from the array, so an added row reaches callers without a count to
// update.
std::span<const DestructionRow> destructionTable() {
    return kDestructionTable;
}

// A null result and a row worth nothing are different answers: "House" returns a row with score 0,
// and "Tree_Fat" one with score 2 but no kind, so test kind before reading it.
const DestructionRow* destructionRow(std::string_view tag) {
    // Looked up by hash: this is asked for every object of a scene (the autoplay's choice of
    // targets). The first row of a tag wins, as in a walk down the table.
    static const std::unordered_map<std::string_view, const DestructionRow*> kRows = [] {
        std::unordered_map<std::string_view, const DestructionRow*> rows;
        // The loop variable must stay a reference, because the stored address has to be that of
        // the table element, not of a copy that dies with the iteration. try_emplace leaves an
        // existing key alone, which makes the first row win; assigning through operator[] would
        // let the last one win. The keys view string literals, so they outlive the map.
        for (const DestructionRow& row : kDestructionTable) rows.try_emplace(row.tag, &row);
        return rows;
    }();
    // find does not insert, so asking for unknown tags leaves the shared index unchanged.
    const auto it = kRows.find(tag);
    return it == kRows.end() ? nullptr : it->second;
}
