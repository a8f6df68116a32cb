#include "platform/services/GameServicesClient.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/EventLog.h"
#include "platform/services/Later.h"
#include "platform/services/Overlay.h"
#include "platform/services/SheetUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteFactory.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

namespace engine::services {

namespace {

// ---- the tables ------------------------------------------------------------------------------

constexpr const char* kCreateTables =
    "CREATE TABLE IF NOT EXISTS gs_account(slot INTEGER PRIMARY KEY CHECK (slot = 1), "
    "player TEXT NOT NULL, since TEXT NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS gs_achievements(id TEXT PRIMARY KEY NOT NULL, percent REAL NOT NULL, "
    "unlocked_at TEXT) STRICT, WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS gs_scores(board TEXT NOT NULL, score INTEGER NOT NULL, "
    "player TEXT NOT NULL, submitted_at TEXT NOT NULL) STRICT;";

// One statement: binds texts, integers and reals in order, hands each row to `row`.
struct Bind {
    enum class Kind { Text, Int, Real } kind;
    std::string text;
    int64_t i = 0;
    double r = 0.0;
    Bind(std::string s) : kind(Kind::Text), text(std::move(s)) {}
    Bind(const char* s) : kind(Kind::Text), text(s) {}
    Bind(int64_t v) : kind(Kind::Int), i(v) {}
    Bind(int v) : kind(Kind::Int), i(v) {}
    Bind(double v) : kind(Kind::Real), r(v) {}
};

bool runSql(sqlite3* db, const char* sql, const std::vector<Bind>& binds,
            const std::function<void(sqlite3_stmt*)>& row = {}, bool quietMissingTable = false) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    for (int k = 0; rc == SQLITE_OK && k < static_cast<int>(binds.size()); ++k) {
        const Bind& b = binds[static_cast<size_t>(k)];
        switch (b.kind) {
            case Bind::Kind::Text:
                rc = sqlite3_bind_text64(stmt, k + 1, b.text.data(), b.text.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
                break;
            case Bind::Kind::Int:
                rc = sqlite3_bind_int64(stmt, k + 1, b.i);
                break;
            case Bind::Kind::Real:
                rc = sqlite3_bind_double(stmt, k + 1, b.r);
                break;
        }
    }
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && row) row(stmt);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok &&
        !(quietMissingTable && std::string(sqlite3_errmsg(db)).find("no such table") != std::string::npos))
        logError(strCat("game services: store: ", sqlite3_errmsg(db)));
    sqlite3_finalize(stmt);
    return ok;
}

std::string columnText(sqlite3_stmt* stmt, int col) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}

// A write: the tables are made first; the statement commits on its own before this returns.
bool write(const char* sql, const std::vector<Bind>& binds) {
    return Prefs::store().withConnection([&](sqlite3* db) {
        if (sqlite3_exec(db, kCreateTables, nullptr, nullptr, nullptr) != SQLITE_OK) {
            logError(strCat("game services: cannot make the tables: ", sqlite3_errmsg(db)));
            return false;
        }
        return runSql(db, sql, binds);
    });
}

// A read: tables that were never made read as empty.
void read(const char* sql, const std::vector<Bind>& binds, const std::function<void(sqlite3_stmt*)>& row) {
    Prefs::store().withConnection([&](sqlite3* db) { return runSql(db, sql, binds, row, true); });
}

