/*
 * Turns comma-separated settings into achievement tables and passes sign-in, unlock, score and
 * screen requests to the game-services client. The level list is parsed on creation, because the
 * first frame needs it to word each achievement's hint and hands the result to the client. A
 * completed level is then looked up in that list, and its position picks the slot whose id is
 * reported. Unlocks and scores are dropped while signed out, whereas opening a screen starts a
 * sign-in instead. Sign-in answers come back through SignInCallback, which stores success for
 * later runs.
 */
#include "services/PlayServicesController.h"

#include <cstdlib>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/GameServicesClient.h"
#include "platform/settings/Settings.h"

namespace {

using engine::services::GameServicesClient;

constexpr const char* kIsGoogleAuthenticate = "IsGoogleAuthenticate";

// The five achievements as the player sees them, by their id's position in "gs.achievements".
constexpr const char* kTitles[5] = {"First Stomp", "City Wrecker", "Tanker Hunter", "Wild Run",
                                    "King of the City"};
// Which of the five ids each slot holds.
constexpr int kSlotPattern[PlayServicesController::kAchievementSlots] = {0, 1, 2, 3, 4, 0, 0, 1, 0, 0};

// Splits at commas and trims blanks and tabs. Empty pieces in the middle are kept so that later
// ids hold their position: "a, ,b" gives "a", "", "b". A trailing comma adds no piece, and an
// empty text gives an empty list.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string id;
    while (std::getline(in, id, ',')) {
        const auto b = id.find_first_not_of(" \t"), e = id.find_last_not_of(" \t");
        // A piece of nothing but blanks has no first character, so npos is caught before it is
        // used as an offset.
        out.push_back(b == std::string::npos ? std::string() : id.substr(b, e - b + 1));
    }
    return out;
}

}  // namespace

PlayServicesController* PlayServicesController::instance = nullptr;

PlayServicesController::~PlayServicesController() {
    if (instance == this) instance = nullptr;
}

// Skipped entries leave no gap, so the ones after them move down a slot: "1,x,4" gives {1, 4}, and
// level 4 then belongs to slot 1, not slot 2.
std::vector<int> PlayServicesController::parseLevelList(const std::string& text) {
    std::vector<int> out;
    for (const std::string& piece : splitIds(text)) {
        char* end = nullptr;
        const long v = std::strtol(piece.c_str(), &end, 10);
        // The empty test is needed because strtol on "" also stops at the terminator and would
        // pass as fully read. Text such as "5x" stops at the x. A number too large for long is
        // clamped by strtol and fails the range test, so the cast to int below cannot overflow.
        if (piece.empty() || *end != '\0' || v < 1 || v > 1000) {
            engine::logWarning(
                engine::strCat("game services: \"", piece, "\" in the achievement levels is not a level"));
            continue;
        }
        out.push_back(static_cast<int>(v));
    }
    return out;
}

void PlayServicesController::onCreated() {
    instance = this;
    IsCheckedSignIn = false;
    UnlockAchievementsInLvls = parseLevelList(engine::Settings::get().text("gs.unlock_levels"));
}

void PlayServicesController::onStarted() {
    GameServicesClient& client = GameServicesClient::get();
    engine::logInfo(
        engine::strCat("---------- play services authenticated=", client.isSignedIn() ? "true" : "false"));

    std::vector<std::string> ids = splitIds(engine::Settings::get().text("gs.achievements"));
    if (ids.size() != 5)
        engine::logWarning(engine::strCat("game services: gs.achievements holds ", ids.size(),
                                          " ids instead of five; the missing ones unlock nothing"));
    // Pads with empty ids or drops the surplus, so every index in kSlotPattern (0 to 4) is valid
    // in the next loop. With three ids, slots 3 and 4 become empty and unlock nothing.
    ids.resize(5);
    for (int slot = 0; slot < kAchievementSlots; ++slot) AchievementIds[slot] = ids[kSlotPattern[slot]];
    LeaderboardId = engine::Settings::get().text("gs.leaderboard");

    // What the screens show: each achievement with the first listed level that unlocks it.
    std::vector<engine::services::AchievementInfo> shown;
    // For each id, finds the first slot that holds it and has a level. With levels "1,3,4,10,20",
    // k = 1 matches slot 1 and reads "Complete level 3". An achievement no listed level reaches
    // keeps the general hint, and one with an empty id is not shown.
    for (int k = 0; k < 5; ++k) {
        if (ids[k].empty()) continue;
        std::string how = "Keep stomping to find out";
        for (size_t i = 0; i < UnlockAchievementsInLvls.size() && i < kAchievementSlots; ++i)
            if (kSlotPattern[i] == k) {
                how = engine::strCat("Complete level ", UnlockAchievementsInLvls[i]);
                break;
            }
        shown.push_back({ids[k], kTitles[k], how});
    }
    client.defineAchievements(std::move(shown));
    client.defineLeaderboard(LeaderboardId, "High scores");
}

