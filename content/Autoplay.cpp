/*
 * Plays one level from the menu to its result by driving the game's own touch input and, when no
 * stick is on screen, the movement axes. The owner calls beforeFrame() ahead of each engine frame;
 * it first lifts fingers due for release, then runs the handler of the current phase. Phases go
 * from Menu through Loading, Briefing, Play and Completing to Done, with a loop from Play to
 * Continuing and back when time runs out and a continue is allowed. In Play, a target and a street
 * path are chosen about once a second, while the steering is worked out anew on each call that is
 * not backing away. The result fills up along the way and finish() closes it, for success and
 * failure alike.
 */
#include "content/Autoplay.h"

#include "platform/services/Answer.h"
#include "platform/settings/Settings.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "content/PlayScene.h"
#include "content/Scenes.h"
#include "dino/DinoController.h"
#include "dino/JumpButton.h"
#include "level/Levelcompletepage.h"
#include "level/PlayArea.h"
#include "missions/CityTaskScript.h"
#include "missions/DinoCollider.h"
#include "missions/GameTimerHandler.h"
#include "missions/TargetKind.h"
#include "platform/core/Log.h"
#include "platform/input/Joystick.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/GuiTexture.h"
#include "platform/ui/UiElement.h"

namespace content {

namespace {

// Fingers of the driver (far from the ids the window hands out).
constexpr int kTapFinger = 90, kJumpFinger = 91, kStickFinger = 92;

// Clock for the phase time-outs and the pauses between taps. Chases, stalls, back-ups and planning
// run on e.time() instead, so a stamp taken from one clock must not be compared with the other.
double now(const engine::Engine& e) {
    return e.unscaledTime();
}

// Drops the height, so distances and angles built on this ignore slopes and steps; height is
// checked separately against kReachAbove.
glm::vec2 flat(const glm::vec3& p) {
    return {p.x, p.z};
}

// Degrees to turn from `facing` to `toward` (both on the ground plane); positive turns right.
float turnAngle(glm::vec2 facing, glm::vec2 toward) {
    // Facing (1, 0) with the aim at (0, 1) gives cross 1 and dot 0, so atan2 yields 90 degrees and
    // the result is -90, a turn to the left. An aim straight ahead gives 0, one straight behind
    // 180 in size.
    const float cross = facing.x * toward.y - facing.y * toward.x;
    return -glm::degrees(std::atan2(cross, glm::dot(facing, toward)));
}

// Both ends are put at height 1.2 before the ray is cast, so the test is purely horizontal and the
// ground's own height plays no part. Without a physics world the line counts as clear, and callers
// then head straight for the goal.
bool clearLine(const glm::vec3& from, const glm::vec3& to) {
    auto* world = engine::Engine::current().system<engine::PhysicsWorld>();
    if (!world) return true;
    glm::vec3 a = from, b = to;
    a.y = b.y = 1.2f;
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    if (len < 0.5f) return true;
    // Buildings and the ground's walls only: props on the way are what the dinosaur is for.
    return !world->raycast(a, d / len, len - 1.5f, 1u << 0).has_value();
}

}  // namespace

// The buffer bounds the text at 159 characters, so a long failure reason loses its tail. The
// continue count is printed only for a completed level that needed one.
std::string AutoplayResult::line() const {
    char buf[160];
    if (complete && continues > 0)
        std::snprintf(buf, sizeof buf, "level %d complete in %.1f s, damage %d, coins +%d, continued %d time%s", level,
                      static_cast<double>(seconds), damage, coins, continues, continues == 1 ? "" : "s");
    else if (complete)
        std::snprintf(buf, sizeof buf, "level %d complete in %.1f s, damage %d, coins +%d", level,
                      static_cast<double>(seconds), damage, coins);
    else
        std::snprintf(buf, sizeof buf, "level %d failed: %s", level, reason.c_str());
    return buf;
}

// The level goes into the result at once, so a run that ends early still reports which level it
// was.
Autoplay::Autoplay(const MenuWalk::Goal& goal, bool idle) : idle_(idle), walk_(goal) {
    result_.level = goal.level;
}

// Moves to Done but does not leave the caller, which is why handlers return straight after it
// wherever more code follows.
void Autoplay::finish(bool complete, std::string reason) {
    result_.finished = true;
    result_.complete = complete;
    result_.reason = std::move(reason);
    phase_ = Phase::Done;
}

// ---- fingers --------------------------------------------------------------------------------------

void Autoplay::tap(engine::Engine& e, engine::GameObject* widget) {
    // One tap at a time: a second one asked for while the finger is still down is dropped, not
    // queued.
    if (!widget || tapFinger_ >= 0) return;
    // The point is kept because the widget may have moved or vanished by the time releaseTaps()
    // lifts the finger.
    tapAt_ = engine::uiScreenRect(*widget).center();
    e.input().touchDown(kTapFinger, tapAt_);
    tapFinger_ = kTapFinger;
}

// Ends what tap() and pressJump() began on an earlier call. A tap goes down in one beforeFrame()
// and comes up in the next, so exactly one engine frame sees it held.
void Autoplay::releaseTaps(engine::Engine& e) {
    if (tapFinger_ >= 0) {
        e.input().touchUp(tapFinger_, tapAt_);
        tapFinger_ = -1;
    }
    // pressJump() sets the count to 2: the next call lowers it to 1 and keeps the finger down, the
    // one after reaches 0 and lifts it, so the press lasts two frames.
    if (jumpDown_ && --jumpFrames_ <= 0) {
        e.input().touchUp(kJumpFinger, jumpAt_);
        jumpDown_ = false;
    }
}

// Sets the wanted movement, each part from -1 to 1. It has to be repeated to change direction,
// since the finger stays where it was last put until releaseStick().
void Autoplay::holdStick(engine::Engine& e, float vertical, float horizontal) {
    const PlayScene& s = lastPlayScene();
    engine::Joystick* stick = s.joystick.get();
    if (!stick || !stick->gameObject()->activeInHierarchy()) {
        // No stick on screen: the axes directly, as the stick would publish them.
        e.input().setAxis("Vertical", engine::Joystick::kSource, vertical);
        e.input().setAxis("Horizontal", engine::Joystick::kSource, horizontal);
        return;
    }
    // The first call only places the finger; its vertical and horizontal values are not used, and
    // the movement starts with the next call.
    if (!stickDown_) {
        stickCentre_ = stick->screenArea().center();
        e.input().touchDown(kStickFinger, stickCentre_);
        stickDown_ = true;
        return;  // the stick takes hold of the finger at its centre first
    }
    // Longer vectors are cut to length 1, which slows both parts: vertical 0.55 with horizontal 1
    // has length 1.14 and becomes about 0.48 and 0.88. The finger thus stays just inside the
    // stick's radius.
    glm::vec2 v{horizontal, vertical};
    if (glm::length(v) > 1.0f) v = glm::normalize(v);
    e.input().touchMove(kStickFinger, stickCentre_ + v * stick->screenRadius() * 0.999f);
}

// May be called with no finger down, as completing() does on every call. The axes are zeroed in
// either case, because holdStick() may have written them directly.
void Autoplay::releaseStick(engine::Engine& e) {
    if (stickDown_) {
        e.input().touchUp(kStickFinger, stickCentre_);
        stickDown_ = false;
    }
    e.input().setAxis("Vertical", engine::Joystick::kSource, 0.0f);
    e.input().setAxis("Horizontal", engine::Joystick::kSource, 0.0f);
}

// Does nothing while an earlier press is still held or the button is hidden, so callers need not
// check first.
void Autoplay::pressJump(engine::Engine& e) {
    const PlayScene& s = lastPlayScene();
    engine::GameObject* button = s.jumpButton.get();
    if (jumpDown_ || !button || !button->activeInHierarchy()) return;
    auto* image = button->getComponent<engine::GuiTexture>();
    if (!image) return;
    jumpAt_ = image->screenRect().center();
    e.input().touchDown(kJumpFinger, jumpAt_);
    jumpDown_ = true;
    jumpFrames_ = 2;
}

// ---- the screens --------------------------------------------------------------------------------

void Autoplay::beforeFrame(engine::Engine& e) {
    // Comes before the phase check and the handlers: the finger must be up again before a handler
    // can tap anew, and a finger still down is lifted even once the phase is Done.
    releaseTaps(e);
    if (phase_ == Phase::Done) return;
    const std::string& scene = e.sceneName();
    switch (phase_) {
        case Phase::Menu:
            menu(e);
            break;
        case Phase::Loading:
            if (scene == kPlayScene) {
                phase_ = Phase::Briefing;
                phaseStart_ = now(e);
                steadyFrames_ = 0;
            } else if (now(e) - phaseStart_ > kScreenTimeout) {
                finish(false, "the play scene did not open");
            }
            break;
        case Phase::Briefing:
            briefing(e);
            break;
        case Phase::Play:
            play(e);
            break;
        case Phase::Continuing:
            continuing(e);
            break;
        case Phase::Completing:
            completing(e);
            break;
        case Phase::Done:
            break;
    }
}

void Autoplay::menu(engine::Engine& e) {
    // Zero stands for a phase not yet stamped, so the time-out counts from the first call and not
    // from the engine's start.
    if (phaseStart_ == 0.0) phaseStart_ = now(e);
    // Through the welcome gift and the menu's pages, tap by tap, to the level's play button.
    walk_.beforeFrame(e);
    // Failure and success are looked at before the time-out, so a walk that gets there on its last
    // permitted call still counts.
    if (walk_.failed()) return finish(false, walk_.reason());
    if (walk_.done()) {
        phase_ = Phase::Loading;
        phaseStart_ = now(e);
        return;
    }
    if (now(e) - phaseStart_ > kMenuTimeout) finish(false, "the menu did not reach the level");
}

// One time limit covers the whole phase, the help page and the settling included. It also runs
// while startByPlayer_ leaves the start button to somebody else.
void Autoplay::briefing(engine::Engine& e) {
    if (now(e) - phaseStart_ > kScreenTimeout) return finish(false, "the briefing did not open");
    const PlayScene& s = lastPlayScene();
    // The game's own started flag ends the briefing, not the tap, so it does not matter who
    // pressed the button. The progress stamps are set here so that the first stuck check in play()
    // measures from the starting position.
    if (PlayArea::mYScript && PlayArea::mYScript->Is_GameStarted) {
        phase_ = Phase::Play;
        phaseStart_ = now(e);
        playStart_ = e.time();
        nextPlan_ = 0.0;
        lastProgressTime_ = e.time();
        if (s.dinosaur) lastProgressPos_ = s.dinosaur->transform().position();
        return;
    }
    // The first level 1 of a run shows its help first.
    if (engine::GameObject* help = s.ui.find("HelpcloseBtn"); help && help->activeInHierarchy()) {
        if (now(e) >= nextTap_ && !engine::Tween::isTweening(help)) {
            tap(e, help);
            nextTap_ = now(e) + 0.5;
        }
        return;
    }
    engine::GameObject* start = s.ui.find("MissionContinue");
    if (!start || !start->activeInHierarchy()) {
        // A hidden button forgets its settling time, so a page that comes back has to settle again
        // from the beginning.
        briefingShown_ = -1.0;
        return;
    }
    if (briefingShown_ < 0.0) briefingShown_ = now(e);
    // Only the start button is left alone in this mode; the help page above is still closed by the
    // driver.
    if (startByPlayer_) return;
    // Wait for the page's entry animation (about a second and a half): the button has stood
    // still for a moment. A tap that did not start the game is tried again.
    const engine::UiRect r = engine::uiScreenRect(*start);
    const glm::vec4 rect{r.x, r.y, r.width, r.height};
    // Position and size are compared as one four-part vector, so a button that grows in place
    // counts as moving just like one that slides. One change of 0.5 or more sets the count back to
    // 0, and three quiet calls in a row are needed below.
    steadyFrames_ = glm::distance(rect, lastButtonRect_) < 0.5f ? steadyFrames_ + 1 : 0;
    lastButtonRect_ = rect;
    if (now(e) - briefingShown_ < kBriefingSettle || steadyFrames_ < 3 || now(e) < nextTap_) return;
    tap(e, start);
    nextTap_ = now(e) + 1.0;
}

// Waits for the page, then takes the coins from it; seconds and damage were already stored by
// play(). The coins are recorded before the save check, so a result that fails there still carries
// them.
void Autoplay::completing(engine::Engine& e) {
    releaseStick(e);
    if (now(e) - phaseStart_ > kScreenTimeout) return finish(false, "the complete page did not open");
    const Levelcompletepage* page = Levelcompletepage::mee;
    if (!page || !page->gameObject()->activeInHierarchy()) return;
    result_.coins = page->TotalEarned;
    // The level controller synced the store when the page opened; a result that is not in the
    // store is not a result.
    if (!engine::Prefs::allSaved())
        return finish(false, engine::strCat("completed, but the result was not saved (",
                                            engine::Prefs::store().problem(), ")"));
    finish(true, {});
}

// ---- play -------------------------------------------------------------------------------------------

// " (stag 8/10, damage 310/500)": what the level still lacked; empty when nothing is known.
std::string Autoplay::unmetTargets() const {
    // Lists only kinds that have a goal and fall short of it. The first entry opens the bracket
    // and later ones add a comma, so an empty string means there is no bracket to close either.
    const CityTaskScript* tasks = CityTaskScript::myScript;
    DinoCollider* score = DinoCollider::myScript;
    if (!tasks || !score || idle_) return {};
    std::string out;
    for (const TargetKindInfo& row : kTargetKinds) {
        const TargetKind k = row.kind;
        const int goal = tasks->target(k), done = score->counter(k);
        if (goal > 0 && done < goal)
            out += engine::strCat(out.empty() ? " (" : ", ", targetKindName(k), " ", done, "/", goal);
    }
    return out.empty() ? out : out + ")";
}

// Tells whether the current target is still worth running to. The tag is compared with the one
// noted when it was chosen, so an object whose tag has changed since is dropped. The RigidBody
// test repeats the one in chooseTarget(); the two must agree, or a target would be picked and
// dropped over and over.
bool Autoplay::stillWanted(const engine::GameObject* o) const {
    if (!o || !o->activeInHierarchy() || o->tag() != targetTag_) return false;
    const DestructionRow* info = destructionRow(o->tag());
    return info && !(info->free && o->getComponent<engine::RigidBody>());
}

// Filters the scene's objects, ranks them by straight distance or points, then compares the best
// few by walking distance. It may leave target_ as it was, replace it, or clear it when nothing
// qualifies.
void Autoplay::chooseTarget(engine::Engine& e) {
    const PlayScene& s = lastPlayScene();
    const CityTaskScript* tasks = CityTaskScript::myScript;
    DinoCollider* score = DinoCollider::myScript;
    if (!tasks || !score || !s.dinosaur) return;
    const glm::vec3 pos = s.dinosaur->transform().position();

    // Only goals counted in objects steer the choice. When none of them is open, anyKind stays
    // false and the ranking below goes for points, which is how other goals are pursued.
    bool needKind[kTargetKindCount] = {};
    bool anyKind = false;
    for (const TargetKindInfo& row : kTargetKinds) {
        const TargetKind k = row.kind;
        if (row.counter != TargetCounter::Objects) continue;
        if (tasks->target(k) > 0 && score->counter(k) < tasks->target(k)) {
            needKind[kindIndex(k)] = true;
            anyKind = true;
        }
    }
    const double t = e.time();
    // Expired entries go first, so an object shunned for 30 s becomes a candidate again at the
    // first plan after that. Entries whose object is gone are dropped too.
    std::erase_if(shunned_, [t](const Shunned& sh) { return !sh.object || sh.until < t; });
    auto shunned = [&](const engine::GameObject* o) {
        for (const Shunned& sh : shunned_)
            if (sh.object.get() == o) return true;
        return false;
    };

    struct Candidate {
        engine::GameObject* o;
        float value;  // lower is better
        float distance;
    };
    std::vector<Candidate> list;
    for (engine::GameObject* o : engine::GameObject::allObjects()) {
        if (!o->activeInHierarchy() || o->destroyRequested()) continue;
        // What the hit scoring makes of the tag: read to choose targets; nothing here scores.
        const DestructionRow* info = destructionRow(o->tag());
        if (!info || info->score <= 0) continue;
        // While an object goal is open, objects of other kinds are left out entirely, however near
        // or valuable they are.
        if (anyKind && (!info->kind || !needKind[kindIndex(*info->kind)])) continue;
        if (info->free && o->getComponent<engine::RigidBody>()) continue;
        if (shunned(o)) continue;
        // Out of reach of the dinosaur's body: up on a roof or in the air.
        if (o->transform().position().y > pos.y + kReachAbove) continue;
        const float d = glm::distance(flat(o->transform().position()), flat(pos));
        // Only points left to get: worth per distance, a little distance always counting.
        const float value = anyKind ? d : -static_cast<float>(info->score) / (d + 25.0f);
        // With an open goal the value is the distance itself. Otherwise it is negative, so that
        // lower is still better: 100 points at 75 m gives -1, while 50 points at 0 m gives -2 and
        // ranks first.
        list.push_back({o, value, d});
    }
    if (list.empty()) {
        target_.reset();
        return;
    }
    std::sort(list.begin(), list.end(),
              [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
    // Among the closest few, the one nearest along the streets.
    const auto* nav = e.system<engine::NavMeshSystem>();
    Candidate best = list.front();
    float bestCost = std::numeric_limits<float>::infinity();
    auto costOf = [&](engine::GameObject* o, float straight, float value) {
        float length = straight;
        // The route length is asked for only when something blocks the straight line. If no route
        // is found the straight distance counts 2.5 times, which puts the object back without
        // ruling it out.
        if (!clearLine(pos, o->transform().position()) && nav) {
            const auto l = nav->pathLength(pos, o->transform().position());
            length = l ? *l : straight * 2.5f;
        }
        // For points this swaps the straight distance for the walked one: 100 points at 75 m have
        // value -1, and with a route of 175 m the cost is -1 * 100 / 200 = -0.5.
        return anyKind ? length : value * (straight + 25.0f) / (length + 25.0f);
    };
    // Only the first six by straight-line value are costed, so an object further down the list
    // cannot win even if its route is shorter.
    const size_t n = std::min<size_t>(list.size(), 6);
    for (size_t i = 0; i < n; ++i) {
        const Candidate& c = list[i];
        const float cost = costOf(c.o, c.distance, c.value);
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    }
    // Keep chasing the current target unless another is clearly better: running to and fro
    // between two fleeing animals catches neither.
    if (engine::GameObject* current = target_.get(); current && current != best.o && stillWanted(current)) {
        // A current target missing from the list, for instance because its kind is complete by
        // now, is not defended, and the new best replaces it.
        for (const Candidate& c : list) {
            if (c.o != current) continue;
            const float cost = costOf(c.o, c.distance, c.value);
            // Costs can have either sign, so the margin is applied on both sides of zero. A
            // current cost of 20 gives way only below 14, and one of -1 only below -1.3.
            const bool clearlyBetter = cost >= 0.0f ? bestCost < cost * 0.7f : bestCost < cost * 1.3f;
            if (!clearlyBetter) return;
            break;
        }
    }
    // The count survives when the same target is chosen again, so repeated jams on the way to it
    // add up until play() shunts it aside.
    if (best.o != target_.get()) stuckCount_ = 0;
    target_ = best.o;
    targetTag_ = best.o->tag();
}

// Fills path_ with the corners to walk. An empty path_ means heading straight for the target, and
// that is also the result whenever the mesh, a polygon or a route cannot be had.
void Autoplay::planPath(engine::Engine& e) {
    path_.clear();
    const PlayScene& s = lastPlayScene();
    engine::GameObject* target = target_.get();
    if (!target || !s.dinosaur) return;
    const glm::vec3 from = s.dinosaur->transform().position();
    const glm::vec3 to = target->transform().position();
    if (clearLine(from, to)) return;  // straight at it
    const auto* nav = e.system<engine::NavMeshSystem>();
    const dtNavMeshQuery* q = nav ? nav->detourQuery() : nullptr;
    if (!q) return;
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(engine::kNavAllAreas));
    filter.setExcludeFlags(0);
    // Search reach to either side of each point: 6 along the ground and 4 in height, so a target
    // standing somewhat off the mesh still finds a polygon.
    const float ext[3] = {6.0f, 4.0f, 6.0f};
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef ra = 0, rb = 0;
    float pa[3], pb[3];
    // Detour reports success with a zero reference when no polygon lies in reach, so both have to
    // be checked.
    if (dtStatusFailed(q->findNearestPoly(a, ext, &filter, &ra, pa)) || !ra) return;
    if (dtStatusFailed(q->findNearestPoly(b, ext, &filter, &rb, pb)) || !rb) return;
    constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int np = 0;
    if (dtStatusFailed(q->findPath(ra, rb, pa, pb, &filter, polys, &np, kMaxPolys)) || np == 0) return;
    float end[3] = {pb[0], pb[1], pb[2]};
    // Detour returns a partial route when the goal cannot be reached or the buffer is full. The
    // path then ends at the point of its last polygon nearest to the goal, since the goal itself
    // lies outside the corridor.
    if (polys[np - 1] != rb) q->closestPointOnPoly(polys[np - 1], pb, end, nullptr);
    constexpr int kMaxCorners = 64;
    float corners[kMaxCorners * 3];
    int nc = 0;
    if (dtStatusFailed(q->findStraightPath(pa, end, polys, np, corners, nullptr, nullptr, &nc, kMaxCorners)))
        return;
    // Corner 0 is the starting point itself and is skipped; keeping it would aim the dinosaur at
    // where it already stands.
    for (int i = 1; i < nc; ++i) path_.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
}

// Gets past a time-out: taps the continue button once, then whatever service buttons come up,
// until the level no longer counts as failed. The busy flag is raised while this lasts, and both
// ways out of the phase must lower it again.
void Autoplay::continuing(engine::Engine& e) {
    const GameTimerHandler* timer = GameTimerHandler::myScript;
    if (timer && !timer->Is_LevelFail) {
        // The 60 s arrived: play on.
        engine::services::setScriptedPlayerBusy(false);
        // play() adds 60 s to the level's time for each of these when it works out how long the
        // level took.
        ++result_.continues;
        shunned_.clear();  // a fresh minute: every target is worth another try
        phase_ = Phase::Play;
        phaseStart_ = now(e);
        // Without a new stamp, the wait would count as two seconds without movement and set off a
        // needless back-up.
        lastProgressTime_ = e.time();
        return;
    }
    // The length of the video is added to the limit, so a longer ads.video_seconds setting does
    // not by itself end the run.
    if (now(e) - phaseStart_ > kScreenTimeout + engine::Settings::get().number("ads.video_seconds")) {
        engine::services::setScriptedPlayerBusy(false);
        return finish(false, "time out (the continue did not come)" + unmetTargets());
    }
    // The video waits for this player's taps.
    engine::services::setScriptedPlayerBusy(true);
    bool overlay = false;
    engine::GameObject* b = MenuWalk::serviceButton(&overlay);
    if (now(e) < continueNextTap_) return;  // a tap is a press and a release, then a pause
    if (b) {
        tap(e, b);
        continueNextTap_ = now(e) + 0.3;
        return;
    }
    // The continue button is tapped once per time-out, after the page has stood for a second and
    // only with no overlay above it. play() clears continueTapped_ before the next time-out.
    if (overlay || continueTapped_ || now(e) - phaseStart_ < 1.0) return;
    engine::GameObject* button = engine::GameObject::find("WatchVideoContinue");
    if (!button || !button->activeInHierarchy()) return;
    tap(e, button);
    continueTapped_ = true;
    continueNextTap_ = now(e) + 0.3;
}

// Only logs; it never changes the target or the movement. The score and all target counters are
// added up, and any change in the sum counts as progress.
void Autoplay::watchProgress(engine::Engine& e) {
    DinoCollider* score = DinoCollider::myScript;
    const PlayScene& s = lastPlayScene();
    if (!score || !s.dinosaur) return;
    long long sum = score->ScoreInGame;
    for (const TargetKindInfo& row : kTargetKinds) sum += score->counter(row.kind);
    const double t = e.time();
    if (sum != lastScore_) {
        lastScore_ = sum;
        lastScoreTime_ = lastStallLog_ = t;
        return;
    }
    // Each report moves lastStallLog_ but not lastScoreTime_, so reports repeat at the same
    // interval while the seconds they name keep growing.
    if (t - lastStallLog_ < kStallLogAfter) return;
    lastStallLog_ = t;
    const glm::vec3 p = s.dinosaur->transform().position();
    std::string aim = "nothing";
    if (const engine::GameObject* o = target_.get()) {
        const glm::vec3 q = o->transform().position();
        aim = engine::strCat(o->tag(), " '", o->name(), "' at (", q.x, ", ", q.y, ", ", q.z, "), ",
                             glm::distance(flat(p), flat(q)), " m, ", path_.size(), " corners left");
    }
    engine::logWarning(engine::strCat("autoplay: level ", result_.level, ": no point for ",
                                      static_cast<int>(t - lastScoreTime_), " s", unmetTargets(), "; dinosaur at (",
                                      p.x, ", ", p.y, ", ", p.z, ") heading for ", aim, "; ", shunned_.size(),
                                      " shunned, stuck ", stuckCount_, " times"));
}

// Looks at the ways a level can end first, then at a pause, then at whether the dinosaur is
// getting anywhere, and steers last. Completion is tested before failure, so a call that finds
// both flags set counts as a completed level.
void Autoplay::play(engine::Engine& e) {
    if (DinoCollider::Is_LeveComplete) {
        const CityTaskScript* tasks = CityTaskScript::myScript;
        const GameTimerHandler* timer = GameTimerHandler::myScript;
        // Time given minus the timer's reading: a LevelTime of 120 with one continue and a reading
        // of 50 gives 120 + 60 - 50 = 130 s. Without the scripts, the time since the start of play
        // is used.
        result_.seconds = tasks && timer ? static_cast<float>(tasks->LevelTime + 60 * result_.continues) -
                                               timer->mf_LevelCompleteTimer
                                         : static_cast<float>(e.time() - playStart_);
        result_.damage = DinoCollider::DamageScore;
        releaseStick(e);
        phase_ = Phase::Completing;
        phaseStart_ = now(e);
        return;
    }
    if (const GameTimerHandler* timer = GameTimerHandler::myScript; timer && timer->Is_LevelFail) {
        releaseStick(e);
        const std::string answer = engine::Settings::get().text("answer");
        // The answer setting can turn the continue down, and the number of continues is limited;
        // either way the time-out becomes the result.
        if (!idle_ && result_.continues < kMaxContinues && answer != "skip" && answer != "cancel") {
            phase_ = Phase::Continuing;
            phaseStart_ = now(e);
            continueTapped_ = false;
            return;
        }
        return finish(false, "time out" + unmetTargets());
    }
    // An idle run only waits for the level to end. It sits above the pause handling, so an idle
    // run does not resume a paused game either.
    if (idle_) return;
    // A window that loses the focus pauses the game: back at it, the player resumes.
    if (engine::GameObject* pause = PlayArea::mYScript ? PlayArea::mYScript->PausePage.get() : nullptr;
        pause && pause->activeInHierarchy()) {
        releaseStick(e);
        engine::GameObject* resume = engine::GameObject::find("Resume");
        if (resume && resume->activeInHierarchy() && now(e) >= nextTap_ && !engine::Tween::isTweening(pause)) {
            tap(e, resume);
            nextTap_ = now(e) + 1.0;
        }
        return;
    }
    const PlayScene& s = lastPlayScene();
    const DinoController* dino = s.controller.get();
    if (!dino || !s.dinosaur) return finish(false, "the play scene has no dinosaur");
    const engine::Transform& tr = s.dinosaur->transform();
    const glm::vec3 pos = tr.position();
    const double t = e.time();
    watchProgress(e);
    // Below the ground nothing can be reached again: say so now rather than at the time-out.
    if (pos.y < kFallenBelow)
        return finish(false, engine::strCat("the dinosaur fell through the ground at (", pos.x, ", ", pos.z, ")",
                                            unmetTargets()));

    // Progress check: a dinosaur pushing for two seconds without getting anywhere is stuck.
    if (t - lastProgressTime_ >= 2.0) {
        const float moved = glm::distance(flat(pos), flat(lastProgressPos_));
        if (moved < 2.0f && t >= backUpUntil_) {
            // Back away turning, to the other side each time, so that the next try comes at the
            // gap from another angle (straight back and forth meets the same corner again).
            ++stuckCount_;
            // The back-up grows with each jam on the same target: 1.0 s, then 1.4 s, then 1.8 s.
            // On the third the target is shunned for 30 s and the count starts again.
            backUpUntil_ = t + 0.6 + 0.4 * stuckCount_;
            backUpTurn_ = (stuckCount_ % 2 == 1) ? 0.8f : -0.8f;
            pressJump(e);
            if (stuckCount_ >= 3 && target_) {
                shunned_.push_back({target_, t + 30.0});
                target_.reset();
                stuckCount_ = 0;
            }
        }
        lastProgressPos_ = pos;
        lastProgressTime_ = t;
    }

    if (!stillWanted(target_.get()) || (target_ && target_->transform().position().y > pos.y + kReachAbove)) {
        target_.reset();
        // Zero makes the planning step below run in this same call, so the dinosaur does not stand
        // about until the next planned second.
        nextPlan_ = 0.0;
    }
    // A target that stays as far as it was for a long while (it flees as fast as the dinosaur
    // runs, or stands where the streets do not lead) is left alone for a while.
    if (target_.get() != chased_.get()) {
        chased_ = target_;
        chaseStart_ = t;
        closest_ = target_ ? glm::distance(flat(target_->transform().position()), flat(pos)) : 0.0f;
    } else if (target_) {
        const float d = glm::distance(flat(target_->transform().position()), flat(pos));
        // Measured against the closest approach so far, not the last call, so slow gains add up.
        // From 40 m, reaching 38 m changes nothing, while 36.9 m restarts the patience of
        // kGiveUpChase.
        if (d < closest_ - 3.0f) {
            closest_ = d;
            chaseStart_ = t;
        } else if (t - chaseStart_ > kGiveUpChase) {
            shunned_.push_back({target_, t + 30.0});
            target_.reset();
            chased_.reset();
            nextPlan_ = 0.0;
        }
    }
    if (t >= nextPlan_) {
        // The target has to be chosen first, because planPath() reads target_. Planning anew each
        // second also keeps the route up to date with a target that moves.
        chooseTarget(e);
        planPath(e);
        nextPlan_ = t + 1.0;
    }

    // Planning above goes on during a back-up, so there is a fresh target and route when it ends.
    if (t < backUpUntil_) {
        holdStick(e, -0.6f, backUpTurn_);
        return;
    }
    engine::GameObject* target = target_.get();
    if (!target) {
        holdStick(e, 0.0f, 0.0f);
        return;
    }
    const glm::vec3 goal = target->transform().position();
    while (!path_.empty() && glm::distance(flat(path_.front()), flat(pos)) < 3.0f) path_.erase(path_.begin());
    // Once the corners are used up the aim is the target's present position, which follows a
    // moving target between two plans.
    const glm::vec3 aim = path_.empty() ? goal : path_.front();
    const glm::vec2 to = flat(aim) - flat(pos);
    const float distance = glm::length(to);
    // The steering takes the transform's right axis as the direction the dinosaur faces.
    const glm::vec2 facing = flat(tr.right());
    // A zero-length vector cannot be normalised and would turn the angle into NaN, so the dinosaur
    // simply walks on until the two points part.
    if (distance < 1e-3f || glm::length(facing) < 1e-3f) {
        holdStick(e, 0.6f, 0.0f);
        return;
    }
    // The turn is measured to the next corner, but goalDistance to the target itself, so the
    // tighter limit of 25 degrees applies only within 8 m of the target.
    const float angle = turnAngle(glm::normalize(facing), to / distance);
    const float goalDistance = glm::distance(flat(goal), flat(pos));

    float v, h;
    if (!dino->IsForward) {
        // Steering is mirrored until the dinosaur has walked forward once: take a step first.
        v = 0.4f;
        h = 0.0f;
    } else if (std::abs(angle) > 45.0f || (goalDistance < 8.0f && std::abs(angle) > 25.0f)) {
        v = 0.0f;  // turn on the spot
        h = angle > 0.0f ? 1.0f : -1.0f;
    } else if (std::abs(angle) > 12.0f) {
        v = 0.55f;
        // Steering grows with the angle and is full from 20 degrees on: 15 degrees gives 0.75, 30
        // degrees gives 1.
        h = std::clamp(angle / 20.0f, -1.0f, 1.0f);
    } else {
        v = 1.0f;
        // At the 12 degree limit of this branch 12 / 20 is just 0.6, so the clamp meets the
        // formula there and full speed goes with gentle corrections.
        h = std::clamp(angle / 20.0f, -0.6f, 0.6f);
    }
    holdStick(e, v, h);
}

// Runs the driver and the engine in turn until there is a result or the time is up. The limit is
// compared with the engine's own clock, so time that passed on it before this call counts too.
// framesOut may be null.
AutoplayResult runAutoplay(engine::Engine& e, int level, float dt, float maxGameSeconds, long long* framesOut,
                           bool idle) {
    Autoplay driver(level, idle);
    // A negative index means no scene is loaded yet; an engine already in a scene carries on from
    // there.
    if (e.sceneBuildIndex() < 0) e.loadSceneNow(kStartScene);
    long long frames = 0;
    while (!driver.finished() && e.unscaledTime() < maxGameSeconds) {
        // Ahead of the frame, so that touches made here are already in place when the engine runs
        // it.
        driver.beforeFrame(e);
        e.frame(dt);
        ++frames;
    }
    if (framesOut) *framesOut = frames;
    if (driver.finished()) return driver.result();
    // The time limit ended the run, not the driver, so the copy is closed here with a reason of
    // its own while the driver's result stays open.
    AutoplayResult r = driver.result();
    r.finished = true;
    r.reason = engine::strCat("still playing after ", static_cast<int>(maxGameSeconds), " s");
    return r;
}

}  // namespace content
