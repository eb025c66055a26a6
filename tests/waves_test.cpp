// The formation waves of the bonus levels: the launches, the flight along the
// paths, the shot test, the end of a wave and of a level, and the bonus the
// level change pays for the balls shot down.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "balls/waves.h"
#include "driver/frameloop.h"
#include "driver/levels.h"
#include "shared/explosions.h"
#include "rig.h"

namespace {

using kv::GameState;
using kv::i16;
using kv::i32;

// Stage 4 as the level change leaves it on entering a bonus level.
void EnterWaveLevel(GameState& s, i16 level, i16 wcnt)
{
    s.progress.level = level;
    s.progress.stage = kv::Stage::Waves;
    s.waves.wcnt = wcnt;
    s.balls.x.fill(-100);
    s.balls.ball_hit.fill(16);
}

enum class Look { Colours, White, Erased };

// Whether every cell of the ball sprite that is not transparent shows at
// (x, y) as `look`: in colour band `col`, flashing white, or erased. The
// offsets are the frame buffer's, so a ball reaching past column 319 goes on
// at the left edge one row lower.
bool BallShows(const kvtest::Rig& rig, int x, int y, Look look, int col = 0)
{
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 14; ++c) {
            const int v = rig.g->ball[static_cast<std::size_t>(r * 14 + c)];
            if (v == -1)
                continue;
            int want = 0;
            if (v != 0 && look == Look::Colours)
                want = (v + col + 32) & 255;
            else if (v != 0 && look == Look::White)
                want = 15;
            if (rig.m.get((y + r) * kv::SCREEN_W + x + c) != want)
                return false;
        }
    return true;
}

// A live shot in slot `slot` with its top-left corner at (sx, sy).
void AimShot(GameState& s, int slot, int sx, int sy)
{
    s.shots.shotx[static_cast<std::size_t>(slot)] = static_cast<i16>(sx);
    s.shots.shoty[static_cast<std::size_t>(slot)] = static_cast<i16>(sy);
    ++s.shots.ant_shots;
}

// The lowest ball that flies and can be shot, or -1.
int LowestFlyingBall(const GameState& s)
{
    for (int a = 0; a < kv::NUM_BALLS; ++a)
        if (s.waves.bpos[static_cast<std::size_t>(a)] >= 0 && s.balls.x[static_cast<std::size_t>(a)] > -50)
            return a;
    return -1;
}

// Puts a shot into slot 0 just over the lowest flying ball, so that the
// shot's erased rows stay clear of the ball, unless `spare` says to let the
// ball of that wave and slot pass.
void ShootLowestBall(GameState& s, const std::function<bool(int wave, int slot)>& spare)
{
    const int a = LowestFlyingBall(s);
    if (a < 0 || s.shots.shotx[0] != 0 || (spare && spare(s.waves.wcnt, a)))
        return;
    AimShot(s, 0, s.balls.x[static_cast<std::size_t>(a)], s.balls.y[static_cast<std::size_t>(a)] - 13);
}

// The text cells of the score on the status line.
std::vector<std::uint8_t> ScoreCells(const kvtest::Rig& rig)
{
    std::vector<std::uint8_t> cells;
    for (int y = 192; y < 200; ++y)
        for (int x = 88; x < 128; ++x)
            cells.push_back(rig.m.get(x, y));
    return cells;
}

TEST(Formation, TheBallSpriteHasInk)
{
    kvtest::Rig rig;
    EXPECT_TRUE(std::any_of(rig.g->ball.begin(), rig.g->ball.end(), [](i16 v) { return v > 0; }));
}