bool PlayServicesController::isSignedIn() const {
    return GameServicesClient::get().isSignedIn();
}

// The flag is set once an attempt has started, not when it succeeds, so a failed sign-in is not
// retried from here until the controller is created again.
void PlayServicesController::CheckAutoSignIn() {
    if (IsCheckedSignIn) return;
    if (engine::Prefs::getString(kIsGoogleAuthenticate, "false") == "false") {
        SignIn();
    } else {
        engine::logInfo("------------ Google Authenticating in background");
        engine::Ref<PlayServicesController> self(this);
        GameServicesClient::get().signInSilently([self](bool ok) {
            if (self) self->SignInCallback(ok);
        });
    }
    IsCheckedSignIn = true;
}

void PlayServicesController::SignIn() {
    if (isSignedIn()) return;
    // The callback holds a Ref instead of a bare this and tests it first, so an answer that
    // arrives when the Ref is empty is ignored.
    engine::Ref<PlayServicesController> self(this);
    GameServicesClient::get().signIn([self](bool ok) {
        if (self) self->SignInCallback(ok);
    });
}

void PlayServicesController::SignInCallback(bool success) {
    if (success) {
        engine::logInfo(" Signed in!");
        engine::Prefs::setString(kIsGoogleAuthenticate, "true");
    } else {
        // A failure never takes back an earlier "true": the next run tries silently again.
        engine::logInfo("game services: sign-in failed");
    }
}

void PlayServicesController::ShowLeaderBoards() {
    engine::logInfo("ShowLeaderBoards called");
    if (isSignedIn()) {
        GameServicesClient::get().showLeaderboardScreen(LeaderboardId);
    } else {
        SignIn();
        engine::logInfo("Cannot show leaderboard: not authenticated");
    }
}

void PlayServicesController::ShowAchievements() {
    engine::logInfo("ShowAchievements called");
    if (isSignedIn()) {
        GameServicesClient::get().showAchievementsScreen();
    } else {
        SignIn();
        engine::logInfo("Cannot show Achievements, not logged in");
    }
}

// The first match wins: if a level is listed twice, the later entry's slot is never reached
// through it.
int PlayServicesController::achievementIndexOf(int LvlNo) const {
    for (size_t i = 0; i < UnlockAchievementsInLvls.size(); ++i)
        if (UnlockAchievementsInLvls[i] == LvlNo) return static_cast<int>(i);
    return -1;
}

void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
    engine::logInfo(engine::strCat("--------------- CheckUnlockAchievement 1111 lvlno=", LvlNo));
    const int index = achievementIndexOf(LvlNo);
    if (index < 0) return;
    engine::logInfo(engine::strCat("--------------- CheckUnlockAchievement 22222222 indx=", index));
    // Must stay ahead of the AchievementIds access: the list can be longer than the array, and
    // index 10, the eleventh entry, would read past its end.
    if (index >= kAchievementSlots) {
        engine::logWarning(engine::strCat("game services: level ", LvlNo, " is entry ", index + 1,
                                          " of the achievement levels; there are only ", kAchievementSlots,
                                          " slots, so it unlocks nothing"));
        return;
    }
    // Nothing is queued while signed out; the level has to be checked again after sign-in to
    // unlock its achievement.
    if (!isSignedIn()) return;
    const std::string& id = AchievementIds[static_cast<size_t>(index)];
    if (id.empty()) return;
    GameServicesClient::get().reportProgress(id, 100.0, [](bool ok) {
        engine::logInfo(engine::strCat("Achievement unlocked ", ok ? "true" : "false"));
    });
}

void PlayServicesController::SubmitScoreToLB(int score) {
    if (!isSignedIn()) return;
    GameServicesClient::get().reportScore(static_cast<int64_t>(score), LeaderboardId, [](bool ok) {
        engine::logInfo(engine::strCat("Score submitted to LB ", ok ? "true" : "false"));
    });
}
