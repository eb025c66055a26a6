// Bombs: which ball or skull drops them, their fall and colour rule, and
// what a bomb on the ship does.

#include "play_rig.h"

#include "display/video.h"

namespace {

using namespace playtest;

// Bomb drops until one happens; returns the slot it took.
std::size_t DropOne(Rig& rig)
{
    kv::GameState& s = rig.g->s;
    // BombDrop drops at random, so it is called until the count changes; the limit of 10000 tries
    // ends the loop if no drop comes. The slot is found by comparing the flags with the copy taken
    // here. If no flag changed the result is 10, which is no valid index, so callers that use it
    // as one check it first.
    const kv::i16 before = s.bombs.ant_bombs;
    const std::array<kv::Flag, 10> slots = s.bombs.bombs;
    for (int tries = 0; tries < 10000 && s.bombs.ant_bombs == before; ++tries)
        kv::BombDrop(*rig.g);
    EXPECT_EQ(s.bombs.ant_bombs, before + 1);
    std::size_t i = 0;
    while (i < 10 && s.bombs.bombs[i] == slots[i])
        ++i;
    return i;
}

TEST(Bombs, TheDroppingBallComesFromShipToBombWithDeadBallsAround)
{
    // live lists the balls still in play, start is the first value of ship_to_bomb, and droppers
    // names the ball expected at each drop. The search goes upward from ship_to_bomb: with 2 and 7
    // live, the values 8 and 9 fall to ball 7, then 0, 1 and 2 to ball 2.
    struct Case { std::vector<int> live; kv::i16 start; std::vector<int> droppers; };
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, {0, 1, 2, 3}},
        // Ball 3 dead: ball 4 drops twice in a row.
        {{0, 1, 2, 4, 5, 6, 7, 8, 9}, 3, {4, 4, 5}},
        // Only 2 and 7 live: from 8 on there is none, so the last below 8 drops.
        {{2, 7}, 8, {7, 7, 2, 2, 2}},
        {{5}, 0, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        s.balls.x.fill(-100);
        for (int b : c.live) {
            // The columns are 25 apart so that a bomb's x names its ball. Ball 4 stands at 120,
            // 22; its bomb starts 5 to the right and 14 down, at 125, 36, and (125 - 5 - 20) / 25
            // gives 4 again below.
            s.balls.x[static_cast<std::size_t>(b)] = static_cast<kv::i16>(20 + 25 * b);
            s.balls.y[static_cast<std::size_t>(b)] = static_cast<kv::i16>(10 + 3 * b);
        }
        s.balls.ant_balls_hit = static_cast<kv::i16>(10 - c.live.size());
        s.bombs.ship_to_bomb = c.start;
        std::vector<int> droppers;
        for (std::size_t n = 0; n < c.droppers.size(); ++n) {
            std::size_t i = DropOne(rig);
            ASSERT_LT(i, 10u);
            droppers.push_back((s.bombs.bombx[i] - 5 - 20) / 25);
            EXPECT_EQ(s.bombs.bomby[i], s.balls.y[static_cast<std::size_t>(droppers.back())] + 14);
            s.bombs.bombs[i] = 0; // make room for the next one
            // Clearing the flag does not lower the count. Left alone it would climb with each drop
            // until it met MAX_BOMBS, and the last case needs eleven drops.
            s.bombs.ant_bombs = 0;
        }
        EXPECT_EQ(droppers, c.droppers) << c.start;
        // The turn moves on by one at each drop, not to the ball that dropped, and wraps at 10:
        // five drops from 8 leave 3, eleven drops from 0 leave 1.
        EXPECT_EQ(s.bombs.ship_to_bomb, (c.start + c.droppers.size()) % 10);
    }
}