// Ball k of the first wave is launched in frame 37 x (k + 1), drawn at step 1
// in that frame and one point on in every frame after.
TEST(Formation, LaunchesAre37FramesApart)
{
    kvtest::Rig rig;
    GameState& s = rig.g->s;
    EnterWaveLevel(s, 6, 0);
    for (int f = 1; f <= 400; ++f) {
        kv::FormationStep(*rig.g);
        ASSERT_EQ(s.waves.wbcnt, std::min(10, f / 37)) << "frame " << f;
        for (std::size_t k = 0; k < 10; ++k) {
            const int launch = 37 * (static_cast<int>(k) + 1);
            if (f < launch) {
                EXPECT_EQ(s.waves.bpos[k], -1) << "frame " << f << " ball " << k;
                continue;
            }
            const std::size_t step = static_cast<std::size_t>(f - launch + 1);
            EXPECT_EQ(s.waves.bpos[k], step + 1) << "frame " << f << " ball " << k;
            EXPECT_EQ(s.balls.x[k], s.paths.wav[0][step][0]);
            EXPECT_EQ(s.balls.y[k], s.paths.wav[0][step][1]);
            EXPECT_TRUE(BallShows(rig, s.balls.x[k], s.balls.y[k], Look::Colours, 16)) << "frame " << f << " ball " << k;
            if (k > 0) {
                EXPECT_EQ(s.waves.bpos[k - 1] - s.waves.bpos[k], 37);
            }
        }
    }
    EXPECT_EQ(s.waves.wdela, 400 - 370); // it keeps counting after the tenth launch
    EXPECT_EQ(s.waves.wcnt, 0);
    EXPECT_EQ(s.waves.wcnt2, 0);
}

// The shot box: shotx - 10 <= x < shotx + 19 and shoty <= y < shoty + 14.
TEST(Formation, ShotBoxAroundTheBall)
{
    struct Case { int dx, dy; bool hit; };
    const int bx = 150, by = 60;
    for (const Case& c : {Case{10, 0, true}, Case{11, 0, false}, Case{-18, 0, true}, Case{-19, 0, false},
                          Case{0, -13, true}, Case{0, -14, false}, Case{0, 1, false}, Case{10, -13, true}}) {
        kvtest::Rig rig;
        GameState& s = rig.g->s;
        EnterWaveLevel(s, 6, 0);
        s.balls.x[4] = bx;
        s.balls.y[4] = by;
        s.waves.bpos[4] = 50;
        AimShot(s, 1, bx + c.dx, by + c.dy);
        kv::FormationShotTest(*rig.g, 1);
        EXPECT_EQ(s.shots.hits, c.hit ? 1 : 0) << c.dx << "," << c.dy;
        EXPECT_EQ(s.balls.ball_hit[4], c.hit ? 8 : 16) << c.dx << "," << c.dy;
        EXPECT_EQ(s.shots.ant_shots, c.hit ? 0 : 1) << c.dx << "," << c.dy;
        EXPECT_EQ(s.shots.shotx[1], c.hit ? 0 : bx + c.dx) << c.dx << "," << c.dy;
        EXPECT_EQ(s.shots.shoty[1], c.hit ? 0 : by + c.dy) << c.dx << "," << c.dy;
    }
}

// Of two balls in the box the lower slot takes the shot; a shot-down ball
// (x -100) is never hit.
TEST(Formation, FirstQualifyingBallTakesTheShot)
{
    kvtest::Rig rig;
    GameState& s = rig.g->s;
    EnterWaveLevel(s, 6, 0);
    for (std::size_t a : {2u, 5u, 7u}) {
        s.balls.x[a] = 100;
        s.balls.y[a] = 40;
        s.waves.bpos[a] = 10;
    }
    s.balls.x[2] = -100;
    AimShot(s, 0, 100, 40);
    kv::FormationShotTest(*rig.g, 0);
    EXPECT_EQ(s.balls.ball_hit[2], 16);
    EXPECT_EQ(s.balls.ball_hit[5], 8);
    EXPECT_EQ(s.balls.ball_hit[7], 16);
    EXPECT_EQ(s.shots.hits, 1);
}

