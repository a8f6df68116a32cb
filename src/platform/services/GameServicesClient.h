#pragma once
// The game-services client: a local player account, achievements and one or more leaderboards,
// with the screens a player sees (sign-in prompt, achievements, leaderboard), all drawn on the
// overlay's Sheet layer as modal panels that hold game time while they are up.
//
// What is remembered lives in the preference store's file (engine::Prefs), in tables of its own:
//   gs_account       the remembered local account (at most one row)
//   gs_achievements  achievement id -> progress in percent and the time it was first unlocked
//   gs_scores        every submitted score with its board, player and time
// Every write is committed before the call returns and before the caller hears "done": a kill at
// any moment loses nothing that was reported done.
//
// Signing in:
// - signIn() shows the sign-in prompt ("Continue" / "Cancel"). Continue signs the local player in
//   and remembers the account; Cancel leaves everything as it was. With nobody at the screen the
//   prompt answers itself a moment after it opened, as the "answer" setting says (Answer.h).
// - signInSilently() signs in from the remembered account without showing anything, and fails
//   when there is none (never signed in, or signed out since).
// - signOut() (the "Sign out" button of the achievements screen) forgets the account.
// The signed-in state itself belongs to this run only, as it would on a phone.
//
// Every answer (sign-in result, report results) arrives on the main thread on a later frame
// (runLater); the screens and the answers need a running Engine.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine::services {

struct AchievementInfo {
    std::string id;
    std::string title;
    std::string description;
};

struct AchievementState {
    AchievementInfo info;
    double percent = 0.0;
    bool unlocked = false;
    std::string unlockedAt;  // "YYYY-MM-DDTHH:MM:SSZ" (UTC) when unlocked
};

struct ScoreEntry {
    std::string player;
    int64_t score = 0;
    std::string submittedAt;  // "YYYY-MM-DDTHH:MM:SSZ" (UTC)
};

class GameServicesClient {
  public:
    using ResultCallback = std::function<void(bool success)>;

    static GameServicesClient& get();

    // What the screens show. Achievements are listed in the order defined; a report for an id
    // that was never defined is still kept (and shown under its id).
    void defineAchievements(std::vector<AchievementInfo> achievements);
    void defineLeaderboard(std::string id, std::string title);

    void signIn(ResultCallback done);
    void signInSilently(ResultCallback done);
    void signOut();
    bool isSignedIn() const { return signedIn_; }
    // The remembered account's player name, "" when none.
    std::string rememberedPlayer() const;

    // Progress of an achievement in percent; 100 or more unlocks it (the first unlock's time is
    // kept). Fails when not signed in or when the store could not be written.
    void reportProgress(const std::string& achievementId, double percent, ResultCallback done);
    // Adds a score to the board. Fails when not signed in or when the store could not be written.
    void reportScore(int64_t score, const std::string& leaderboardId, ResultCallback done);

    // The defined achievements with their state, then any other kept ones.
    std::vector<AchievementState> achievements() const;
    // The board's best scores, highest first (ties: the earlier first), at most `limit`.
    std::vector<ScoreEntry> topScores(const std::string& leaderboardId, int limit = 10) const;

    // Screens (each replaces one of its kind already open). Their buttons: "SignInContinue",
    // "SignInCancel"; "AchievementsClose", "SignOutBtn"; "LeaderboardClose".
    void showAchievementsScreen();
    void showLeaderboardScreen(const std::string& leaderboardId = {});
    bool promptOpen() const;

    // The player name given to the local account.
    static constexpr const char* kLocalPlayer = "Local player";

    // Forgets this run's state (signed in, pending prompt, definitions): a new run of the program
    // for tests. What is stored stays.
    void resetRun();

    // Internal: the sign-in prompt's answer.
    void answerPrompt(bool accepted);

  private:
    GameServicesClient() = default;
    // Runs `fn` on the main thread on a later frame.
    void later(std::function<void()> fn);

    bool signedIn_ = false;
    ResultCallback promptDone_;
    std::vector<AchievementInfo> defined_;
    std::string boardId_, boardTitle_;
};

}  // namespace engine::services
