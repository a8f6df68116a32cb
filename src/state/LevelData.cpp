/*
 * Loads the level table from a JSON file on first use and keeps it for the rest of the run.
 * Reading, parsing and record checks each log their own failure and fall back to empty entries, so
 * callers get a table of kLevelCount levels whatever the file holds. A different path can be set
 * only before the first levelDataTable call.
 */
#include "state/LevelData.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace {

// Guards the loaded flag, the path and the table, which have to change together.
std::mutex gLevelDataMutex;
bool gLevelDataLoaded = false;
std::string gLevelDataPath = DS_SOURCE_DIR "/content/levels.json";
std::vector<Leveldata> gLevelData;

// Each level starts with kMissionSlots empty lines, so code indexing levels 0 to 19 and slots 0 to
// 3 stays in bounds even when nothing was loaded.
std::vector<Leveldata> emptyTable() {
    return std::vector<Leveldata>(kLevelCount, Leveldata{"", std::vector<std::string>(kMissionSlots)});
}

// Fills `out` from one record; false (with `out` left empty-lined) when the record is malformed.
bool readRecord(const nlohmann::json& entry, Leveldata& out, std::string& reason) {
    if (!entry.is_object()) {
        reason = "not an object";
        return false;
    }
    auto image = entry.find("lvlimage");
    auto lines = entry.find("MissionData");
    if (image == entry.end() || !image->is_string()) {
        reason = "\"lvlimage\" is missing or not a text";
        return false;
    }
    if (lines == entry.end() || !lines->is_array()) {
        reason = "\"MissionData\" is missing or not a list";
        return false;
    }
    std::vector<std::string> texts;
    for (const auto& line : *lines) {
        if (!line.is_string()) {
            reason = "a mission line is not a text";
            return false;
        }
        texts.push_back(line.get<std::string>());
    }
    // Short lists are padded with empty texts, so 2 lines become 4; longer lists keep their extra
    // lines.
    if (texts.size() < static_cast<size_t>(kMissionSlots)) texts.resize(kMissionSlots);
    // `out` is written only after every check has passed, so a rejected record leaves the caller's
    // empty entry intact.
    out.lvlimage = image->get<std::string>();
    out.MissionData = std::move(texts);
    return true;
}

}  // namespace

std::vector<Leveldata> parseLevelData(const std::string& jsonText, const std::string& origin) {
    std::vector<Leveldata> table = emptyTable();
    // With exceptions off, a syntax error yields a discarded value, which is tested next.
    nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        engine::logError(
            engine::strCat("level data: ", origin, " is not valid JSON; levels have no mission lines"));
        return table;
    }
    auto levels = doc.is_object() ? doc.find("levels") : doc.end();
    if (!doc.is_object() || levels == doc.end() || !levels->is_array()) {
        engine::logError(
            engine::strCat("level data: ", origin, " has no \"levels\" list; levels have no mission lines"));
        return table;
    }
    // A wrong count is logged but not fatal; the records that fit are still read.
    if (levels->size() != static_cast<size_t>(kLevelCount)) {
        engine::logError(engine::strCat("level data: ", origin, " lists ", levels->size(),
                                        " levels, expected ", kLevelCount,
                                        "; missing levels have no mission lines, extra ones are ignored"));
    }
    // Bounded by both sizes: with 18 records the last two levels stay empty, with 22 the last two
    // records are skipped. One broken record does not stop the others.
    for (size_t i = 0; i < levels->size() && i < table.size(); ++i) {
        std::string reason;
        if (!readRecord((*levels)[i], table[i], reason)) {
            engine::logError(engine::strCat("level data: level ", i + 1, " in ", origin, " is broken (",
                                            reason, "); it has no mission lines"));
        }
    }
    return table;
}

std::vector<Leveldata> loadLevelDataFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::logError(engine::strCat("level data: cannot read ", path, "; levels have no mission lines"));
        return emptyTable();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseLevelData(text.str(), path);
}

// The reference stays usable after the lock is released, because the table is not changed again
// once loaded: setLevelDataPath refuses from then on.
const std::vector<Leveldata>& levelDataTable() {
    std::lock_guard lock(gLevelDataMutex);
    if (!gLevelDataLoaded) {
        gLevelData = loadLevelDataFile(gLevelDataPath);
        // Set even when the file could not be read, so a failed load is logged once and not
        // retried on each call.
        gLevelDataLoaded = true;
    }
    return gLevelData;
}

void setLevelDataPath(const std::string& path) {
    std::lock_guard lock(gLevelDataMutex);
    if (gLevelDataLoaded) {
        engine::logWarning(
            engine::strCat("level data: already loaded from ", gLevelDataPath, "; ignoring ", path));
        return;
    }
    gLevelDataPath = path;
}
