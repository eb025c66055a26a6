// Whole levels played on the headless machine by an autopilot that reads
// the state each frame and answers with keys on the event byte, as a player
// would. Every frame is checked against the rules: the points for every hit,
// kill and pickup, the ships lost and gained with their icons, and every
// level change with the values the next level must have.

#include "play_rig.h"

#include "assets/sprites.h"
#include "driver/newgame.h"
#include "shared/score.h"

namespace {

using namespace playtest;

// The start of play as the run sequence does it.
void StartGame(Rig& rig, kv::i16 level)
{
    kv::Game& g = *rig.g;
    kv::GameState& s = g.s;
    g.STARTLEVEL = level;
    kv::NewGameReset(g);
    g.m.clear(0, kv::VRAM_SIZE);
    kv::drawship(g, 0, 149, 150);
    s.balls.ball_hit.fill(8);
    kv::Score(g);
    g.m.gotoxy(12, 25);
    g.m.cprint(s.progress.score);
    g.m.gotoxy(30, 25);
    g.m.cprint(s.progress.level);
    kv::drawbitmap(g, s.sprites.sm_ship.data(), 9, 8, s.ship.smshipx, 192);
    s.ship.smshipx = static_cast<kv::i16>(s.ship.smshipx - 12);
    kv::drawbitmap(g, s.sprites.sm_ship.data(), 9, 8, s.ship.smshipx, 192);
}

// Where a ball will be in t frames, bouncing between 3 and 306.
int PredictX(const kv::GameState& s, std::size_t b, int t)
{
    int x = s.balls.x[b] + (s.balls.xp[b] > 0 ? 1 : -1) * t / std::abs(s.balls.xp[b]);
    for (int n = 0; n < 4; ++n) {
        if (x > 306)
            x = 612 - x;
        if (x < 3)
            x = 6 - x;
    }
    return x;
}

// Whether the ship, steered from where it is to x and kept there, stays
// clear for the next frames of every bomb falling now, and of the bombs
// the lowest balls may drop at once.
bool PathSafe(const kv::GameState& s, int x)
{
    struct Drop { int x, y; };
    std::vector<Drop> drops;
    for (std::size_t i = 0; i < 10; ++i)
        if (s.bombs.bombs[i] == 1)
            drops.push_back({s.bombs.bombx[i], s.bombs.bomby[i]});
    for (std::size_t b = 0; b < 10; ++b)
        if (s.balls.x[b] > -50 && s.balls.y[b] + 14 >= 130)
            drops.push_back({s.balls.x[b] + 5, s.balls.y[b] + 14});
    int p = s.ship.shipx;
    for (int t = 0; t < 70; ++t) {
        p += x > p ? 1 : x < p ? -1 : 0;
        for (const Drop& d : drops) {
            const int y = d.y + (t + 1) / 2;
            if (y >= 148 && y < 173 && d.x >= p - 3 && d.x <= p + 23)
                return false;
        }
    }
    return true;
}

// One key event a frame, or none.
struct Autopilot {
    void Steer(Rig& rig)
    {
        const kv::GameState& s = rig.g->s;
        // Aim under the nearest ball, where it will be when a shot reaches it;
        // a pickup low enough to be caught goes first.
        int aimAt = -1;
        int best = 1000;
        for (std::size_t b = 0; b < 10; ++b) {
            if (s.balls.x[b] <= -50)
                continue;
            const int want = std::clamp(PredictX(s, b, 150 - s.balls.y[b]) - 4, int{s.ship.MINX}, int{s.ship.MAXX});
            if (std::abs(want - s.ship.shipx) < best) {
                best = std::abs(want - s.ship.shipx);
                aimAt = want;
            }
        }
        int target = aimAt;
        for (auto [px, py] : {std::pair{s.pickups.extr_shipx, s.pickups.extr_shipy}, std::pair{s.pickups.extr_shotx, s.pickups.extr_shoty}})
            if (px != 0 && py > 110)
                target = std::clamp(px - 8, int{s.ship.MINX}, int{s.ship.MAXX});
        if (target < 0)
            target = s.ship.shipx;
        if (!PathSafe(s, target)) {
            // The nearest place that is safe to go to.
            for (int d = 0; d < 300; d += 3) {
                if (target + d <= s.ship.MAXX && PathSafe(s, target + d)) {
                    target += d;
                    break;
                }
                if (target - d >= s.ship.MINX && PathSafe(s, target - d)) {
                    target -= d;
                    break;
                }
            }
        }
        const int want = target > s.ship.shipx ? 1 : target < s.ship.shipx ? -1 : 0;
        const int moving = s.ship.RIGHT ? 1 : s.ship.LEFT ? -1 : 0;
        // Pickups are for catching: no shot while one is in the line of fire.
        bool pickupAbove = false;
        for (kv::i16 px : {s.pickups.extr_shipx, s.pickups.extr_shotx})
            pickupAbove = pickupAbove || (px != 0 && px >= s.ship.shipx - 10 && px < s.ship.shipx + 19);
        const bool fire = aimAt >= 0 && std::abs(aimAt - s.ship.shipx) <= 6 && s.shots.ant_shots < s.shots.MAX_SHOTS && !pickupAbove;
        if (want != moving) {
            if (want == 1)
                Down(rig, scan::PERIOD);
            else if (want == -1)
                Down(rig, scan::COMMA);
            else
                Up(rig, moving == 1 ? scan::PERIOD : scan::COMMA);
        } else if (fire && s.shots.shot_key_enable) {
            Down(rig, scan::SPACE);
        } else if (!s.shots.shot_key_enable) {
            Up(rig, scan::SPACE);
        }
    }
};

// What a play of levels came to, for the test to judge.
struct Tally {
    int kills = 0, shipsLost = 0, shipsCaught = 0, shotsCaught = 0, levelChanges = 0;
    int shipPickupsShot = 0, shotPickupsShot = 0, pointsAtSevenShots = 0;
};

// The value kill_score, hurt_score and bottom have on `level` in a game
// that started at `first`: each change into a level below 12 raises them.
kv::i16 Raised(kv::i16 base, int step, kv::i16 first, kv::i16 level)
{
    int changes = 0;
    for (int l = first + 1; l <= level; ++l)
        if (l < 12)
            ++changes;
    return static_cast<kv::i16>(base + step * changes);
}

// Plays from `first` until the level `until` begins or the game ends,
// checking every frame; at most `frames` frames.
void Play(Rig& rig, kv::i16 first, kv::i16 until, int frames, Tally& tally)
{
    StartGame(rig, first);
    kv::GameState& s = rig.g->s;
    Autopilot pilot;
    for (int f = 0; f < frames && s.run.slutt == 0 && s.progress.level < until; ++f) {
        const kv::GameState pre = s;
        pilot.Steer(rig);
        kv::RunFrame(*rig.g);
        const std::string at = "frame " + std::to_string(rig.m.frame()) + " level " + std::to_string(s.progress.level);

        kv::i32 points = 0;
        int caught = 0;
        if (s.progress.level == pre.progress.level) {
            for (std::size_t b = 0; b < 10; ++b) {
                if (pre.balls.x[b] <= -50)
                    continue;
                int hits = (pre.balls.ball_hit[b] - s.balls.ball_hit[b]) / 8;
                ASSERT_GE(hits, 0) << at;
                if (s.balls.x[b] == -100) {
                    ++tally.kills;
                    points += pre.progress.kill_score;
                    --hits;
                }
                points += hits * pre.progress.hurt_score;
            }
        } else {
            ++tally.levelChanges;
            ASSERT_EQ(s.progress.level, pre.progress.level + 1) << at;
            ASSERT_EQ(s.expl.ant_expl, 0) << at;
            ASSERT_EQ(s.progress.kill_score, Raised(15, 10, first, s.progress.level)) << at;
            ASSERT_EQ(s.progress.hurt_score, Raised(5, 5, first, s.progress.level)) << at;
            ASSERT_EQ(s.progress.bottom, Raised(96, 3, first, s.progress.level)) << at;
            for (std::size_t b = 0; b < 10; ++b) {
                ASSERT_EQ(s.balls.y[b], 10 + pre.progress.bottom / 10 * static_cast<int>(b)) << at;
                ASSERT_LE(std::abs(s.balls.xp[b]), s.progress.level > 8 ? 2 : 3) << at;
            }
            ASSERT_EQ(s.balls.ant_balls_hit, 0);
            ASSERT_EQ(s.bombs.MAX_BOMBS, 10);
            ASSERT_EQ(s.shots.ant_shots, 0);
            ASSERT_TRUE(ShowsText(rig.m, 30, 25, std::to_string(s.progress.level))) << at;
        }
        // A level that is won changes at the end of the first frame without explosions.
        ASSERT_FALSE(s.progress.end_of_level && s.expl.ant_expl == 0) << at;

        if (pre.pickups.extr_shipx != 0 && s.pickups.extr_shipx == 0 && s.progress.level == pre.progress.level) {
            if (s.pickups.extr_shipy == 0) {
                points += 250;
                ++tally.shipPickupsShot;
            } else if (s.pickups.extr_shipy <= 170) {
                ++caught;
                ++tally.shipsCaught;
            }
        }
        if (pre.pickups.extr_shotx != 0 && s.pickups.extr_shotx == 0) {
            if (s.pickups.extr_shoty == 0) {
                points += 175;
                ++tally.shotPickupsShot;
            } else if (s.pickups.extr_shoty <= 170) {
                ++tally.shotsCaught;
                if (pre.shots.MAX_SHOTS == 7) {
                    points += 200;
                    ++tally.pointsAtSevenShots;
                } else {
                    ASSERT_EQ(s.shots.MAX_SHOTS, pre.shots.MAX_SHOTS + 1) << at;
                }
            }
        }
        ASSERT_EQ(s.progress.score, pre.progress.score + points) << at;
        ASSERT_TRUE(ShowsText(rig.m, 12, 25, std::to_string(s.progress.score))) << at;

        const int lost = pre.ship.SHIP_HIT == 0 && s.ship.SHIP_HIT == 1 ? 1 : 0;
        tally.shipsLost += lost;
        ASSERT_EQ(s.ship.SHIPS, pre.ship.SHIPS - lost + caught) << at;
        // While the ship flies, one icon for each reserve ship.
        if (s.ship.SHIP_HIT == 0 && s.run.slutt == 0) {
            ASSERT_EQ(s.ship.smshipx, 322 - 12 * (s.ship.SHIPS - 1)) << at;
        }
        if (pre.ship.SHIP_HIT == 1 && s.ship.SHIP_HIT == 0) {
            ASSERT_EQ(s.shots.MAX_SHOTS, rig.g->STARTSHOTS) << at;
            ASSERT_EQ(s.ship.shipx, 149) << at;
        }
    }
}

// The score of a game started at `first` once every ball of the levels
// before `until` is shot down, from the level table alone: a kill pays
// kill_score, every earlier hit on a ball hurt_score; the first level is
// played with the start values (8 hit points a ball, 15 and 5 points).
kv::i32 ScoreOfLevels(kv::i16 first, kv::i16 until)
{
    kv::i32 score = 0;
    for (kv::i16 level = first; level < until; ++level) {
        const bool setUp = level != first;
        const int low = setUp ? LevelValues(level).hitsLow : 8;
        const int high = setUp ? LevelValues(level).hitsHigh : 8;
        const int hurts = 5 * (low / 8 - 1) + 5 * (high / 8 - 1);
        score += 10 * Raised(15, 10, first, level) + hurts * Raised(5, 5, first, level);
    }
    return score;
}

TEST(Autopilot, PlaysWholeLevelsToTheNextBonusLevel)
{
    struct Case { kv::i16 first, until; int frames; };
    for (const Case& c : {Case{1, 6, 60000}, Case{7, 13, 120000}}) {
        Rig rig;
        Tally t;
        Play(rig, c.first, c.until, c.frames, t);
        ASSERT_FALSE(HasFatalFailure());
        const kv::GameState& s = rig.g->s;
        ASSERT_EQ(s.run.slutt, 0) << "the game ended at level " << s.progress.level;
        EXPECT_EQ(s.progress.level, c.until);
        EXPECT_EQ(s.progress.stage, kv::Stage::Waves);
        EXPECT_EQ(t.levelChanges, c.until - c.first);
        EXPECT_EQ(t.kills, 10 * (c.until - c.first));
        EXPECT_EQ(s.progress.score, ScoreOfLevels(c.first, c.until) + 250 * t.shipPickupsShot + 175 * t.shotPickupsShot +
                               200 * t.pointsAtSevenShots);
        // A game started past level 7 never ran its set-up: s1 stays.
        EXPECT_EQ(s.run.WAIT, s.run.s1);
        std::printf("levels %d-%d: score %d, ships lost %d, extra ships %d, extra shots %d, pickups shot %d, "
                    "frames %u\n",
                    c.first, c.until - 1, s.progress.score, t.shipsLost, t.shipsCaught, t.shotsCaught,
                    t.shipPickupsShot + t.shotPickupsShot, rig.m.frame());
    }
}

} // namespace
