#include "missions/TargetKind.h"

std::string_view targetKindName(TargetKind kind) {
    switch (kind) {
        case TargetKind::Hydrant:
            return "hydrant";
        case TargetKind::ElectrcBox:
            return "electric box";
        case TargetKind::Tree:
            return "tree";
        case TargetKind::Boat:
            return "boat";
        case TargetKind::HouseTrailer:
            return "house trailer";
        case TargetKind::Vehicles:
            return "vehicle";
        case TargetKind::StreetLight:
            return "street light";
        case TargetKind::People:
            return "person";
        case TargetKind::Dumpster:
            return "dumpster";
        case TargetKind::Electricpole:
            return "electric pole";
        case TargetKind::Busstation:
            return "bus station";
        case TargetKind::schoolStuff:
            return "school item";
        case TargetKind::fan:
            return "fan";
        case TargetKind::OilTankers:
            return "oil tanker";
        case TargetKind::damage:
            return "damage";
        case TargetKind::Stag:
            return "stag";
        case TargetKind::Zebra:
            return "zebra";
        case TargetKind::Sheep:
            return "sheep";
        case TargetKind::Prasaaurolophs:
            return "prasaaurolophs";
        case TargetKind::Apatosaurus:
            return "apatosaurus";
        case TargetKind::Bear:
            return "bear";
        case TargetKind::Cow:
            return "cow";
    }
    return "?";
}

std::string_view radarGroupName(RadarGroup group) {
    switch (group) {
        case RadarGroup::Genartor:
            return "generator";
        case RadarGroup::Bunk:
            return "bunk";
        case RadarGroup::Fan:
            return "fan";
        case RadarGroup::Stag:
            return "stag";
        case RadarGroup::Sheep:
            return "sheep";
        case RadarGroup::Zebra:
            return "zebra";
        case RadarGroup::Dino:
            return "dino";
        case RadarGroup::Bear:
            return "bear";
        case RadarGroup::Cow:
            return "cow";
    }
    return "?";
}
