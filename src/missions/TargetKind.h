#pragma once
// The twenty-two kinds of mission target, in the order of the mission controller's target
// fields. Each kind has a target in CityTaskScript, a destruction counter in DinoCollider (the
// damage kind's counter is the damage score), a HUD tick slot and a briefing picture.
#include <array>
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

inline constexpr int kTargetKindCount = 22;

inline constexpr std::array<TargetKind, kTargetKindCount> kAllTargetKinds = {
    TargetKind::Hydrant,      TargetKind::ElectrcBox,   TargetKind::Tree,           TargetKind::Boat,
    TargetKind::HouseTrailer, TargetKind::Vehicles,     TargetKind::StreetLight,    TargetKind::People,
    TargetKind::Dumpster,     TargetKind::Electricpole, TargetKind::Busstation,     TargetKind::schoolStuff,
    TargetKind::fan,          TargetKind::OilTankers,   TargetKind::damage,         TargetKind::Stag,
    TargetKind::Zebra,        TargetKind::Sheep,        TargetKind::Prasaaurolophs, TargetKind::Apatosaurus,
    TargetKind::Bear,         TargetKind::Cow,
};

// The radar marker groups a level can switch on.
enum class RadarGroup { Genartor, Bunk, Fan, Stag, Sheep, Zebra, Dino, Bear, Cow };

// Short names for logs and test messages ("boat", "damage", ...).
std::string_view targetKindName(TargetKind kind);
std::string_view radarGroupName(RadarGroup group);
