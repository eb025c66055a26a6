// A whole game from level 1 on the headless host: the bouncing-ball levels,
// the bonus waves of levels 6 and 13, the skull fortress and the door walls,
// then the ending, the closing message, the initials entry and the next
// title. Every frame is checked: each level change sets the values of the
// level table, and the score grows only by the points the rules give.

#include "display/pacing.h"
#include "play_rig.h"
#include "wholegame.h"

namespace {

using playtest::LevelRow;
using playtest::LevelValues;

kv::i16 Wait(const kv::GameState& s, char which)
{
    return which == '1' ? s.run.s1 : which == '2' ? s.run.s2 : which == '3' ? s.run.s3 : s.run.s4;
}

// The bonus for the balls shot down on a bonus level.
kv::i32 Bonus(int hits)
{
    return hits == 40 ? 5000 : hits * 100;
}

// What the game came to, for the test to judge.
struct Tally {
    std::vector<kv::i16> levels;  // each level entered by a level change
    std::vector<int> bonusHits;   // bonus_hits at each payment
    std::vector<kv::i32> bonuses; // what each payment added
    int shipsLost = 0, shipsCaught = 0;
};

// The points one frame of stage 1 gives, from the state before and after
// it: the hurt and kill points of every ball shot, the pickups shot (250
// for the extra ship, 175 for the extra shot) and the extra shot caught
// with seven shots already (200).
kv::i32 BallPoints(const kv::GameState& pre, const kv::GameState& s, Tally& tally, const std::string& at)
{
    kv::i32 points = 0;
    for (std::size_t b = 0; b < kv::NUM_BALLS; ++b) {
        if (pre.balls.x[b] <= -50)
            continue;
        int hits = (pre.balls.ball_hit[b] - s.balls.ball_hit[b]) / 8;
        EXPECT_GE(hits, 0) << at;
        EXPECT_EQ((pre.balls.ball_hit[b] - s.balls.ball_hit[b]) % 8, 0) << at;
        if (s.balls.x[b] == -100) {
            points += pre.progress.kill_score;
            --hits;
        }
        points += hits * pre.progress.hurt_score;
    }
    if (pre.pickups.extr_shipx != 0 && s.pickups.extr_shipx == 0) {
        if (s.pickups.extr_shipy == 0)
            points += 250;
        else if (s.pickups.extr_shipy <= 170)
            ++tally.shipsCaught;
    }
    if (pre.pickups.extr_shotx != 0 && s.pickups.extr_shotx == 0) {
        if (s.pickups.extr_shoty == 0)
            points += 175;
        else if (s.pickups.extr_shoty <= 170 && pre.shots.MAX_SHOTS == 7)
            points += 200;
    }
    return points;
}

// The points one frame of the fortress gives: 15 for each hit on a cannon,
// 100 more for a cannon destroyed, 300 for a skull destroyed.
kv::i32 FortressPoints(const kv::GameState& pre, const kv::GameState& s)
{
    kv::i32 points = 300 * (pre.fortress.ant_skulls - s.fortress.ant_skulls);
    for (std::size_t n = 0; n < 3; ++n) {
        points += 15 * (pre.fortress.lazer[n] - s.fortress.lazer[n]);
        if (pre.fortress.lazer[n] != 0 && s.fortress.lazer[n] == 0)
            points += 100;
    }
    return points;
}

// The points one frame of the door walls gives: 5 x its table row for each
// wall that passed the bottom and went on to the row after next.
kv::i32 WallPoints(const kv::GameState& pre, const kv::GameState& s)
{
    kv::i32 points = 0;
    if (s.walls.cntx1 == pre.walls.cntx1 + 2)
        points += 5 * pre.walls.cntx1;
    if (s.walls.cntx2 == pre.walls.cntx2 + 2)
        points += 5 * pre.walls.cntx2;
    return points;
}

// Checks the frame that led from `pre` to `s`.
void CheckFrame(const kv::GameState& pre, const kv::GameState& s, const kv::Game& g, Tally& tally, int frame)
{
    const std::string at = "frame " + std::to_string(frame) + ", level " + std::to_string(s.progress.level);
    const bool lost = pre.ship.SHIP_HIT == 0 && s.ship.SHIP_HIT == 1;
    tally.shipsLost += lost;
    const kv::i32 gained = s.progress.score - pre.progress.score;

    if (s.progress.level != pre.progress.level) {
        ASSERT_EQ(s.progress.level, pre.progress.level + 1) << at;
        tally.levels.push_back(s.progress.level);
        const LevelRow& row = LevelValues(s.progress.level);
        EXPECT_EQ(kvtest::StageNo(s.progress.stage), row.stage) << at;
        EXPECT_EQ(s.run.WAIT, Wait(s, row.wait)) << at;
        EXPECT_EQ(s.progress.kill_score, row.kill) << at;
        EXPECT_EQ(s.progress.hurt_score, row.hurt) << at;
        EXPECT_EQ(s.progress.bottom, row.bottom) << at;
        if (s.progress.level <= 14) {
            for (std::size_t b = 0; b < kv::NUM_BALLS; ++b) {
                EXPECT_EQ(s.balls.ball_hit[b], b < 5 ? row.hitsLow : row.hitsHigh) << at << ", ball " << b;
            }
        }
        EXPECT_EQ(s.progress.end_of_level, 0) << at;
        EXPECT_TRUE(kvtest::ShowsText(g.m, 30, 25, std::to_string(s.progress.level))) << at;
        // Leaving a bonus level pays for its balls shot down. A pickup still
        // falling when the level ended may have been shot or caught in the
        // same frame.
        kv::i32 bonus = 0;
        if (s.progress.level == 7 || s.progress.level == 14) {
            bonus = Bonus(pre.waves.bonus_hits);
            tally.bonusHits.push_back(pre.waves.bonus_hits);
            tally.bonuses.push_back(bonus);
        }
        const kv::i32 rest = gained - bonus;
        const bool pickup = (rest == 250 && pre.pickups.extr_shipx != 0) ||
                            ((rest == 175 || rest == 200) && pre.pickups.extr_shotx != 0);
        EXPECT_TRUE(rest == 0 || pickup) << at << ": " << gained << " points, bonus " << bonus;
        EXPECT_TRUE(kvtest::ShowsScore(g)) << at;
        return;
    }

    ASSERT_EQ(s.progress.stage, pre.progress.stage) << at;
    kv::i32 points = 0;
    const int caughtBefore = tally.shipsCaught;
    switch (kvtest::StageNo(s.progress.stage)) {
    case 1:
        points = BallPoints(pre, s, tally, at);
        break;
    case 2:
        points = FortressPoints(pre, s);
        break;
    case 3:
        points = WallPoints(pre, s);
        break;
    case 4:
        // A ball shot down on a bonus level is worth 25; nothing hits the ship.
        EXPECT_GE(s.waves.bonus_hits, pre.waves.bonus_hits) << at;
        points = 25 * (s.waves.bonus_hits - pre.waves.bonus_hits);
        EXPECT_FALSE(lost) << at;
        break;
    default:
        ADD_FAILURE() << at << ": stage " << s.progress.stage;
        break;
    }
    EXPECT_EQ(gained, points) << at;
    EXPECT_EQ(s.ship.SHIPS, pre.ship.SHIPS - (lost ? 1 : 0) + (tally.shipsCaught - caughtBefore)) << at;
    if (s.run.slutt == 0) {
        EXPECT_TRUE(kvtest::ShowsScore(g)) << at;
    }
}

TEST(WholeGame, FromLevel1ThroughAllSixteenLevelsToTheEndingAndTheNextTitle)
{
    kvtest::Rig rig({}, kvtest::WITHIN_AN_HOUR);
    kv::Game& g = *rig.g;
    kv::GameState& s = g.s;
    // At 60 MHz the four frame delays differ, so the level changes can be
    // told to install the right one.
    kv::setspeed(60, s.run.s1, s.run.s2, s.run.s3, s.run.s4);
    ASSERT_TRUE(s.run.s1 != s.run.s2 && s.run.s1 != s.run.s3 && s.run.s1 != s.run.s4 && s.run.s2 != s.run.s3 && s.run.s2 != s.run.s4 && s.run.s3 != s.run.s4);
    kv::NewGameReset(g);

    kvtest::WholeGame game(rig);
    Tally tally;
    kv::GameState pre{};
    bool first = true;
    game.eachFrame = [&] {
        if (first) {
            // The start of play: level 1 with the new game's values.
            EXPECT_EQ(s.progress.level, 1);
            EXPECT_EQ(s.progress.stage, kv::Stage::Balls);
            EXPECT_EQ(s.run.WAIT, s.run.s1);
            EXPECT_EQ(s.progress.kill_score, 15);
            EXPECT_EQ(s.progress.hurt_score, 5);
            EXPECT_EQ(s.progress.bottom, 96);
            EXPECT_EQ(s.balls.ball_hit, (std::array<kv::i16, 10>{8, 8, 8, 8, 8, 8, 8, 8, 8, 8}));
            EXPECT_EQ(s.progress.score, 0);
            EXPECT_EQ(s.ship.SHIPS, 3);
            first = false;
        } else {
            CheckFrame(pre, s, g, tally, game.frames - 1);
        }
        pre = s;
    };
    game.gameEnds = [&] { CheckFrame(pre, s, g, tally, game.frames); };

    const bool ended = game.Run();
    EXPECT_TRUE(ended) << "the run did not end by itself: level " << s.progress.level << ", frame " << game.frames;
    ASSERT_TRUE(game.won) << "level " << s.progress.level << ", ships " << s.ship.SHIPS << ", score " << s.progress.score;

    // Every level from 2 to 16 entered once, in order; no level 17.
    std::vector<kv::i16> levels;
    for (kv::i16 l = 2; l <= 16; ++l)
        levels.push_back(l);
    EXPECT_EQ(tally.levels, levels);

    // Both bonus levels paid, by the count of their balls shot down.
    ASSERT_EQ(tally.bonusHits.size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
        EXPECT_LE(tally.bonusHits[n], 40);
        EXPECT_EQ(tally.bonuses[n], tally.bonusHits[n] == 40 ? 5000 : 100 * tally.bonusHits[n]);
    }
    EXPECT_EQ(game.finalShips, 3 - tally.shipsLost + tally.shipsCaught);

    // The closing message in its three colours, over the ending picture.
    EXPECT_TRUE(game.messageSeen);
    EXPECT_GT(kvtest::Count(game.message, 10, 18, 200), 0);
    EXPECT_GT(kvtest::Count(game.message, 35, 43, 202), 0);
    EXPECT_GT(kvtest::Count(game.message, 50, 58, 202), 0);

    // The initials went into the table with the game's score.
    EXPECT_TRUE(game.promptSeen);
    bool entered = false;
    for (const kv::HSEntry* e : g.HSLIST.Entries())
        entered |= e->sc == game.finalScore && std::string(e->init.data()) == "WON";
    EXPECT_TRUE(entered);

    // The next title came, and it belongs to a new game from level 1.
    EXPECT_EQ(game.titles, 2);
    EXPECT_EQ(s.progress.level, 1);
    EXPECT_EQ(s.progress.stage, kv::Stage::Balls);
    EXPECT_EQ(s.run.CLEARED, 0);
    EXPECT_EQ(s.progress.score, 0);

    std::printf("whole game: score %d, levels passed %zu, ships lost %d, extra ships %d, bonus hits %d and %d, "
                "frames %d, %lld s of play time\n",
                game.finalScore, tally.levels.size() + 1, tally.shipsLost, tally.shipsCaught, tally.bonusHits[0],
                tally.bonusHits[1], game.frames, static_cast<long long>(g.m.nowUs() / 1'000'000));
}

} // namespace