// A hit ball flashes white, gives no points, and flies on in the band of its
// lowered strength; the second hit shoots it down for 25 points.
TEST(Formation, HitBallFlashesAndFliesOnThenDies)
{
    kvtest::Rig rig;
    GameState& s = rig.g->s;
    EnterWaveLevel(s, 6, 0);
    for (int f = 0; f < 80; ++f)
        kv::FormationStep(*rig.g);
    const int bx = s.balls.x[0], by = s.balls.y[0];
    const i16 pos = s.waves.bpos[0];
    const auto scoreCells = ScoreCells(rig);

    AimShot(s, 2, bx + 3, by - 13);
    kv::FormationShotTest(*rig.g, 2);
    EXPECT_EQ(s.balls.ball_hit[0], 8);
    EXPECT_EQ(s.shots.hits, 1);
    EXPECT_EQ(s.progress.score, 0);
    EXPECT_EQ(ScoreCells(rig), scoreCells); // nothing printed
    EXPECT_TRUE(BallShows(rig, bx, by, Look::White));
    EXPECT_EQ(s.waves.bpos[0], pos);
    EXPECT_EQ(s.waves.wcnt2, 0);
    EXPECT_EQ(s.waves.bonus_hits, 0);
    // The spent shot: slot freed and its 21 x 3 picture erased.
    EXPECT_EQ(s.shots.ant_shots, 0);
    EXPECT_EQ(s.shots.shotx[2], 0);
    EXPECT_EQ(s.shots.shoty[2], 0);
    for (int y = by - 12; y <= by - 10; ++y)
        for (int x = bx + 3; x <= bx + 23; ++x)
            EXPECT_EQ(rig.m.get(x, y), 0) << x << "," << y;

    s.shots.hits = 0;
    kv::FormationStep(*rig.g);
    EXPECT_EQ(s.waves.bpos[0], pos + 1);
    EXPECT_EQ(s.balls.x[0], s.paths.wav[0][static_cast<std::size_t>(pos)][0]);
    EXPECT_EQ(s.balls.y[0], s.paths.wav[0][static_cast<std::size_t>(pos)][1]);
    EXPECT_TRUE(BallShows(rig, s.balls.x[0], s.balls.y[0], Look::Colours, 8));

    const int dx = s.balls.x[0], dy = s.balls.y[0];
    AimShot(s, 0, dx, dy - 13);
    kv::FormationShotTest(*rig.g, 0);
    EXPECT_EQ(s.balls.ball_hit[0], 0);
    EXPECT_EQ(s.shots.hits, 1);
    EXPECT_EQ(s.waves.wcnt2, 1);
    EXPECT_EQ(s.waves.bonus_hits, 1);
    EXPECT_EQ(s.waves.bpos[0], -1);
    EXPECT_EQ(s.balls.x[0], -100);
    EXPECT_EQ(s.progress.score, 25);
    EXPECT_EQ(s.shots.ant_shots, 0);
    // The score is printed at once at column 12 of row 25.
    const auto printed = ScoreCells(rig);
    EXPECT_NE(printed, scoreCells);
    rig.m.gotoxy(12, 25);
    rig.m.cprint(25);
    EXPECT_EQ(ScoreCells(rig), printed);
    // The explosion takes the ball's place; the dead ball is not erased.
    EXPECT_EQ(s.expl.ant_expl, 1);
    EXPECT_EQ(s.expl.explx[0], dx);
    EXPECT_EQ(s.expl.exply[0], dy);
    EXPECT_TRUE(BallShows(rig, dx, dy, Look::Colours, 8));

    kv::FormationStep(*rig.g);
    EXPECT_EQ(s.waves.bpos[0], -1);
    EXPECT_EQ(s.waves.wcnt2, 1);
    EXPECT_TRUE(BallShows(rig, dx, dy, Look::Colours, 8));
}

