/*
 * Runs checkStoredValues, the coin functions and the menu's first-run fill against an in-memory
 * preference store, and checks what is left in the store afterwards. The fixture installs a new
 * store before each test, since the store is reached through static calls and shared by the whole
 * process. asideValues then reads back the copies of replaced values, so a test can check both the
 * repaired value and the one it replaced.
 */
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "state/FirstRun.h"
#include "state/MyGameprefs.h"
#include "state/StoredValues.h"

namespace {

using engine::Prefs;
using engine::PrefsStore;

// The aside copies of `key` now in the store.
std::vector<PrefsStore::Value> asideValues(const std::string& key) {
    std::vector<PrefsStore::Value> out;
    const std::string base = badValueKey(key);  // the next free name: the ones before it are taken
    // The name is cut at the first dash found from five characters past the key, which drops a
    // trailing counter. Without such a dash the whole name is the stem.
    const std::string stamp = base.substr(0, base.find('-', key.size() + 5) == std::string::npos
                                                 ? base.size()
                                                 : base.find('-', key.size() + 5));
    if (auto v = Prefs::store().getValue(stamp)) out.push_back(*v);
    // The bare stem and the counters 1 to 9 are tried, so at most ten copies are found. Gaps in
    // the numbering do not stop the search.
    for (int n = 1; n < 10; ++n)
        if (auto v = Prefs::store().getValue(engine::strCat(stamp, "-", n))) out.push_back(*v);
    return out;
}

class StoredValuesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::installInMemory();
        saved_ = engine::logLevel();
        // The log level is process-wide, so the old one is saved here and put back in TearDown.
        engine::setLogLevel(engine::LogLevel::Error);
    }
    void TearDown() override { engine::setLogLevel(saved_); }
    engine::LogLevel saved_ = engine::LogLevel::Info;
};

TEST_F(StoredValuesTest, UnsoundValuesAreRepairedAndKeptAside) {
    struct Case {
        // Held by reference, so the key strings must outlive the table.
        const std::string& key;
        PrefsStore::Value stored;
        int32_t repaired;
    };
    // Numbers out of range go to the nearest bound: 400 levels become 21 and -250 coins become 0.
    // Text that reads as a number is converted under the same bounds, so "7" becomes 7, while
    // "seven" falls back to 1.
    const std::vector<Case> cases = {
        {MyGameprefs::UnLckLevels1, int64_t{0}, 1},
        {MyGameprefs::UnLckLevels1, int64_t{-5}, 1},
        {MyGameprefs::UnLckLevels1, std::string("seven"), 1},
        {MyGameprefs::UnLckLevels1, std::string("7"), 7},
        {MyGameprefs::UnLckLevels1, int64_t{400}, 21},
        {MyGameprefs::Coinns, int64_t{-250}, 0},
        {MyGameprefs::Coinns, int64_t{1} << 40, INT32_MAX},
        {MyGameprefs::Coinns, std::string("lots"), 0},
        {MyGameprefs::Coinns, std::string("99999999999999999999999"), INT32_MAX},
        {MyGameprefs::SelectedDino, int64_t{16}, 15},
        {MyGameprefs::GameMode, int64_t{3}, 1},
        {MyGameprefs::Current1Level, int64_t{0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " holding " +
                     (std::holds_alternative<int64_t>(c.stored) ? std::to_string(std::get<int64_t>(c.stored))
                                                                 : std::get<std::string>(c.stored)));
        // A new store for each case, because several cases share a key and would otherwise find
        // each other's aside copies.
        Prefs::installInMemory();
        Prefs::store().setValue(c.key, c.stored);
        checkStoredValues();
        EXPECT_EQ(Prefs::getInt(c.key, -99), c.repaired);
        // The comparison covers the stored type too: the text "7" must be kept as text, not as the
        // number 7.
        EXPECT_EQ(asideValues(c.key), std::vector<PrefsStore::Value>{c.stored}) << "the old value is kept aside";
        checkStoredValues();
        EXPECT_EQ(asideValues(c.key).size(), 1u) << "a sound value is left alone";
    }
}

TEST_F(StoredValuesTest, SoundAndAbsentValuesAreLeftAlone) {
    Prefs::setInt(MyGameprefs::Coinns, 0);
    Prefs::setInt(MyGameprefs::UnLckLevels1, 21);
    checkStoredValues();
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Prefs::getInt(MyGameprefs::Coinns, -1), 0);
    EXPECT_EQ(Prefs::getInt(MyGameprefs::UnLckLevels1), 21);
    EXPECT_FALSE(Prefs::hasKey(MyGameprefs::Current1Level)) << "absent stays absent";
    EXPECT_TRUE(asideValues(MyGameprefs::Coinns).empty());
}

// A text balance would read as 0 and be overwritten by the next reward: the reward lands on the
// repaired balance and the text is kept aside.
TEST_F(StoredValuesTest, CoinsAreNeverNegativeAndAnUnreadableBalanceIsKept) {
    Prefs::setString(MyGameprefs::Coinns, "12abc");
    // The leading digits of "12abc" must not count: the balance becomes 330, not 342.
    EXPECT_TRUE(addCoins(330));
    EXPECT_EQ(readCoins(), 330);
    EXPECT_EQ(asideValues(MyGameprefs::Coinns), std::vector<PrefsStore::Value>{std::string("12abc")});
    // 330 - 1000 would be -670; the balance stops at 0 and the call still reports success.
    EXPECT_TRUE(addCoins(-1000));
    EXPECT_EQ(readCoins(), 0);
    // Five below the limit, so adding 500 would overflow an int32_t unless the sum is capped.
    Prefs::setInt(MyGameprefs::Coinns, INT32_MAX - 5);
    EXPECT_TRUE(addCoins(500));
    EXPECT_EQ(readCoins(), INT32_MAX);
}

// The menu's first-run fill writes only missing keys; a bad open level present must not lock
// every level for good.
TEST_F(StoredValuesTest, MenuStartRepairsAnOpenLevelThatLocksEverything) {
    Prefs::setInt(MyGameprefs::UnLckLevels1, -5);
    Prefs::setInt(MyGameprefs::UnLckdLevels, 1);
    fillFirstRunKeysOnCreate();
    fillFirstRunKeysOnStart();
    // Both the value handed to callers and the stored key are checked, so a repair made just in
    // the returned value would fail.
    EXPECT_EQ(readOpenLevel(), 1);
    EXPECT_EQ(Prefs::getInt(MyGameprefs::UnLckLevels1), 1);
}

}  // namespace
