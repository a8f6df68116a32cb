/*
 * Runs the two steps that fill in the preferences of a new installation and checks which keys they
 * write and which they leave alone. The steps take no arguments and return nothing the tests use,
 * so everything passes through the global Prefs store, which the fixture installs anew before each
 * test. A test may first write a stored state, then runs the create step before the start step,
 * and reads the keys back.
 */
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "platform/prefs/PrefsStore.h"
#include "state/FirstRun.h"
#include "state/MyGameprefs.h"

using engine::Prefs;

namespace {

using Value = std::variant<int, std::string>;
struct Entry {
    std::string key;
    // The held type picks the setter and the getter, so 1 is stored as an int while "true" is
    // stored as text.
    Value value;
};

void write(const std::vector<Entry>& entries) {
    for (const auto& e : entries) {
        if (const int* i = std::get_if<int>(&e.value))
            Prefs::setInt(e.key, *i);
        else
            Prefs::setString(e.key, std::get<std::string>(e.value));
    }
}

void expectHolds(const std::vector<Entry>& entries) {
    for (const auto& e : entries) {
        SCOPED_TRACE(e.key);
        // An absent key ends this helper at once, leaving later entries unchecked, but the calling
        // test goes on.
        ASSERT_TRUE(Prefs::hasKey(e.key));
        // The fallbacks -999 and "<absent>" match no value expected in these tests, so a failed
        // read cannot pass as a stored value.
        if (const int* i = std::get_if<int>(&e.value))
            EXPECT_EQ(Prefs::getInt(e.key, -999), *i);
        else
            EXPECT_EQ(Prefs::getString(e.key, "<absent>"), std::get<std::string>(e.value));
    }
}

void runMenuStart() {
    fillFirstRunKeysOnCreate();
    fillFirstRunKeysOnStart();
}

const std::vector<Entry>& freshInstall() {
    static const std::vector<Entry> entries = {
        {"GameModeA", 0},   {"GameThemeB", 1},   {"UnLckdLevelsH", 1}, {"coins", 0},
        {"dino1", "false"}, {"dino2", "false"},  {"dino3", "false"},   {"dino4", "false"},
        {"dino5", "false"}, {"dino6", "false"},  {"dino7", "false"},   {"dino8", "false"},
        {"dino9", "false"}, {"dino10", "false"}, {"UnLckLevels1E", 1},
    };
    return entries;
}

class FirstRunTest : public ::testing::Test {
  protected:
    void SetUp() override { Prefs::installInMemory(); }
};

TEST_F(FirstRunTest, FreshInstallHoldsTheFirstValuesAndNothingForPlay) {
    runMenuStart();
    expectHolds(freshInstall());
    EXPECT_FALSE(Prefs::hasKey("dino0"));
    EXPECT_FALSE(Prefs::hasKey("dino11"));
    EXPECT_FALSE(Prefs::hasKey(MyGameprefs::Current1Level));  // set only when a level is started
    EXPECT_FALSE(Prefs::hasKey(MyGameprefs::SelectedDino));
}

TEST_F(FirstRunTest, CreateStepLeavesDinosaursAndLevelsToTheStartStep) {
    fillFirstRunKeysOnCreate();
    expectHolds({{"GameModeA", 0}, {"GameThemeB", 1}, {"UnLckdLevelsH", 1}, {"coins", 0}});
    EXPECT_FALSE(Prefs::hasKey("dino1"));
    EXPECT_FALSE(Prefs::hasKey("UnLckLevels1E"));
}

TEST_F(FirstRunTest, LaterStartsKeepProgress) {
    runMenuStart();
    // GameModeA is 1 here against a first value of 0, and coins 1234 against 0, so a second fill
    // that overwrote them would show.
    const std::vector<Entry> progress = {{"coins", 1234},      {"dino1", "true"}, {"dino7", "true"},
                                         {"UnLckLevels1E", 9}, {"GameModeA", 1},  {"GameThemeB", 1}};
    write(progress);
    runMenuStart();
    expectHolds(progress);
    expectHolds({{"dino2", "false"}, {"dino10", "false"}, {"UnLckdLevelsH", 1}});
}

TEST_F(FirstRunTest, PresentDino5SkipsTheWholeDino5To10Group) {
    // A store where dino5 exists but dino6 … dino10 were lost: those stay absent (and count as open).
    write({{"UnLckdLevelsH", 1}, {"coins", 50}, {"dino5", "true"}});
    runMenuStart();
    for (const char* key : {"dino6", "dino7", "dino8", "dino9", "dino10"})
        EXPECT_FALSE(Prefs::hasKey(key)) << key;
    expectHolds({{"dino1", "false"}, {"dino4", "false"}, {"dino5", "true"}, {"coins", 50}});
}

TEST_F(FirstRunTest, LosingOnlyTheFirstRunMarkerResetsCoinsAndNothingElse) {
    // Everything of a played installation except "UnLckdLevelsH" (the store never deletes, so the
    // state is built without it).
    std::vector<Entry> played = {{"GameModeA", 0},     {"GameThemeB", 1},          {"UnLckLevels1E", 12},
                                 {"SelectedDinoG", 3}, {"CurrentThemeLevelC", 11}, {"TotalScoreG", 4000}};
    // Odd numbers get "true" and even ones "false": dino1 is open, dino2 is not. A reset to
    // "false" would therefore show on the odd ones.
    for (int n = 1; n <= 10; ++n) played.push_back({"dino" + std::to_string(n), n % 2 ? "true" : "false"});
    write(played);
    // Kept out of the played list because this is the one value expected to change, from 8800 to
    // 0.
    Prefs::setInt("coins", 8800);
    runMenuStart();
    expectHolds(played);
    expectHolds({{"coins", 0}, {"UnLckdLevelsH", 1}});
}

}  // namespace