// On every path a ball is shown at steps 1 to end - 1, then erased; it counts
// as done but not for the bonus, hit once or not, and keeps its last place.
TEST(Formation, FlownBallIsErasedAndCountsAsDone)
{
    for (i16 k = 0; k < 8; ++k)
        for (bool hitOnce : {false, true}) {
            kvtest::Rig rig;
            GameState& s = rig.g->s;
            EnterWaveLevel(s, 13, k);
            const i16 end = s.paths.end[static_cast<std::size_t>(k)];
            const auto& last = s.paths.wav[static_cast<std::size_t>(k)][static_cast<std::size_t>(end - 1)];
            int shown = 0;
            while (shown == 0 || s.waves.bpos[0] >= 0) {
                if (hitOnce && shown == 20) {
                    AimShot(s, 0, s.balls.x[0], s.balls.y[0] - 13);
                    kv::FormationShotTest(*rig.g, 0);
                    ASSERT_EQ(s.balls.ball_hit[0], 8);
                }
                kv::FormationStep(*rig.g);
                if (s.waves.bpos[0] != -1 || shown > 0)
                    ++shown;
                ASSERT_LT(shown, 700);
            }
            const std::string what = "path " + std::to_string(k) + (hitOnce ? " hit once" : "");
            EXPECT_EQ(shown, end - 1) << what;
            EXPECT_EQ(s.waves.wcnt2, 1) << what;
            EXPECT_EQ(s.waves.bonus_hits, 0) << what;
            EXPECT_EQ(s.balls.x[0], last[0]) << what;
            EXPECT_EQ(s.balls.y[0], last[1]) << what;
            EXPECT_TRUE(BallShows(rig, last[0], last[1], Look::Erased)) << what;
            for (int f = 0; f < 30; ++f)
                kv::FormationStep(*rig.g);
            EXPECT_EQ(s.balls.x[0], last[0]) << what;
            EXPECT_EQ(s.balls.y[0], last[1]) << what;
        }
}

// No shot the player can fire (shotx 20..279, shoty 5 and below on screen)
// reaches a ball resting at the last shown point of its path.
TEST(Formation, LastShownPointIsOutOfReach)
{
    kvtest::Rig rig;
    GameState& s = rig.g->s;
    for (std::size_t k = 0; k < 8; ++k) {
        EnterWaveLevel(s, 13, static_cast<i16>(k));
        s.balls.x[0] = s.paths.wav[k][static_cast<std::size_t>(s.paths.end[k] - 1)][0];
        s.balls.y[0] = s.paths.wav[k][static_cast<std::size_t>(s.paths.end[k] - 1)][1];
        int hit = 0;
        for (int sx = 20; sx <= 279; ++sx)
            for (int sy = 5; sy < 200; ++sy) {
                s.shots.shotx[0] = static_cast<i16>(sx);
                s.shots.shoty[0] = static_cast<i16>(sy);
                s.shots.hits = 0;
                kv::FormationShotTest(*rig.g, 0);
                hit += s.shots.hits;
            }
        EXPECT_EQ(hit, 0) << "path " << k;
        EXPECT_EQ(s.balls.ball_hit[0], 16) << "path " << k;
    }
}

// The path ball 0 has just been launched on: the one whose step 1 it stands at.
int PathOfFirstBall(const GameState& s)
{
    for (std::size_t k = 0; k < 8; ++k)
        if (s.paths.wav[k][1][0] == s.balls.x[0] && s.paths.wav[k][1][1] == s.balls.y[0])
            return static_cast<int>(k);
    return -1;
}

// What a run of waves did, frame by frame.
struct WaveLog {
    std::vector<int> paths;                   // the path of each wave, in order
    std::vector<std::vector<int>> launches;   // frames of each wave's launches
    std::vector<int> ends;                    // frame in which each wave was over
    std::vector<int> explodingAtWaveEnd;      // ant_expl in that frame
    std::vector<int> explodingAtFirstLaunch;  // ant_expl when each wave's first ball left
    int endOfLevel = 0;                       // frame in which end_of_level was first set
};

