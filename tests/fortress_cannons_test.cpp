// The fortress's cannons: the laser schedule, the beams on the ship, the
// cannons taking shots and their destruction, and the schedule's restart.

#include "driver/frameloop.h"
#include "fortress/cannons.h"
#include "fortress_fixture.h"

namespace {

using kv::CANNONS;

using Fortress = kvtest::FortressLevel;

TEST(FortressLasers, FollowTheScheduleFromFrame200)
{
    Fortress f;
    f.MoveShip(40); // clear of every beam
    kv::i8 lastlc = f.s.fortress.lc;
    // A round is 14 rows of 200 frames, 2800 in all. The range covers the 199 frames before row 0,
    // two whole rounds and the first frame of a third, so the wrap from row 13 to row 0 is seen.
    for (int frame = 1; frame <= 2 * 2800 + 200; ++frame) {
        f.RunTo(frame);
        // Together with the check for 9 or 10 below, this shows that the beam colour alternates
        // strictly from frame to frame.
        ASSERT_NE(f.s.fortress.lc, lastlc) << "frame " << frame;
        lastlc = f.s.fortress.lc;
        ASSERT_TRUE(f.s.fortress.lc == 9 || f.s.fortress.lc == 10);
        // Row r of the schedule is in force in frames 200 (r + 1) to 200 (r + 2) - 1, round and round.
        int row = frame < 200 ? 13 : (frame / 200 - 1) % 14;
        // The row works out as 4 in frame 1199 (1199 / 200 - 1), 5 in frame 1200 and 14 % 14 = 0
        // in frame 3000. Below frame 200 the formula would give -1, hence the fixed 13.
        for (std::size_t n = 0; n < 3; ++n) {
            bool lit = kv::LFIRE_START[static_cast<std::size_t>(row)][n] != 0;
            ASSERT_TRUE(f.BeamIs(n, lit ? static_cast<std::uint8_t>(f.s.fortress.lc) : 0))
                << "cannon " << n + 1 << " in frame " << frame;
        }
    }
    // The two edge frames the player sees: cannon 1 first, then all three.
    Fortress edges;
    edges.MoveShip(40);
    edges.RunTo(199);
    EXPECT_TRUE(edges.BeamIs(0, 0));
    edges.RunTo(200);
    EXPECT_FALSE(edges.BeamIs(0, 0));
    // Cannon 2 is still dark in row 4, whose last frame is 1199; row 5 lights all three.
    edges.RunTo(1199);
    EXPECT_TRUE(edges.BeamIs(1, 0));
    edges.RunTo(1200);
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_TRUE(edges.BeamIs(n, static_cast<std::uint8_t>(edges.s.fortress.lc)));
}

// Sets the row and calls LaserBeams alone, so no schedule step comes between. A hit range is 24
// values of shipx, from 21 left of the beam's first column to 2 right of it: 69 to 92 for the beam
// at 90. The last two cases put the ship in cannon 1's range while row 3 leaves it dark, and in
// cannon 2's range while row 5 lights all three.
TEST(FortressLasers, ALitBeamHitsTheShipInItsRange)
{
    struct Case { kv::i16 row; kv::i16 shipx; bool hit; };
    // Schedule rows 0, 1 and 2 light cannons 1, 2 and 3 alone.
    for (Case c : {Case{0, 68, false}, Case{0, 69, true}, Case{0, 92, true}, Case{0, 93, false},
                   Case{1, 137, false}, Case{1, 138, true}, Case{1, 161, true}, Case{1, 162, false},
                   Case{2, 207, false}, Case{2, 208, true}, Case{2, 231, true}, Case{2, 232, false},
                   Case{3, 80, false}, Case{5, 150, true}}) {
        Fortress f;
        f.s.fortress.cannonp = c.row;
        f.s.ship.shipx = c.shipx;
        f.s.ship.SHIPS = 2;
        std::int64_t before = f.g.m.nowUs();
        kv::LaserBeams(f.g);
        EXPECT_EQ(f.s.ship.SHIP_HIT, c.hit ? 1 : 0) << "row " << c.row << ", shipx " << c.shipx;
        EXPECT_EQ(f.s.ship.SHIPS, c.hit ? 1 : 2);
        // A hit leaves the count one short of 200, so the next step goes to the next row instead
        // of waiting out this one.
        EXPECT_EQ(f.s.fortress.cannon_count, c.hit ? 199 : 0);
        // A hit holds the machine's clock for 25 ms; a miss takes no time.
        EXPECT_EQ(f.g.m.nowUs() - before, c.hit ? 25000 : 0);
        EXPECT_EQ(f.g.m.dac[0], (std::array<std::uint8_t, 3>{0, 0, 0})) << "a beam does not flash";
    }
}

// At 80 the ship stands in cannon 1's range, so row 0 hits it in its first frame, 200. The hit
// cuts that row short: row 1 comes in frame 201 instead of 400, and row 2 another 200 frames
// later.
TEST(FortressLasers, AfterAHitTheBeamsStopAndTheScheduleStepsOn)
{
    Fortress f;
    f.MoveShip(80);
    f.s.ship.SHIPS = 1;
    f.RunTo(200);
    ASSERT_EQ(f.s.ship.SHIP_HIT, 1);
    EXPECT_EQ(f.s.ship.SHIPS, 0);
    EXPECT_EQ(f.s.fortress.cannonp, 0);
    kv::i8 lc = f.s.fortress.lc;

    // The next frame steps the schedule, which erases cannon 1's beam.
    f.RunTo(201);
    EXPECT_EQ(f.s.fortress.cannonp, 1);
    EXPECT_EQ(f.s.fortress.cannon_count, 0);
    EXPECT_TRUE(f.BeamIs(0, 0));
    // While the ship explodes no beam is drawn or tested.
    EXPECT_TRUE(f.BeamIs(1, 0));
    // The colour changes in every step that handles the beams, so an unchanged value shows they
    // were left out.
    EXPECT_EQ(f.s.fortress.lc, lc);
    // Column 150 is in cannon 2's range and row 1 lights that cannon, so a wrongly tested beam
    // would take SHIPS below 0.
    f.s.ship.shipx = 150;
    f.RunTo(400);
    EXPECT_EQ(f.s.fortress.cannonp, 1);
    f.RunTo(401);
    EXPECT_EQ(f.s.fortress.cannonp, 2);
    EXPECT_EQ(f.s.ship.SHIPS, 0);
    EXPECT_TRUE(f.BeamIs(2, 0));
}

TEST(FortressCannons, AShotAtRow81HitsAStandingCannonInItsRange)
{
    struct Case { kv::i16 shotx; int cannon; };
    // cannon: 1 to 3 for the one hit, 0 for none.
    for (Case c : {Case{63, 0}, Case{64, 1}, Case{95, 1}, Case{96, 0},
                   Case{132, 0}, Case{133, 2}, Case{165, 2}, Case{166, 0},
                   Case{202, 0}, Case{203, 3}, Case{234, 3}, Case{235, 0}}) {
        Fortress f;
        f.Shot(c.shotx, 81);
        // Stopped runs the shot test itself, so it has to come before the checks of lazer and
        // score.
        EXPECT_EQ(f.Stopped(), c.cannon != 0) << "shotx " << c.shotx;
        for (std::size_t n = 0; n < 3; ++n)
            EXPECT_EQ(f.s.fortress.lazer[n], c.cannon == static_cast<int>(n + 1) ? 13 : 14) << "shotx " << c.shotx;
        EXPECT_EQ(f.s.progress.score, c.cannon ? 15 : 0);
        if (c.cannon) {
            EXPECT_TRUE(kvtest::ShowsScore(f.g));
        }
    }
}

// Fourteen hits at 15 points make 210 and the destruction adds 100. The last hit raises
// cannon_hit; the step after it pays the 100, blacks the area, starts the explosion and clears the
// flag.
TEST(FortressCannons, ACannonIsWorth310PointsAndIsBlackedOut)
{
    Fortress f;
    // With stage2cnt at 0 the closed doors no longer stop shots at row 65, so the pillar alone can
    // stop the one fired there below.
    f.s.fortress.stage2cnt = 0;
    // The paint reaches one column past the area on either side and one row above it, to catch
    // blacking that goes too far. The shot's streaks fall in rows 82 to 84, below the paint.
    for (int y = 64; y <= 81; ++y)
        for (int x = 81; x <= 100; ++x)
            f.g.m.put(x, y, 99);
    for (int hit = 1; hit <= 14; ++hit) {
        f.Shot(80, 81);
        ASSERT_TRUE(f.Stopped());
        EXPECT_EQ(f.s.progress.score, 15 * hit);
        EXPECT_EQ(f.s.fortress.cannon_hit, hit == 14 ? 1 : 0);
        f.RunTo(f.frame + 1);
    }
    EXPECT_EQ(f.s.progress.score, 310);
    EXPECT_TRUE(kvtest::ShowsScore(f.g));
    EXPECT_EQ(f.s.fortress.cannon_hit, 0);
    EXPECT_EQ(f.s.fortress.lazer[0], 0);
    for (int y = 64; y <= 81; ++y)
        for (int x = 81; x <= 100; ++x) {
            bool area = y >= 65 && y <= 81 && x >= 82 && x <= 99;
            ASSERT_EQ(f.g.m.get(x, y), area ? 0 : 99) << x << ", " << y;
        }
    EXPECT_EQ(f.s.expl.ant_expl, 1);
    EXPECT_EQ(f.s.expl.explx[0], 84);
    EXPECT_EQ(f.s.expl.exply[0], 67);

    // It takes no more shots and fires no more; its pillar stops shots.
    f.Shot(80, 81);
    EXPECT_FALSE(f.Stopped());
    f.Shot(80, 65);
    EXPECT_TRUE(f.Stopped());
    // Frame 300 falls in row 0 (frames 200 to 399), which would light cannon 1 if it still stood.
    f.RunTo(300);
    EXPECT_TRUE(f.BeamIs(0, 0));
    EXPECT_EQ(f.s.progress.score, 310);
}

TEST(FortressCannons, DestroyingACannonRemovesItsLitBeamAtOnce)
{
    struct Case { kv::i16 shotx; std::size_t n; };
    for (Case c : {Case{80, 0}, Case{150, 1}, Case{220, 2}}) {
        Fortress f;
        f.MoveShip(40);
        f.s.fortress.cannonp = 5; // all three fire
        kv::LaserBeams(f.g);
        // With one hit left, the shot pays 15 and the step after it 100, which makes the 115
        // below.
        f.s.fortress.lazer[c.n] = 1;
        f.Shot(c.shotx, 81);
        ASSERT_TRUE(f.Stopped());
        kv::FortressStep(f.g);
        for (std::size_t n = 0; n < 3; ++n)
            EXPECT_TRUE(f.BeamIs(n, n == c.n ? 0 : static_cast<std::uint8_t>(f.s.fortress.lc))) << c.n << " " << n;
        EXPECT_EQ(f.s.expl.explx[0], CANNONS[c.n].explx);
        EXPECT_EQ(f.s.progress.score, 115);
    }
}

TEST(FortressLasers, NoBeamFor200FramesAfterARestart)
{
    Fortress f;
    f.MoveShip(40);
    f.s.fortress.cannonp = 7;
    f.s.fortress.cannon_count = 123;
    kv::ScheduleReset(f.g);
    EXPECT_EQ(f.s.fortress.cannonp, 13);
    EXPECT_EQ(f.s.fortress.cannon_count, 0);
    // The empty row 13 lasts until the count reaches 200, so row 0 comes in frame 200.
    for (int frame = 1; frame < 200; ++frame) {
        f.RunTo(frame);
        for (std::size_t n = 0; n < 3; ++n)
            ASSERT_TRUE(f.BeamIs(n, 0)) << "frame " << frame;
    }
    f.RunTo(200);
    EXPECT_EQ(f.s.fortress.cannonp, 0);
    EXPECT_TRUE(f.BeamIs(0, static_cast<std::uint8_t>(f.s.fortress.lc)));
}

// Whether a lit beam (colour 9 or 10) shows on cannon n's columns above the ship's rows.
bool BeamShows(const kv::Machine& m, std::size_t n)
{
    int beam = CANNONS[n].beam;
    // Unlike BeamIs, which wants both columns in one colour down to row 175, a single lit pixel is
    // enough here.
    for (int y = 81; y < 150; ++y)
        for (int x : {beam, beam + 1})
            if (m.get(x, y) == 9 || m.get(x, y) == 10)
                return true;
    return false;
}

TEST(FortressLasers, AfterARespawnTheScheduleStartsAgainAtItsEmptyRow)
{
    // The whole frame loop: cannon 1's first beam hits the ship in frame 200;
    // the ship-loss sequence brings the next ship 179 frames later.
    Fortress f;
    f.MoveShip(80);
    // RunFrame plays the whole frame where RunTo calls the fortress step alone, so the frame
    // number is kept by hand.
    auto frame = [&f] {
        ++f.frame;
        kv::RunFrame(f.g);
    };
    while (f.frame < 200)
        frame();
    ASSERT_EQ(f.s.ship.SHIP_HIT, 1);
    EXPECT_EQ(f.s.ship.SHIPS, 2);
    // The limit of 1000 ends the loop if no new ship comes; the check for frame 379 then fails.
    while (f.s.ship.SHIP_HIT && f.frame < 1000)
        frame();
    EXPECT_EQ(f.frame, 379);
    // Column 149 is outside cannon 1's range of 69 to 92, so its beam in frame 579 misses the new
    // ship.
    EXPECT_EQ(f.s.ship.shipx, 149);
    EXPECT_EQ(f.s.fortress.cannonp, 13);
    EXPECT_EQ(f.s.fortress.cannon_count, 0);
    while (f.frame < 379 + 199) {
        frame();
        for (std::size_t n = 0; n < 3; ++n)
            ASSERT_FALSE(BeamShows(f.g.m, n)) << "cannon " << n + 1 << " in frame " << f.frame;
    }
    frame();
    EXPECT_TRUE(BeamShows(f.g.m, 0));
    EXPECT_FALSE(BeamShows(f.g.m, 1));
    EXPECT_EQ(f.s.ship.SHIP_HIT, 0);
}

} // namespace
