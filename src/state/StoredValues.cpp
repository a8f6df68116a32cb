/*
 * Guards integer progress values in the preference store with one table of allowed ranges. Each
 * read through checked returns a sound value as is, or copies an unsound one to an aside key,
 * overwrites it with the nearest sound value and logs the repair. checkStoredValues sweeps the
 * whole table, while the coin and open-level readers check their own key on every call.
 */
#include "state/StoredValues.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <limits>
#include <optional>
#include <variant>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "state/LevelData.h"
#include "state/MyGameprefs.h"

namespace {

using engine::Prefs;
using engine::PrefsStore;

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// The sound values of one integer key.
struct Range {
    // A reference, so the string must outlive the table; the static MyGameprefs names do.
    const std::string& key;
    // Both ends are allowed values. The table keeps them within 0 to INT32_MAX, which makes the
    // narrowing casts in checked lossless.
    int64_t lo, hi;
};

// One table for the checks: the core keys whose value the game acts on.
const Range kRanges[] = {
    {.key = MyGameprefs::Coinns, .lo = 0, .hi = kInt32Max},
    {.key = MyGameprefs::UnLckLevels1, .lo = 1, .hi = kLevelCount + 1},
    {.key = MyGameprefs::UnLckLevels2, .lo = 1, .hi = kLevelCount + 1},
    {.key = MyGameprefs::Current1Level, .lo = 1, .hi = kLevelCount},
    {.key = MyGameprefs::SelectedDino, .lo = 0, .hi = 15},
    {.key = MyGameprefs::GameMode, .lo = 0, .hi = 1},
    {.key = MyGameprefs::GameTheme, .lo = 1, .hi = 1},
    {.key = MyGameprefs::LevelScore, .lo = 0, .hi = kInt32Max},
    {.key = MyGameprefs::TotalScore, .lo = 0, .hi = kInt32Max},
};

// Expects a key listed in kRanges; any other key gets the first row, the coin range.
const Range& rangeOf(const std::string& key) {
    for (const Range& r : kRanges)
        if (r.key == key) return r;
    return kRanges[0];
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string describe(const PrefsStore::Value& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) return engine::strCat(*i);
    return engine::strCat("the text \"", std::get<std::string>(v), "\"");
}

// The sound value nearest to `v`: clamped into the range; a text holding a whole number counts
// as that number, any other text as the lowest sound value.
int64_t nearestSound(const PrefsStore::Value& v, const Range& r) {
    int64_t n = r.lo;
    if (const auto* i = std::get_if<int64_t>(&v)) {
        n = *i;
    } else {
        const std::string& text = std::get<std::string>(v);
        const char* end = text.data() + text.size();
        int64_t parsed = 0;
        const auto res = std::from_chars(text.data(), end, parsed);
        // The whole text must be consumed. For the range 1 to 21, "7" gives 7, "99" is clamped to
        // 21, and "7x" stays at the low end, 1. A number too big for 64 bits goes to the end its
        // sign points to.
        if (res.ec == std::errc() && res.ptr == end && !text.empty()) n = parsed;
        else if (res.ec == std::errc::result_out_of_range) n = text[0] == '-' ? r.lo : r.hi;
    }
    return std::clamp(n, r.lo, r.hi);
}

// Reads `r.key`; repairs it when unsound. Returns the sound value, or nullopt when absent.
std::optional<int32_t> checked(const Range& r) {
    const std::optional<PrefsStore::Value> found = Prefs::store().getValue(r.key);
    if (!found) return std::nullopt;
    // Only an integer in range passes untouched. A text is rewritten even when it reads as a sound
    // number, so "7" becomes the integer 7.
    if (const auto* i = std::get_if<int64_t>(&*found); i && *i >= r.lo && *i <= r.hi)
        return static_cast<int32_t>(*i);
    const auto repaired = static_cast<int32_t>(nearestSound(*found, r));
    const std::string aside = badValueKey(r.key);
    // The old value is stored aside before the key is overwritten, so the store holds it
    // throughout the repair.
    Prefs::store().setValue(aside, *found);
    Prefs::setInt(r.key, repaired);
    engine::logWarning(engine::strCat("prefs: \"", r.key, "\" held ", describe(*found),
                                      ", outside its range ", r.lo, " to ", r.hi, "; repaired to ", repaired,
                                      " and the old value kept as \"", aside, "\""));
    return repaired;
}

}  // namespace

std::string badValueKey(const std::string& key) {
    const std::string base = engine::strCat(key, ".bad-", utcStamp());
    std::string candidate = base;
    // The stamp has a resolution of one second, so a second repair of the same key within it takes
    // "-1", then "-2" and so on.
    for (int n = 1; Prefs::hasKey(candidate); ++n) candidate = engine::strCat(base, "-", n);
    return candidate;
}

void checkStoredValues() {
    for (const Range& r : kRanges) checked(r);
}

int32_t readCoins() {
    return checked(rangeOf(MyGameprefs::Coinns)).value_or(0);
}

bool addCoins(int64_t amount) {
    // Summed in 64 bits so that passing INT32_MAX can be detected instead of wrapping. A balance
    // of 100 with an amount of -250 gives -150 and is stored as 0, so callers must check the
    // balance before spending; the result only reports the storing.
    const int64_t balance = static_cast<int64_t>(readCoins()) + amount;
    if (balance > kInt32Max)
        engine::logWarning("coins: the balance would pass the largest storable value; kept at the maximum");
    return Prefs::setInt(MyGameprefs::Coinns, static_cast<int32_t>(std::clamp<int64_t>(balance, 0, kInt32Max)));
}

int32_t readOpenLevel() {
    // An absent key reads as 1 and is not written.
    return checked(rangeOf(MyGameprefs::UnLckLevels1)).value_or(1);
}