// Runs the formation steps of a wave level as the frame loop does (shot
// test, formation step, explosion step), shooting every ball that `spare`
// does not spare, until end_of_level is set, then a few frames more.
WaveLog FlyWaves(kvtest::Rig& rig, bool shoot, const std::function<bool(int, int)>& spare = {})
{
    GameState& s = rig.g->s;
    WaveLog log;
    for (int f = 1; f < 20000 && log.endOfLevel == 0; ++f) {
        if (shoot)
            ShootLowestBall(s, spare);
        if (s.shots.ant_shots != 0 && s.shots.shotx[0] != 0) {
            kv::FormationShotTest(*rig.g, 0);
            s.shots.hits = 0;
        }
        const i16 wcnt = s.waves.wcnt, wbcnt = s.waves.wbcnt;
        kv::FormationStep(*rig.g);
        if (s.expl.ant_expl != 0)
            kv::ExplosionStep(*rig.g);
        if (s.waves.wcnt == wcnt && s.waves.wbcnt == wbcnt + 1) {
            if (wbcnt == 0) {
                log.paths.push_back(-1);
                log.launches.emplace_back();
                log.explodingAtFirstLaunch.push_back(s.expl.ant_expl);
                log.paths.back() = PathOfFirstBall(s);
            }
            log.launches.back().push_back(f);
        }
        if (s.waves.wcnt != wcnt) {
            EXPECT_EQ(s.waves.wcnt, wcnt + 1);
            EXPECT_EQ(s.waves.wbcnt, 0);
            EXPECT_EQ(s.waves.wcnt2, 0);
            for (std::size_t a = 0; a < 10; ++a) {
                EXPECT_EQ(s.balls.x[a], -100);
                EXPECT_EQ(s.balls.ball_hit[a], 16);
            }
            log.ends.push_back(f);
            log.explodingAtWaveEnd.push_back(s.expl.ant_expl);
        }
        if (s.progress.end_of_level)
            log.endOfLevel = f;
    }
    // Once the level is over the step does nothing at all.
    const auto screen = rig.m.vram;
    const GameState before = s;
    for (int f = 0; f < 5; ++f)
        kv::FormationStep(*rig.g);
    EXPECT_EQ(rig.m.vram, screen);
    EXPECT_EQ(s.waves.wdela, before.waves.wdela);
    EXPECT_EQ(s.waves.wcnt, before.waves.wcnt);
    EXPECT_EQ(s.waves.bpos, before.waves.bpos);
    EXPECT_EQ(s.progress.end_of_level, 1);
    return log;
}

// Launches within a wave 37 frames apart; the next wave's first launch in the
// frame after the wave is over, but never closer than 37 frames to the last.
void ExpectLaunchRhythm(const WaveLog& log)
{
    ASSERT_EQ(log.launches.size(), log.ends.size());
    for (std::size_t w = 0; w < log.launches.size(); ++w) {
        const auto& l = log.launches[w];
        ASSERT_EQ(l.size(), 10u) << "wave " << w;
        for (std::size_t k = 1; k < l.size(); ++k)
            EXPECT_EQ(l[k] - l[k - 1], 37) << "wave " << w;
        if (w == 0)
            EXPECT_EQ(l[0], 37);
        else
            EXPECT_EQ(l[0], std::max(log.ends[w - 1] + 1, log.launches[w - 1].back() + 37)) << "wave " << w;
    }
}

TEST(Formation, WavesFlyTheirPathsInOrder)
{
    struct Case { i16 level, wcnt; bool shoot; std::vector<int> paths; };
    for (const Case& c : {Case{6, 0, false, {0, 1, 2, 3}}, Case{6, 0, true, {0, 1, 2, 3}},
                          Case{13, 4, false, {4, 5, 6, 7}}, Case{13, 4, true, {4, 5, 6, 7}},
                          Case{13, 0, false, {0, 1, 2, 3, 4, 5, 6, 7}}}) {
        kvtest::Rig rig;
        GameState& s = rig.g->s;
        EnterWaveLevel(s, c.level, c.wcnt);
        const WaveLog log = FlyWaves(rig, c.shoot);
        const std::string what = "level " + std::to_string(c.level) + " from wave " + std::to_string(c.wcnt) +
                                 (c.shoot ? " shooting" : " letting pass");
        EXPECT_EQ(log.paths, c.paths) << what;
        ExpectLaunchRhythm(log);
        EXPECT_EQ(s.waves.wcnt, c.paths.back() + 1) << what;
        EXPECT_EQ(s.waves.bonus_hits, c.shoot ? 40 : 0) << what;
        EXPECT_EQ(s.progress.score, c.shoot ? 1000 : 0) << what;
        // Level 6 ends in the frame its fourth wave is over; level 13 in the
        // frame after its eighth.
        ASSERT_FALSE(log.ends.empty());
        EXPECT_EQ(log.endOfLevel, log.ends.back() + (c.level == 13 ? 1 : 0)) << what;
    }
}

