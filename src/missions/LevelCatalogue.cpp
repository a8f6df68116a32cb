/*
 * Reads the level table from JSON and keeps it for the whole run. levelDataTable loads the file on
 * first use, parseLevelData starts from a full table of empty records, and readRecord replaces
 * them one at a time. A bad field throws inside readRecord and is caught per level, so one broken
 * record costs only its own level. A mutex guards the path, the loaded flag and the filling of the
 * table.
 */
#include "missions/LevelCatalogue.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/core/Log.h"

namespace {

using nlohmann::json;

std::mutex gLevelDataMutex;
bool gLevelDataLoaded = false;
std::string gLevelDataPath = DS_SOURCE_DIR "/content/levels.json";
std::vector<Leveldata> gLevelData;

constexpr int kMaxLevelTime = 36000;  // seconds
constexpr int kMaxTargetCount = 1000000;

// The fallback for a level that cannot be read: hasMissions stays false, and the mission lines
// already have their full number of slots, so readers can index them either way.
Leveldata emptyRecord(int level) {
    Leveldata d;
    d.level = level;
    d.MissionData.assign(kMissionSlots, "");
    return d;
}

std::vector<Leveldata> emptyTable() {
    std::vector<Leveldata> table;
    for (int level = 1; level <= kLevelCount; ++level) table.push_back(emptyRecord(level));
    return table;
}

[[noreturn]] void broken(const std::string& reason) {
    throw std::invalid_argument(reason);
}

// The result refers into `entry`, so the parsed document must outlive it.
const json& member(const json& entry, const char* name) {
    auto it = entry.find(name);
    if (it == entry.end()) broken(engine::strCat("\"", name, "\" is missing"));
    return *it;
}

int wholeNumber(const json& value, const std::string& what, int lo, int hi) {
    // A value written as 60.0 or "60" is refused; only a JSON integer passes.
    if (!value.is_number_integer()) broken(what + " is not a whole number");
    // Compared as long long before narrowing, so a number too large for int is reported instead of
    // being cut to a wrong value.
    const auto n = value.get<long long>();
    if (n < lo || n > hi) broken(engine::strCat(what, " ", n, " is outside ", lo, " to ", hi));
    return static_cast<int>(n);
}

// One record, whole or not at all: throws with the reason on the first bad field.
Leveldata readRecord(const json& entry, int level) {
    // Fields go into a local record. A throw part way through drops it, and the table keeps its
    // empty record for the level.
    if (!entry.is_object()) broken("not an object");
    Leveldata d = emptyRecord(level);
    const json& image = member(entry, "lvlimage");
    if (!image.is_string()) broken("\"lvlimage\" is not a text");
    d.lvlimage = image.get<std::string>();
    d.time = wholeNumber(member(entry, "time"), "\"time\"", 1, kMaxLevelTime);

    const json& targets = member(entry, "targets");
    if (!targets.is_array()) broken("\"targets\" is not a list");
    // This limit also keeps the slot index in range when the mission lines are filled in below.
    if (targets.size() > static_cast<size_t>(kMissionSlots))
        broken(engine::strCat(targets.size(), " targets, the HUD has ", kMissionSlots, " slots"));
    for (const json& t : targets) {
        if (!t.is_object()) broken("a target is not an object");
        const json& name = member(t, "kind");
        const std::optional<TargetKind> kind =
            name.is_string() ? targetKindNamed(name.get<std::string>()) : std::nullopt;
        if (!kind) broken(engine::strCat("unknown target kind ", name.dump()));
        // DinoCollider keeps one counter per kind, so two targets of the same kind would be fed by
        // the same hits.
        for (const MissionTarget& earlier : d.targets)
            if (earlier.kind == *kind) broken(engine::strCat("the ", name.dump(), " target is listed twice"));
        const int count = wholeNumber(member(t, "count"), "the count of " + name.dump(), 1, kMaxTargetCount);
        d.targets.push_back({*kind, count});
        // An object target adds one step per object, a damage target a single step: 5 oil tankers
        // and 200 damage give 5 + 1 = 6.
        d.targetCount += kindInfo(*kind).counter == TargetCounter::DamageScore ? 1 : count;
    }

    // The one optional field: a record without "radars" is valid, but an unknown group name still
    // breaks the whole record.
    if (auto radars = entry.find("radars"); radars != entry.end()) {
        if (!radars->is_array()) broken("\"radars\" is not a list");
        for (const json& r : *radars) {
            const std::optional<RadarGroup> group =
                r.is_string() ? radarGroupNamed(r.get<std::string>()) : std::nullopt;
            if (!group) broken(engine::strCat("unknown radar group ", r.dump()));
            d.radars.push_back(*group);
        }
    }

    for (size_t slot = 0; slot < d.targets.size(); ++slot)
        d.MissionData[slot] = missionLine(d.targets[slot].kind, d.targets[slot].count);
    // Set last, when every field has passed.
    d.hasMissions = true;
    return d;
}

}  // namespace

