#pragma once
// The autoplay driver: plays one level as a person would, only through the screen. It walks the
// menu's pages to the level (content/MenuWalk.h) and taps "Start!" on the briefing, then puts a finger on the joystick and
// steers the dinosaur toward the nearest object of a kind the level still needs (any scoring
// object, best points first, once only the damage target is left), along the navigation mesh,
// tapping the jump button to get unstuck, until the level ends. It never moves anything itself
// and never calls the scoring code; it only reads the scene to decide where to go.
//
// Call beforeFrame before every Engine::frame; the result is final once finished() holds.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "content/MenuWalk.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace content {

struct AutoplayResult {
    int level = 0;
    bool finished = false;
    bool complete = false;
    float seconds = 0.0f;  // countdown time used until the targets were met (continues included)
    int continues = 0;     // times "Continue +60 s" was bought with a watched video
    int damage = 0;        // the damage score at completion
    int coins = 0;         // what the complete page paid
    std::string reason;    // why it failed
    // "level N complete in T s, damage D, coins +C" (", continued N times" after continues) or
    // "level N failed: REASON".
    std::string line() const;
};

class Autoplay {
  public:
    // `idle`: tap through the menu and the briefing, then leave the dinosaur standing.
    explicit Autoplay(int level, bool idle = false) : Autoplay(MenuWalk::Goal{.level = level}, idle) {}
    // The way through the menu given in full (a dinosaur to choose or buy on the way).
    explicit Autoplay(const MenuWalk::Goal& goal, bool idle = false);

    void beforeFrame(engine::Engine& e);
    bool finished() const { return result_.finished; }
    const AutoplayResult& result() const { return result_; }
    // What the dinosaur is heading for now; null when nothing.
    const engine::GameObject* target() const { return target_.get(); }
    // Leaves the briefing's start button to the player (a real touch, as the browser test gives):
    // the driver waits for the game to start instead of tapping it.
    void leaveStartToPlayer() { startByPlayer_ = true; }

    // Game seconds the driver waits for something to happen on screen before it gives up.
    static constexpr float kScreenTimeout = 30.0f;
    // The walk through the menu's pages (each waits for its wipe, loading cover and animation).
    static constexpr float kMenuTimeout = 90.0f;

  private:
    enum class Phase { Menu, Loading, Briefing, Play, Continuing, Completing, Done };
    void menu(engine::Engine& e);
    void briefing(engine::Engine& e);
    void play(engine::Engine& e);
    void completing(engine::Engine& e);
    // Time is up: "Continue +60 s", the video watched to its end and closed, play goes on.
    void continuing(engine::Engine& e);
    void finish(bool complete, std::string reason);
    void tap(engine::Engine& e, engine::GameObject* widget);
    void releaseTaps(engine::Engine& e);
    void holdStick(engine::Engine& e, float vertical, float horizontal);
    void releaseStick(engine::Engine& e);
    void pressJump(engine::Engine& e);
    void chooseTarget(engine::Engine& e);
    void planPath(engine::Engine& e);
    bool stillWanted(const engine::GameObject* o) const;
    std::string unmetTargets() const;

    AutoplayResult result_;
    bool idle_ = false;
    bool startByPlayer_ = false;
    MenuWalk walk_;
    // A time-up is answered with a watched video this many times per level (never when idle or
    // when the setting "answer" says skip).
    static constexpr int kMaxContinues = 1;
    bool continueTapped_ = false;
    double continueNextTap_ = 0.0;
    Phase phase_ = Phase::Menu;
    double phaseStart_ = 0.0;  // unscaled time the phase began
    int tapFinger_ = -1;       // a finger that went down last frame and lifts now
    glm::vec2 tapAt_{0.0f};
    bool stickDown_ = false;
    glm::vec2 stickCentre_{0.0f};
    bool jumpDown_ = false;
    glm::vec2 jumpAt_{0.0f};
    int jumpFrames_ = 0;
    // The briefing's start button settles (its entry animation) before it is tapped.
    static constexpr double kBriefingSettle = 1.8;  // seconds
    double briefingShown_ = -1.0;
    glm::vec4 lastButtonRect_{-1.0f};
    int steadyFrames_ = 0;
    double nextTap_ = 0.0;

    // Steering.
    engine::Ref<engine::GameObject> target_;
    std::string targetTag_;
    std::vector<glm::vec3> path_;  // corners to the target, the first one next
    double nextPlan_ = 0.0;        // game time of the next target choice
    double playStart_ = 0.0;
    glm::vec3 lastProgressPos_{0.0f};
    double lastProgressTime_ = 0.0;
    double backUpUntil_ = 0.0;
    float backUpTurn_ = 0.0f;  // joystick turn while backing away
    int stuckCount_ = 0;
    struct Shunned {
        engine::Ref<engine::GameObject> object;
        double until;
    };
    std::vector<Shunned> shunned_;
    // The target being chased, since when, and the closest the dinosaur came.
    engine::Ref<engine::GameObject> chased_;
    double chaseStart_ = 0.0;
    float closest_ = 0.0f;
    // Score (damage plus every counter) at the last change, and when: a level that scores
    // nothing for a while is logged (where the dinosaur is, what it heads for).
    void watchProgress(engine::Engine& e);
    long long lastScore_ = -1;
    double lastScoreTime_ = 0.0, lastStallLog_ = 0.0;
    static constexpr double kStallLogAfter = 15.0;  // game seconds without a point
    static constexpr float kFallenBelow = -10.0f;   // metres: under the ground's top (y = 0)
    static constexpr double kGiveUpChase = 12.0;  // seconds without getting 3 m closer
    static constexpr float kReachAbove = 4.0f;    // metres above the dinosaur's feet (its body's top)
};

// Plays `level` from the start scene in an engine set up with setUpGame (no window), frames of
// `dt` seconds, for at most `maxGameSeconds` of game time. Fills `framesOut` when given.
// `idle` as for Autoplay.
AutoplayResult runAutoplay(engine::Engine& e, int level, float dt, float maxGameSeconds = 1200.0f,
                           long long* framesOut = nullptr, bool idle = false);

}  // namespace content