// The end of a wave does not wait for the explosions of its last kills: the
// next wave is under way while they still run.
TEST(Formation, WaveEndDoesNotWaitForExplosions)
{
    kvtest::Rig rig;
    EnterWaveLevel(rig.g->s, 6, 0);
    const WaveLog log = FlyWaves(rig, true);
    ASSERT_EQ(log.ends.size(), 4u);
    for (std::size_t w = 0; w < 4; ++w)
        EXPECT_GT(log.explodingAtWaveEnd[w], 0) << "wave " << w;
    for (std::size_t w = 1; w < 4; ++w)
        EXPECT_GT(log.explodingAtFirstLaunch[w], 0) << "wave " << w;
}

// ---- whole frames: the bonus levels between their level changes

// What a bonus level did between its two level changes.
struct BonusLog {
    std::vector<int> paths; // the path of each wave, in order
    int firstLaunch = 0;    // the level's frame in which its first ball left
};

// Plays frames of the bonus level the game is on, shooting every ball that
// `spare` does not spare, until the level has changed.
BonusLog PlayBonusLevel(kvtest::Rig& rig, bool shoot, const std::function<bool(int, int)>& spare = {})
{
    GameState& s = rig.g->s;
    const i16 level = s.progress.level;
    BonusLog log;
    for (int f = 1; f < 20000 && s.progress.level == level; ++f) {
        if (shoot)
            ShootLowestBall(s, spare);
        const i16 wbcnt = s.waves.wbcnt;
        kv::RunFrame(*rig.g);
        if (s.progress.stage == kv::Stage::Waves && wbcnt == 0 && s.waves.wbcnt == 1) {
            log.paths.push_back(PathOfFirstBall(s));
            if (log.firstLaunch == 0)
                log.firstLaunch = f;
        }
    }
    return log;
}

// Level changes with nothing left to do on the levels in between.
void SkipToLevel(kvtest::Rig& rig, i16 level)
{
    GameState& s = rig.g->s;
    for (int n = 0; n < 16 && s.progress.level < level; ++n) {
        s.progress.end_of_level = 1;
        kv::LevelChange(*rig.g);
    }
    EXPECT_EQ(s.progress.level, level);
}

TEST(BonusLevel, Level6PaysForTheBallsShotDown)
{
    struct Case { bool shoot, spareFirst; int hits, bonus; };
    // Sparing ball 0 of wave 0 leaves 39 of 40.
    for (const Case& c : {Case{true, false, 40, 5000}, Case{true, true, 39, 3900}, Case{false, false, 0, 0}}) {
        kvtest::Rig rig;
        GameState& s = rig.g->s;
        s.progress.level = 5;
        SkipToLevel(rig, 6);
        ASSERT_EQ(s.progress.stage, kv::Stage::Waves);
        for (std::size_t a = 0; a < 10; ++a) {
            EXPECT_EQ(s.balls.x[a], -100);
            EXPECT_EQ(s.balls.ball_hit[a], 16);
        }
        const i16 ships = s.ship.SHIPS;
        const i32 before = s.progress.score;
        const auto spare = [&](int wave, int slot) { return c.spareFirst && wave == 0 && slot == 0; };
        const BonusLog log = PlayBonusLevel(rig, c.shoot, spare);
        EXPECT_EQ(log.paths, (std::vector<int>{0, 1, 2, 3})) << c.hits;
        EXPECT_EQ(log.firstLaunch, 37) << c.hits;
        EXPECT_EQ(s.progress.level, 7);
        EXPECT_EQ(s.progress.stage, kv::Stage::Balls);
        EXPECT_EQ(s.waves.bonus_hits, c.hits);
        EXPECT_EQ(s.progress.score - before, c.hits * 25 + c.bonus) << c.hits;
        EXPECT_EQ(s.ship.SHIPS, ships);
    }
}

