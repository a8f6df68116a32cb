/*
 * Loads the dinosaur table on first use and keeps it for the life of the process. dinoDataTable
 * reads the file and passes its text to parseDinoData, which starts from a full fallback table and
 * replaces each slot whose entry readRecord accepts. Problems go to the log, so callers get a
 * table in every case.
 */
#include "menu/DinoData.h"

#include <fstream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace {

// Guards gLoaded, gPath and gTable. The reference dinoDataTable returns is used after the lock is
// released, which holds up because gTable is not written again once gLoaded is true.
std::mutex gMutex;
bool gLoaded = false;
std::string gPath = DS_SOURCE_DIR "/content/dinos.json";
std::vector<DinoRecord> gTable;

std::vector<DinoRecord> fallbackTable() {
    return std::vector<DinoRecord>(kDinoCount, DinoRecord{"", kFallbackDinoPrice});
}

bool readRecord(const nlohmann::json& entry, DinoRecord& out, std::string& reason) {
    if (!entry.is_object()) {
        reason = "not an object";
        return false;
    }
    auto name = entry.find("name");
    auto price = entry.find("price");
    if (name == entry.end() || !name->is_string()) {
        reason = "\"name\" is missing or not a text";
        return false;
    }
    if (price == entry.end() || !price->is_number_integer()) {
        reason = "\"price\" is missing or not a whole number";
        return false;
    }
    // Taken as 64 bits first, so a price of 3000000000 is seen to exceed the int limit of
    // 2147483647 and is refused instead of narrowed.
    const auto p = price->get<long long>();
    if (p < 0 || p > std::numeric_limits<int>::max()) {
        reason = "\"price\" is out of range";
        return false;
    }
    out.name = name->get<std::string>();
    out.price = static_cast<int>(p);
    return true;
}

}  // namespace

std::vector<DinoRecord> parseDinoData(const std::string& jsonText, const std::string& origin) {
    std::vector<DinoRecord> table = fallbackTable();
    // Without exceptions, malformed text yields a discarded value. That is not an object, so the
    // checks below return before list is dereferenced.
    nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
    auto list = doc.is_object() ? doc.find("dinos") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
        engine::logError(engine::strCat("dinosaur data: ", origin,
                                        " has no \"dinos\" list; dinosaurs have no names and cost ",
                                        kFallbackDinoPrice));
        return table;
    }
    if (list->size() != static_cast<size_t>(kDinoCount))
        engine::logError(engine::strCat("dinosaur data: ", origin, " lists ", list->size(),
                                        " dinosaurs, expected ", kDinoCount,
                                        "; missing ones have no name, extra ones are ignored"));
    // Bounded by both sizes: a list of 14 leaves slots 14 and 15 on the fallback. A broken entry
    // keeps its own slot, so those after it do not shift.
    for (size_t i = 0; i < list->size() && i < table.size(); ++i) {
        std::string reason;
        DinoRecord r;
        if (readRecord((*list)[i], r, reason))
            table[i] = std::move(r);
        else
            engine::logError(
                engine::strCat("dinosaur data: dinosaur ", i, " in ", origin, " is broken (", reason, ")"));
    }
    return table;
}

const std::vector<DinoRecord>& dinoDataTable() {
    std::lock_guard lock(gMutex);
    if (!gLoaded) {
        std::ifstream in(gPath, std::ios::binary);
        if (!in) {
            engine::logError(engine::strCat("dinosaur data: cannot read ", gPath));
            gTable = fallbackTable();
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            gTable = parseDinoData(text.str(), gPath);
        }
        // Set after a failed read as well, so the file is tried once and the error is not logged
        // on every call.
        gLoaded = true;
    }
    return gTable;
}

void setDinoDataPath(const std::string& path) {
    std::lock_guard lock(gMutex);
    if (gLoaded) {
        engine::logWarning(engine::strCat("dinosaur data: already loaded from ", gPath, "; ignoring ", path));
        return;
    }
    gPath = path;
}