TEST(Bombs, NoDropAndNoRandomDrawUnlessShipBombsAndBallsAllow)
{
    // Each case has one reason for no drop: the ship is hit, the bombs stand at their limit, they
    // stand above it, or all ten balls are gone.
    struct Case { kv::i16 shipHit, antBombs, maxBombs, ballsHit; };
    for (const Case& c : {Case{1, 0, 10, 0}, Case{0, 3, 3, 0}, Case{0, 4, 3, 0}, Case{0, 0, 10, 10}}) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        s.ship.SHIP_HIT = c.shipHit;
        s.bombs.ant_bombs = c.antBombs;
        s.bombs.MAX_BOMBS = c.maxBombs;
        s.balls.ant_balls_hit = c.ballsHit;
        // An unchanged generator state shows that the conditions are tested before a number is
        // drawn. A draw made first would shift the random values that follow, even with no bomb
        // dropped.
        const std::uint64_t rng = rig.m.rng.state;
        for (int n = 0; n < 500; ++n)
            kv::BombDrop(*rig.g);
        EXPECT_EQ(rig.m.rng.state, rng);
        EXPECT_EQ(s.bombs.bombs, (std::array<kv::Flag, 10>{}));
    }
    // Stages 3 and 4 drop nothing either.
    for (kv::Stage stage : {kv::Stage::Walls, kv::Stage::Waves}) {
        Rig rig;
        rig.g->s.progress.stage = stage;
        const std::uint64_t rng = rig.m.rng.state;
        for (int n = 0; n < 500; ++n)
            kv::BombDrop(*rig.g);
        EXPECT_EQ(rig.m.rng.state, rng);
    }
}

TEST(Bombs, SkullBombsFallFromALiveSkull)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    s.progress.stage = kv::Stage::Fortress;
    s.fortress.stage2cnt = 0;
    s.fortress.skull_life = {0, 0, 40, 0};
    s.fortress.ant_skulls = 1;
    // No slot is freed between drops, so the bombs fill slots 0 to 7 in order: a new one takes the
    // first free slot.
    for (int n = 0; n < 8; ++n) {
        std::size_t i = DropOne(rig);
        EXPECT_EQ(i, static_cast<std::size_t>(n));
        EXPECT_GE(s.bombs.bombx[i], s.fortress.skullposx[2]);
        EXPECT_LE(s.bombs.bombx[i], s.fortress.skullposx[2] + 21);
        EXPECT_EQ(s.bombs.bomby[i], s.fortress.skullposy + 25);
    }
    // The turn counter belongs to the balls; skull drops leave it alone.
    EXPECT_EQ(s.bombs.ship_to_bomb, 0);
    // While the doors are shut no draw is made.
    s.fortress.stage2cnt = 5;
    const std::uint64_t rng = rig.m.rng.state;
    kv::BombDrop(*rig.g);
    EXPECT_EQ(rig.m.rng.state, rng);
}

TEST(Bombs, FirstDrawnBelowTheBallAndFallingEveryOtherFrameUntilRow171)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    s.balls.x.fill(-100);
    s.balls.x[0] = 100;
    s.balls.y[0] = 40;
    s.balls.ant_balls_hit = 9;
    std::size_t i = DropOne(rig);
    ASSERT_EQ(i, 0u);
    EXPECT_EQ(s.bombs.bombx[0], 105);
    EXPECT_EQ(s.bombs.bomby[0], 54);
    int frames = 0;
    std::vector<int> moves;
    while (s.bombs.bombs[0] == 1 && frames < 1000) {
        kv::i16 y = s.bombs.bomby[0];
        kv::BombStep(*rig.g);
        ++frames;
        if (s.bombs.bomby[0] != y)
            moves.push_back(frames);
        // The first move comes on the second step. The picture goes to the row the bomb had before
        // that move, so it stands at 54 while bomby already reads 55.
        if (frames == 2) {
            for (int a = 0; a < 6; ++a)
                for (int b = 0; b < 3; ++b)
                    EXPECT_EQ(rig.m.get(105 + b, 54 + a), s.sprites.bomb_bmp[static_cast<std::size_t>(a * 3 + b)]);
        }
    }
    // From row 54 to 171 there are 117 moves, and at two steps each that makes 234. The step that
    // reaches 171 also clears the flag, which ends the loop.
    EXPECT_EQ(moves.size(), 117u);
    EXPECT_EQ(frames, 234);
    EXPECT_EQ(moves[1] - moves[0], 2);
    EXPECT_EQ(s.bombs.ant_bombs, 0);
    EXPECT_EQ(s.bombs.bomby[0], 171);
    // Erased where it left; the picture drawn at 170 loses all but its top row.
    EXPECT_EQ(Box(rig.m, 105, 171, 3, 5), std::vector<std::uint8_t>(15, 0));
}