// "2026-12-25T..." -> "25 Dec 2026"
std::string displayDate(const std::string& stamp) {
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int y = 0, m = 0, d = 0;
    if (std::sscanf(stamp.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12) return stamp;
    return strCat(d, " ", kMonths[m - 1], " ", y);
}

std::string groupedNumber(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    for (size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out.push_back(',');
        out.push_back(digits[k]);
    }
    return v < 0 ? "-" + out : out;
}

// ---- the screens -----------------------------------------------------------------------------

using sheet::kInk;
using sheet::kMuted;
const glm::vec4 kAccent = sheet::kGreen;
const glm::vec4 kRowColor = sheet::kField;
const glm::vec4 kGold{0.96f, 0.72f, 0.16f, 1.0f};
const glm::vec4 kLockedBadge{0.70f, 0.72f, 0.76f, 1.0f};

// A rounded box inside a card (rows, the account strip).
GameObject* panelImage(GameObject* parent, std::string name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       float radius, glm::vec4 color) {
    return makeImage(parent, std::move(name), sheet::roundedBox(size, radius), anchor, pos, size, color);
}

void label(GameObject* parent, std::string name, std::string text, int size, glm::vec2 anchor, glm::vec2 pos,
           glm::vec2 box, TextAnchor align, glm::vec4 color, bool bold = false) {
    sheet::label(parent, std::move(name), std::move(text), size, anchor, pos, box, align, color, bold);
}

GameObject* card(GameObject* panel, glm::vec2 size) {
    GameObject* c = sheet::card(panel, "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    sheet::growOnNarrowScreens(c);
    return c;
}

// The small service mark at a card's top left: a green disc with a star and the service's name.
void serviceMark(GameObject* cardObj, glm::vec2 pos) {
    GameObject* disc =
        makeImage(cardObj, "ServiceMark", SpriteFactory::circle(96), {0.0f, 1.0f}, pos, {52, 52}, kAccent);
    makeImage(disc, "Star", SpriteFactory::icon(Icon::Star), {0.5f, 0.5f}, {0, 0}, {34, 34}, sheet::kWhite);
    label(cardObj, "ServiceName", "Dinostomp Games", 24, {0.0f, 1.0f}, {pos.x + 66.0f, pos.y - 10.0f},
          {400, 34}, TextAnchor::MiddleLeft, kMuted, true);
}

void closePanel(const char* name) {
    for (GameObject* o : GameObject::findAll(name)) GameObject::destroy(o);
}

}  // namespace

GameServicesClient& GameServicesClient::get() {
    static GameServicesClient client;
    return client;
}

void GameServicesClient::defineAchievements(std::vector<AchievementInfo> achievements) {
    defined_ = std::move(achievements);
}

void GameServicesClient::defineLeaderboard(std::string id, std::string title) {
    boardId_ = std::move(id);
    boardTitle_ = std::move(title);
}

void GameServicesClient::later(std::function<void()> fn) { runLater(std::move(fn)); }

std::string GameServicesClient::rememberedPlayer() const {
    std::string player;
    read("SELECT player FROM gs_account WHERE slot = 1", {},
         [&](sqlite3_stmt* s) { player = columnText(s, 0); });
    return player;
}

void GameServicesClient::signIn(ResultCallback done) {
    if (signedIn_) {
        later([done] {
            if (done) done(true);
        });
        return;
    }
    if (!Engine::exists()) {
        if (done) done(false);
        return;
    }
    // A second request while the prompt is up waits for the same answer.
    if (promptOpen()) {
        ResultCallback first = std::move(promptDone_);
        promptDone_ = [first, done](bool ok) {
            if (first) first(ok);
            if (done) done(ok);
        };
        return;
    }
    promptDone_ = std::move(done);

    GameObject* panel =
        Overlay::openPanel(OverlayLayer::Sheet, "SignInPrompt", {.modal = true, .suspendsTime = true});
    GameObject* c = card(panel, {760, 520});
    serviceMark(c, {40, -34});
    label(c, "Title", "Sign in", 46, {0.0f, 1.0f}, {40, -104}, {680, 60}, TextAnchor::MiddleLeft, kInk, true);
    label(c, "Body",
          "Sign in to unlock achievements and keep your best scores on the leaderboard. Everything stays on "
          "this computer.",
          26, {0.0f, 1.0f}, {40, -170}, {680, 90}, TextAnchor::UpperLeft, kMuted);

    GameObject* account = panelImage(c, "Account", {0.5f, 1.0f}, {0, -276}, {680, 86}, 20.0f, kRowColor);
    GameObject* avatar =
        makeImage(account, "Avatar", SpriteFactory::circle(96), {0.0f, 0.5f}, {18, 0}, {58, 58}, kAccent);
    label(avatar, "Initial", "L", 30, {0.5f, 0.5f}, {0, 0}, {58, 58}, TextAnchor::MiddleCenter, {1, 1, 1, 1},
          true);
    label(account, "Player", kLocalPlayer, 28, {0.0f, 0.5f}, {94, 12}, {540, 36}, TextAnchor::MiddleLeft,
          kInk, true);
    label(account, "Where", "on this computer", 22, {0.0f, 0.5f}, {94, -18}, {540, 30},
          TextAnchor::MiddleLeft, kMuted);

    sheet::button(c, "SignInCancel", "Cancel", {0.5f, 0.0f}, {-170, 36}, {300, sheet::kButtonHeight},
                  sheet::Style::Secondary, panel, [] { GameServicesClient::get().answerPrompt(false); });
    sheet::button(c, "SignInContinue", "Continue", {0.5f, 0.0f}, {170, 36}, {300, sheet::kButtonHeight},
                  sheet::Style::Good, panel, [] { GameServicesClient::get().answerPrompt(true); });
    sheet::answerWhenNobodyIs(panel, [](bool accept) {
        logInfo(strCat("game services: the sign-in prompt is answered: ", accept ? "continue" : "cancel"));
        GameServicesClient::get().answerPrompt(accept);
    });
}

void GameServicesClient::answerPrompt(bool accepted) {
    if (!promptOpen() && !promptDone_) return;
    closePanel("SignInPrompt");
    bool ok = false;
    if (accepted) {
        ok = write(
            "INSERT INTO gs_account(slot, player, since) VALUES(1, ?1, ?2) "
            "ON CONFLICT(slot) DO UPDATE SET player = excluded.player",
            {kLocalPlayer, EventLog::timestampNow()});
        if (!ok) logError("game services: the account could not be remembered; sign-in failed");
    }
    signedIn_ = ok;
    ResultCallback done = std::move(promptDone_);
    promptDone_ = {};
    later([done, ok] {
        if (done) done(ok);
    });
}

bool GameServicesClient::promptOpen() const {
    if (!Engine::exists()) return false;
    for (GameObject* o : GameObject::findAll("SignInPrompt"))
        if (!o->destroyRequested()) return true;
    return false;
}

void GameServicesClient::signInSilently(ResultCallback done) {
    const bool ok = signedIn_ || !rememberedPlayer().empty();
    signedIn_ = ok;
    later([done, ok] {
        if (done) done(ok);
    });
}

void GameServicesClient::signOut() {
    write("DELETE FROM gs_account", {});
    signedIn_ = false;
    closePanel("AchievementsScreen");
    closePanel("LeaderboardScreen");
}

void GameServicesClient::reportProgress(const std::string& achievementId, double percent,
                                        ResultCallback done) {
    bool ok = false;
    if (!signedIn_) {
        logInfo(strCat("game services: not signed in; progress of ", achievementId, " not kept"));
    } else if (achievementId.empty() || !std::isfinite(percent)) {
        logWarning(strCat("game services: refused progress ", percent, " for \"", achievementId, "\""));
    } else {
        const double p = std::clamp(percent, 0.0, 100.0);
        ok = write(
            "INSERT INTO gs_achievements(id, percent, unlocked_at) "
            "VALUES(?1, ?2, CASE WHEN ?2 >= 100 THEN ?3 END) "
            "ON CONFLICT(id) DO UPDATE SET percent = max(percent, excluded.percent), "
            "unlocked_at = coalesce(unlocked_at, excluded.unlocked_at)",
            {achievementId, p, EventLog::timestampNow()});
    }
    later([done, ok] {
        if (done) done(ok);
    });
}

void GameServicesClient::reportScore(int64_t score, const std::string& leaderboardId, ResultCallback done) {
    bool ok = false;
    if (!signedIn_) {
        logInfo("game services: not signed in; score not kept");
    } else if (leaderboardId.empty()) {
        logWarning("game services: a score for no leaderboard was refused");
    } else {
        ok = write("INSERT INTO gs_scores(board, score, player, submitted_at) VALUES(?1, ?2, ?3, ?4)",
                   {leaderboardId, score, kLocalPlayer, EventLog::timestampNow()});
    }
    later([done, ok] {
        if (done) done(ok);
    });
}

std::vector<AchievementState> GameServicesClient::achievements() const {
    std::vector<AchievementState> out;
    for (const AchievementInfo& info : defined_) out.push_back({info});
    read("SELECT id, percent, unlocked_at FROM gs_achievements ORDER BY id", {}, [&](sqlite3_stmt* s) {
        const std::string id = columnText(s, 0);
        auto it =
            std::find_if(out.begin(), out.end(), [&](const AchievementState& a) { return a.info.id == id; });
        if (it == out.end()) {
            out.push_back({{id, id, ""}});
            it = out.end() - 1;
        }
        it->percent = sqlite3_column_double(s, 1);
        it->unlocked = sqlite3_column_type(s, 2) != SQLITE_NULL;
        it->unlockedAt = it->unlocked ? columnText(s, 2) : std::string();
    });
    return out;
}

std::vector<ScoreEntry> GameServicesClient::topScores(const std::string& leaderboardId, int limit) const {
    std::vector<ScoreEntry> out;
    read(
        "SELECT player, score, submitted_at FROM gs_scores WHERE board = ?1 ORDER BY score DESC, rowid ASC "
        "LIMIT ?2",
        {leaderboardId, std::max(0, limit)}, [&](sqlite3_stmt* s) {
            out.push_back({columnText(s, 0), sqlite3_column_int64(s, 1), columnText(s, 2)});
        });
    return out;
}

void GameServicesClient::showAchievementsScreen() {
    if (!Engine::exists()) return;
    closePanel("AchievementsScreen");
    const std::vector<AchievementState> list = achievements();
    const int unlocked = static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const AchievementState& a) { return a.unlocked; }));

    GameObject* panel =
        Overlay::openPanel(OverlayLayer::Sheet, "AchievementsScreen", {.modal = true, .suspendsTime = true});
    GameObject* c = card(panel, {1040, 780});
    serviceMark(c, {40, -34});
    label(c, "Title", "Achievements", 44, {0.0f, 1.0f}, {40, -100}, {700, 58}, TextAnchor::MiddleLeft, kInk,
          true);
    label(c, "Count", strCat(unlocked, " of ", list.size(), " unlocked"), 26, {1.0f, 1.0f}, {-110, -112},
          {300, 40}, TextAnchor::MiddleRight, unlocked > 0 ? kAccent : kMuted, true);
    sheet::closeButton(c, "AchievementsClose", {1.0f, 1.0f}, {-20, -20}, panel,
                       [] { closePanel("AchievementsScreen"); });

    // Rows share the space between the header and the footer.
    const float top = -176.0f, space = 500.0f;
    const float step = list.empty() ? space : std::min(100.0f, space / static_cast<float>(list.size()));
    const float rowH = step - 10.0f;
    if (list.empty())
        label(c, "Empty", "This game has no achievements yet.", 30, {0.5f, 1.0f}, {0, top - 60}, {900, 50},
              TextAnchor::MiddleCenter, kMuted);
    for (size_t k = 0; k < list.size(); ++k) {
        const AchievementState& a = list[k];
        GameObject* row = panelImage(c, strCat("Achievement", k + 1), {0.5f, 1.0f},
                                     {0, top - step * static_cast<float>(k)}, {960, rowH}, 18.0f, kRowColor);
        const float badge = std::min(64.0f, rowH - 16.0f);
        GameObject* b = makeImage(row, "Badge", SpriteFactory::circle(96), {0.0f, 0.5f}, {16, 0},
                                  {badge, badge}, a.unlocked ? kGold : kLockedBadge);
        makeImage(b, "Icon", SpriteFactory::icon(a.unlocked ? Icon::Star : Icon::Lock), {0.5f, 0.5f}, {0, 0},
                  {badge * 0.6f, badge * 0.6f}, sheet::kWhite);
        const float textX = 16.0f + badge + 20.0f;
        label(row, "Name", a.info.title, 28, {0.0f, 0.5f}, {textX, rowH * 0.17f}, {560, 34},
              TextAnchor::MiddleLeft, a.unlocked ? kInk : kMuted, true);
        label(row, "Description", a.info.description, 22, {0.0f, 0.5f}, {textX, -rowH * 0.2f}, {560, 30},
              TextAnchor::MiddleLeft, kMuted);
        if (a.unlocked) {
            label(row, "State", "Unlocked", 22, {1.0f, 0.5f}, {-24, rowH * 0.17f}, {260, 30},
                  TextAnchor::MiddleRight, kAccent, true);
            label(row, "Date", displayDate(a.unlockedAt), 22, {1.0f, 0.5f}, {-24, -rowH * 0.2f}, {260, 30},
                  TextAnchor::MiddleRight, kMuted);
        } else {
            label(row, "State", "Locked", 24, {1.0f, 0.5f}, {-24, 0}, {260, 34}, TextAnchor::MiddleRight,
                  kMuted, true);
        }
    }

    const std::string player = rememberedPlayer();
    label(c, "SignedInAs",
          signedIn_ ? strCat("Signed in as ", player.empty() ? kLocalPlayer : player) : "Not signed in", 22,
          {0.0f, 0.0f}, {40, 40}, {600, 40}, TextAnchor::MiddleLeft, kMuted);
    if (signedIn_)
        sheet::button(c, "SignOutBtn", "Sign out", {1.0f, 0.0f}, {-40, 28}, {220, 64},
                      sheet::Style::Secondary, panel, [] { GameServicesClient::get().signOut(); });
}