std::string missionLine(TargetKind kind, int count) {
    std::string line = kindInfo(kind).missionLine;
    // Only the first '#' is replaced: "Destroy # boats" with 2 becomes "Destroy 2 boats". A line
    // without one is returned unchanged, and the count does not appear.
    const size_t at = line.find('#');
    if (at == std::string::npos) return line;
    return line.replace(at, 1, std::to_string(count));
}

std::vector<Leveldata> parseLevelData(const std::string& jsonText, const std::string& origin) {
    std::vector<Leveldata> table = emptyTable();
    // With exceptions off, a syntax error yields a discarded value, which is tested next.
    json doc = json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        engine::logError(engine::strCat("level data: ", origin, " is not valid JSON; no level has missions"));
        return table;
    }
    auto levels = doc.is_object() ? doc.find("levels") : doc.end();
    if (!doc.is_object() || levels == doc.end() || !levels->is_array()) {
        engine::logError(
            engine::strCat("level data: ", origin, " has no \"levels\" list; no level has missions"));
        return table;
    }
    // A wrong length is only logged. The loop below stops at the shorter of the two: with 18
    // entries, levels 19 and 20 keep their empty records.
    if (levels->size() != static_cast<size_t>(kLevelCount)) {
        engine::logError(engine::strCat("level data: ", origin, " lists ", levels->size(),
                                        " levels, expected ", kLevelCount,
                                        "; missing levels have no missions, extra ones are ignored"));
    }
    for (size_t i = 0; i < levels->size() && i < table.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        try {
            // The assignment happens only after readRecord returns, so a throw leaves this entry
            // untouched.
            table[i] = readRecord((*levels)[i], level);
        } catch (const std::exception& e) {
            engine::logError(engine::strCat("level data: level ", level, " in ", origin, " is broken (",
                                            e.what(), "); it has no missions"));
        }
    }
    return table;
}

std::vector<Leveldata> loadLevelDataFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::logError(engine::strCat("level data: cannot read ", path, "; no level has missions"));
        return emptyTable();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseLevelData(text.str(), path);
}

const std::vector<Leveldata>& levelDataTable() {
    std::lock_guard lock(gLevelDataMutex);
    if (!gLevelDataLoaded) {
        gLevelData = loadLevelDataFile(gLevelDataPath);
        // Set after a failed load too: the empty table is then kept, and the file is not tried
        // again during this run.
        gLevelDataLoaded = true;
    }
    // The reference is used after the lock is released. That works because the table is not
    // modified once the flag is set.
    return gLevelData;
}

const Leveldata* levelWithMissions(int level) {
    const std::vector<Leveldata>& table = levelDataTable();
    if (level < 1 || level > static_cast<int>(table.size())) return nullptr;
    const Leveldata& d = table[static_cast<size_t>(level - 1)];
    // Points into the table that lasts for the whole run, so callers may keep it and must not
    // delete it.
    return d.hasMissions ? &d : nullptr;
}

void setLevelDataPath(const std::string& path) {
    std::lock_guard lock(gLevelDataMutex);
    // Callers may already hold references into the loaded table, so a late path change is refused
    // rather than triggering a reload.
    if (gLevelDataLoaded) {
        engine::logWarning(
            engine::strCat("level data: already loaded from ", gLevelDataPath, "; ignoring ", path));
        return;
    }
    gLevelDataPath = path;
}