TEST(Bombs, ColoursFiftyToOneHundredTwentySevenStandInFrontOfABomb)
{
    struct Case { std::uint8_t under; bool covered; };
    for (const Case& c : {Case{0, true}, Case{49, true}, Case{50, false}, Case{60, false}, Case{127, false},
                          Case{128, true}, Case{200, true}, Case{255, true}}) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        rig.m.clear(0, kv::VRAM_SIZE, c.under);
        Bomb(s, 3, 60, 80);
        // With the delay at 1 the very next step draws and moves, so one call is enough to take y
        // from 80 to 81.
        s.bombs.bomb_delay = 1;
        kv::BombStep(*rig.g);
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(rig.m.get(60 + b, 80 + a),
                          c.covered ? s.sprites.bomb_bmp[static_cast<std::size_t>(a * 3 + b)] : c.under)
                    << int(c.under);
        EXPECT_EQ(s.bombs.bomby[3], 81);
    }
}

TEST(Bombs, TwoBombsInOneFrameCostOneShipAndTenPixels)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    rig.m.clear(0, kv::VRAM_SIZE, 33);
    s.ship.shipx = 100;
    // Slots are tested in order, and each hit shoves the ship 5 left at once. At 100 it is hit
    // from x 99 to 121, at 95 from 94 to 116, at 90 only up to 111, so slots 1 and 4 hit and slot
    // 6 misses.
    Bomb(s, 1, 99, 150); // shipx - 1
    Bomb(s, 4, 110, 171);
    // On the ship as it stood, but tested after the first hit moved it to 95.
    Bomb(s, 6, 121, 160);
    kv::BombHitTest(*rig.g);
    // The second hit finds SHIP_HIT already set and costs no further ship, though it still shoves
    // the ship and removes its bomb.
    EXPECT_EQ(s.ship.SHIPS, 2);
    EXPECT_EQ(s.ship.SHIP_HIT, 1);
    EXPECT_EQ(s.ship.shipx, 90);
    EXPECT_EQ(s.bombs.bombs, (std::array<kv::Flag, 10>{false, false, false, false, false, false, true, false, false, false}));
    EXPECT_EQ(s.bombs.ant_bombs, 3);
    EXPECT_EQ(rig.m.dac[0], (std::array<std::uint8_t, 3>{60, 60, 60}));
    EXPECT_EQ(Box(rig.m, 99, 150, 3, 6), std::vector<std::uint8_t>(18, 0));
    EXPECT_EQ(Box(rig.m, 110, 171, 3, 6), std::vector<std::uint8_t>(18, 0));
    EXPECT_EQ(Box(rig.m, 121, 160, 3, 6), std::vector<std::uint8_t>(18, 33));
}

TEST(Bombs, HitBoxRowsAndColumns)
{
    struct Case { kv::i16 bx, by; bool hit; };
    // Ship at 100: bombs at x 99..121 and y 150..171 hit.
    for (const Case& c : {Case{98, 160, false}, Case{99, 160, true}, Case{121, 160, true}, Case{122, 160, false},
                          Case{110, 149, false}, Case{110, 150, true}, Case{110, 171, true}, Case{110, 172, false}}) {
        // Each case needs a fresh game, because a hit moves the ship, and with it the box, and
        // leaves SHIP_HIT set.
        Rig rig;
        kv::GameState& s = rig.g->s;
        s.ship.shipx = 100;
        Bomb(s, 0, c.bx, c.by);
        kv::BombHitTest(*rig.g);
        EXPECT_EQ(s.ship.SHIP_HIT, c.hit ? 1 : 0) << c.bx << "," << c.by;
        EXPECT_EQ(s.ship.SHIPS, c.hit ? 2 : 3);
    }
}

TEST(Bombs, WaveAndWallLevelsMoveNoBombs)
{
    for (kv::Stage stage : {kv::Stage::Walls, kv::Stage::Waves}) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        QuietField(s);
        s.progress.stage = stage;
        Bomb(s, 0, 50, 50);
        // Where bombs move, ten frames would be five moves, from 50 to 55.
        for (int f = 0; f < 10; ++f)
            kv::RunFrame(*rig.g);
        EXPECT_EQ(s.bombs.bomb_delay, 0);
        EXPECT_EQ(s.bombs.bomby[0], 50);
    }
}

} // namespace