void GameServicesClient::showLeaderboardScreen(const std::string& leaderboardId) {
    if (!Engine::exists()) return;
    closePanel("LeaderboardScreen");
    const std::string board = leaderboardId.empty() ? boardId_ : leaderboardId;
    const std::vector<ScoreEntry> scores = topScores(board, 10);

    GameObject* panel =
        Overlay::openPanel(OverlayLayer::Sheet, "LeaderboardScreen", {.modal = true, .suspendsTime = true});
    // As tall as its rows need: the header, the column heads, ten rows at most.
    const float height =
        scores.empty() ? 540.0f : 176.0f + 36.0f + 50.0f * static_cast<float>(scores.size()) + 60.0f;
    GameObject* c = card(panel, {960, std::max(480.0f, height)});
    serviceMark(c, {40, -34});
    label(c, "Title", "Leaderboard", 44, {0.0f, 1.0f}, {40, -100}, {600, 58}, TextAnchor::MiddleLeft, kInk,
          true);
    label(c, "Board", board == boardId_ && !boardTitle_.empty() ? boardTitle_ : board, 26, {1.0f, 1.0f},
          {-110, -112}, {360, 40}, TextAnchor::MiddleRight, kAccent, true);
    sheet::closeButton(c, "LeaderboardClose", {1.0f, 1.0f}, {-20, -20}, panel,
                       [] { closePanel("LeaderboardScreen"); });

    if (scores.empty()) {
        GameObject* empty =
            panelImage(c, "EmptyBoard", {0.5f, 1.0f}, {0, -176}, {880, 320}, 22.0f, kRowColor);
        GameObject* b = makeImage(empty, "Badge", SpriteFactory::circle(96), {0.5f, 0.5f}, {0, 70}, {96, 96},
                                  kLockedBadge);
        makeImage(b, "Icon", SpriteFactory::icon(Icon::Star), {0.5f, 0.5f}, {0, 0}, {56, 56}, sheet::kWhite);
        label(empty, "EmptyTitle", "No scores yet", 34, {0.5f, 0.5f}, {0, -20}, {800, 46},
              TextAnchor::MiddleCenter, kInk, true);
        label(empty, "EmptyBody", "Scores show up here as soon as one is submitted.", 24, {0.5f, 0.5f},
              {0, -70}, {800, 36}, TextAnchor::MiddleCenter, kMuted);
        return;
    }

    const float top = -176.0f;
    label(c, "HeadRank", "Rank", 22, {0.0f, 1.0f}, {60, top}, {100, 30}, TextAnchor::MiddleLeft, kMuted,
          true);
    label(c, "HeadPlayer", "Player", 22, {0.0f, 1.0f}, {170, top}, {300, 30}, TextAnchor::MiddleLeft, kMuted,
          true);
    label(c, "HeadScore", "Score", 22, {1.0f, 1.0f}, {-260, top}, {200, 30}, TextAnchor::MiddleRight, kMuted,
          true);
    label(c, "HeadDate", "Date", 22, {1.0f, 1.0f}, {-60, top}, {180, 30}, TextAnchor::MiddleRight, kMuted,
          true);
    for (size_t k = 0; k < scores.size(); ++k) {
        const ScoreEntry& s = scores[k];
        GameObject* row =
            panelImage(c, strCat("Score", k + 1), {0.5f, 1.0f}, {0, top - 36 - 50.0f * static_cast<float>(k)},
                       {880, 44}, 14, k == 0 ? glm::vec4{0.99f, 0.93f, 0.74f, 1.0f} : kRowColor);
        label(row, "Rank", strCat(k + 1), 24, {0.0f, 0.5f}, {20, 0}, {90, 40}, TextAnchor::MiddleLeft, kInk,
              true);
        label(row, "Player", s.player, 24, {0.0f, 0.5f}, {130, 0}, {340, 40}, TextAnchor::MiddleLeft, kInk);
        label(row, "Value", groupedNumber(s.score), 24, {1.0f, 0.5f}, {-220, 0}, {200, 40},
              TextAnchor::MiddleRight, kInk, true);
        label(row, "Date", displayDate(s.submittedAt), 22, {1.0f, 0.5f}, {-20, 0}, {180, 40},
              TextAnchor::MiddleRight, kMuted);
    }
}

void GameServicesClient::resetRun() {
    signedIn_ = false;
    promptDone_ = {};
    defined_.clear();
    boardId_.clear();
    boardTitle_.clear();
}

}  // namespace engine::services