TEST(BonusLevel, Level13AfterLevel6FliesPaths4To7AndCountsAfresh)
{
    kvtest::Rig rig;
    GameState& s = rig.g->s;
    s.progress.level = 5;
    SkipToLevel(rig, 6);
    PlayBonusLevel(rig, true);
    ASSERT_EQ(s.progress.level, 7);
    EXPECT_EQ(s.waves.wcnt, 4);
    SkipToLevel(rig, 13);
    EXPECT_EQ(s.progress.stage, kv::Stage::Waves);
    EXPECT_EQ(s.waves.bonus_hits, 0);
    EXPECT_EQ(s.waves.wcnt, 4);
    const i32 before = s.progress.score;
    EXPECT_EQ(PlayBonusLevel(rig, true).paths, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(s.progress.level, 14);
    EXPECT_EQ(s.waves.bonus_hits, 40);
    EXPECT_EQ(s.progress.score - before, 40 * 25 + 5000);
}

// A game started at level 7 to 12 has not flown a wave when it reaches level
// 13, which then flies all eight paths.
TEST(BonusLevel, GameFromLevel7To12FliesAllEightPathsOn13)
{
    struct Case { i16 start; int shotWaves; int hits, bonus; };
    for (const Case& c : {Case{7, 8, 80, 8000}, Case{12, 8, 80, 8000}, Case{12, 4, 40, 5000}, Case{9, 0, 0, 0}}) {
        kvtest::Rig rig;
        rig.g->STARTLEVEL = c.start;
        kv::NewGameReset(*rig.g);
        GameState& s = rig.g->s;
        SkipToLevel(rig, 13);
        ASSERT_EQ(s.progress.stage, kv::Stage::Waves);
        EXPECT_EQ(s.waves.wcnt, 0);
        const i32 before = s.progress.score;
        const auto spare = [&](int wave, int) { return wave >= c.shotWaves; };
        EXPECT_EQ(PlayBonusLevel(rig, c.shotWaves > 0, spare).paths, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}))
            << "start " << c.start;
        EXPECT_EQ(s.progress.level, 14);
        EXPECT_EQ(s.waves.bonus_hits, c.hits);
        EXPECT_EQ(s.progress.score - before, c.hits * 25 + c.bonus) << "start " << c.start;
    }
}

// A game started at level 6 or 13 plays it with bouncing balls: no level
// change led into it, so no caption, no waves; leaving it still counts the
// bonus screen for 0 hits and adds 0.
TEST(BonusLevel, StartedAt6Or13IsABouncingBallLevel)
{
    for (i16 start : {6, 13}) {
        const std::string script = "t100 press SPACE\nf1 state f1.json\nf60 state f60.json\n";
        kvtest::GameRun run({"33", std::to_string(start)}, script);
        const nlohmann::json f1 = kvtest::ReadJson(run / "f1.json");
        const nlohmann::json f60 = kvtest::ReadJson(run / "f60.json");
        for (const nlohmann::json& f : {f1, f60}) {
            EXPECT_EQ(f["level"], start);
            EXPECT_EQ(f["stage"], 1);
            EXPECT_EQ(f["wcnt"], 0);
            EXPECT_EQ(f["wbcnt"], 0);
            EXPECT_EQ(f["bpos"], nlohmann::json(std::vector<int>(10, -1)));
        }
        EXPECT_EQ(f1["ball_hit"], nlohmann::json(std::vector<int>(10, 8)));
        for (int x : f1["x"])
            EXPECT_TRUE(x >= 0 && x <= 304) << x;
        // Nothing held the game up: 59 frames of 6 + WAIT ms each.
        EXPECT_EQ(f60["time_ms"].get<int>() - f1["time_ms"].get<int>(), 59 * (6 + f1["WAIT"].get<int>()))
            << "start " << start;

        kvtest::Rig rig;
        rig.g->STARTLEVEL = start;
        kv::NewGameReset(*rig.g);
        GameState& s = rig.g->s;
        s.progress.score = 500;
        s.progress.end_of_level = 1;
        const std::int64_t t0 = rig.m.nowUs();
        kv::LevelChange(*rig.g);
        EXPECT_EQ(s.progress.level, start + 1);
        EXPECT_EQ(s.progress.stage, kv::Stage::Balls);
        EXPECT_EQ(s.progress.score, 500);
        EXPECT_EQ(s.waves.bonus_hits, 0);
        // The bonus screen ran for 0 hits: 500 + 1,000 + 2,800 ms of waits.
        EXPECT_GE(rig.m.nowUs() - t0, 4'300'000) << "start " << start;
    }
}

} // namespace
