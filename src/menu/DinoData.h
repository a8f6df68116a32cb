#pragma once
// The sixteen dinosaurs' names and prices, the dinosaur page's `DinoNames` and `Dino_prices`.
// Authored content read from content/dinos.json; loaded once on first use, then read-only.
#include <string>
#include <vector>

inline constexpr int kDinoCount = 16;

struct DinoRecord {
    std::string name;  // shown on the dinosaur page; "" when the file had none
    int price = 0;     // coins; 0 for a dinosaur that is open from the start
};

// Always exactly kDinoCount records. A missing or broken file, a short list or a broken entry is
// logged as an error and gives records with an empty name and the price kFallbackDinoPrice (a
// locked dinosaur then costs a sensible amount instead of nothing).
const std::vector<DinoRecord>& dinoDataTable();
inline constexpr int kFallbackDinoPrice = 5000;

// Reads the table from `path` instead of DS_SOURCE_DIR "/content/dinos.json"; only before the
// first dinoDataTable() call.
void setDinoDataPath(const std::string& path);

// The loader behind dinoDataTable(), open for tests; same guarantees. `origin` names the source
// in log lines.
std::vector<DinoRecord> parseDinoData(const std::string& jsonText, const std::string& origin);
