// The skull fortress: the doors' timer, the skulls' movement, the barrier at
// row 65 and the skulls taking shots.

#include "fortress_fixture.h"

namespace {

// Level 15 with the ship standing clear of every beam.
struct Fortress : kvtest::FortressLevel {
    // The base constructor has already drawn the ship at 149, in cannon 2's range; the move erases
    // it there and draws it left of the first hit range, which starts at 69.
    Fortress() { MoveShip(40); }
};

// Every pixel of door row y in the four door column ranges has colour c.
bool DoorRowIs(const kv::Machine& m, int y, std::uint8_t c)
{
    for (auto [from, to] : {std::pair{29, 78}, {102, 148}, {170, 218}, {240, 291}})
        for (int x = from; x <= to; ++x)
            if (m.get(x, y) != c)
                return false;
    return true;
}

// The timer runs one ahead of the frame number and sets open_doors in frame 1999. Row 52 then goes
// black in frame 2023, row 53 in 2048 and the last, row 64, in 2023 + 25 * 12 = 2323.
TEST(FortressDoors, OpenOneRowEvery25FramesAfterFrame1999)
{
    Fortress f;
    // Paint the door band and its surroundings so the opening shows.
    for (int y = 51; y <= 65; ++y)
        for (int x = 0; x < kv::SCREEN_W; ++x)
            f.g.m.put(x, y, 99);

    f.RunTo(1998);
    EXPECT_EQ(f.s.fortress.open_doors, 0);
    EXPECT_EQ(f.s.fortress.stage2cnt, 1999);
    f.RunTo(1999);
    EXPECT_EQ(f.s.fortress.open_doors, 1);

    for (int row = 52; row <= 64; ++row) {
        int when = 2023 + 25 * (row - 52);
        f.RunTo(when - 1);
        EXPECT_TRUE(DoorRowIs(f.g.m, row, 99)) << "row " << row << " before frame " << when;
        f.RunTo(when);
        EXPECT_TRUE(DoorRowIs(f.g.m, row, 0)) << "row " << row << " in frame " << when;
        EXPECT_TRUE(DoorRowIs(f.g.m, row + 1, 99)) << "row " << row + 1 << " in frame " << when;
        // Only the doors open, not the pillars between them.
        for (int x : {28, 79, 101, 149, 169, 219, 239, 292})
            EXPECT_EQ(f.g.m.get(x, row), 99) << x << ", " << row;
    }
    // A stage2cnt of 0 is the lasting mark of open doors, which other tests set by hand to skip
    // the wait. doors_yp rests one row past the last door row.
    EXPECT_EQ(f.s.fortress.stage2cnt, 0);
    EXPECT_EQ(f.s.fortress.open_doors, 0);
    EXPECT_EQ(f.s.fortress.doors_yp, 65);
    EXPECT_TRUE(DoorRowIs(f.g.m, 51, 99));
    EXPECT_TRUE(DoorRowIs(f.g.m, 65, 99));

    // Nothing opens again.
    f.RunTo(3000);
    // The state is checked here and not the pixels, because by now the skulls have moved through
    // the door rows.
    EXPECT_EQ(f.s.fortress.doors_yp, 65);
    EXPECT_EQ(f.s.fortress.open_doors, 0);
    EXPECT_EQ(f.s.fortress.stage2cnt, 0);
}

// The doors finish in frame 2323 and the first step comes five frames later. From row 18, step k
// falls in frame 2323 + 5k and leads to row 18 + k until the first turn.
TEST(FortressSkulls, StandStillUntilTheDoorsAreOpenThenStepEveryFifthFrame)
{
    Fortress f;
    f.RunTo(2327);
    EXPECT_EQ(f.s.fortress.skullposy, 18);
    f.RunTo(2328);
    EXPECT_EQ(f.s.fortress.skullposy, 19);
    for (int n = 1; n <= 4; ++n) {
        f.RunTo(2328 + n);
        EXPECT_EQ(f.s.fortress.skullposy, 19);
    }
    f.RunTo(2333);
    EXPECT_EQ(f.s.fortress.skullposy, 20);

    // Down to 121 and up to 17, turning there.
    int lowest = 19, highest = 19;
    int reached121 = 0, reached17 = 0;
    // These 300 steps go past both turns: 103 down, 104 up and most of the way down again, so a
    // skull that overran 17 or 121 would show in lowest or highest.
    while (f.frame < 2328 + 5 * 300) {
        f.RunTo(f.frame + 1);
        lowest = std::min<int>(lowest, f.s.fortress.skullposy);
        highest = std::max<int>(highest, f.s.fortress.skullposy);
        // A skull stays five frames on a row, so the first frame at the turn is kept and later
        // ones are ignored.
        if (f.s.fortress.skullposy == 121 && !reached121)
            reached121 = f.frame;
        if (f.s.fortress.skullposy == 17 && !reached17)
            reached17 = f.frame;
    }
    EXPECT_EQ(highest, 121);
    EXPECT_EQ(lowest, 17);
    // Row 121 is 103 steps below row 18, which gives frame 2838; the 104 steps up to 17 end in
    // frame 3358.
    EXPECT_EQ(reached121, 2323 + 5 * 103);
    EXPECT_EQ(reached17, reached121 + 5 * 104);
}

TEST(FortressSkulls, AreDrawnAtEachStepExceptTheDestroyedOnes)
{
    Fortress f;
    f.RunTo(2327);
    f.s.fortress.skull_life[2] = 0;
    // With the whole screen in colour 5, a drawn pixel stands out and a transparent cell must
    // still show 5.
    f.g.m.clear(0, kv::VRAM_SIZE, 5);
    f.RunTo(2328);
    for (std::size_t k = 0; k < 4; ++k) {
        int changed = 0, wrong = 0;
        for (int r = 0; r < 26; ++r)
            for (int c = 0; c < 25; ++c) {
                // The sprite is stored row by row, 25 cells to a row and 26 rows. A cell of -1 is
                // transparent; otherwise its low byte is the colour.
                kv::i16 v = f.g.skull[static_cast<std::size_t>(r * 25 + c)];
                std::uint8_t shown = f.g.m.get(f.s.fortress.skullposx[k] + c, 19 + r);
                if (shown != 5)
                    ++changed;
                if (v != -1 && shown != static_cast<std::uint8_t>(v & 0xFF))
                    ++wrong;
                if (v == -1 && shown != 5)
                    ++wrong;
            }
        if (k == 2)
            EXPECT_EQ(changed, 0);
        else
            EXPECT_EQ(wrong, 0) << "skull " << k;
    }
}

// A shot tested after 2322 steps meets the doors as frame 2323 finds them, with the last row still
// closed. That frame's step opens it, so the same shot passes from frame 2324 on.
TEST(FortressBarrier, StopsEveryShotUntilTheDoorsAreFullyOpen)
{
    Fortress f;
    f.RunTo(2322);
    f.Shot(40, 65);
    EXPECT_TRUE(f.Stopped()) << "frame 2323";
    // A stopped shot has its slot zeroed, the count of live shots lowered and both streaks erased,
    // at x + 2 and x + 20 in the three rows below it.
    EXPECT_EQ(f.s.shots.shotx[0], 0);
    EXPECT_EQ(f.s.shots.shoty[0], 0);
    EXPECT_EQ(f.s.shots.ant_shots, 0);
    for (int a = 1; a <= 3; ++a) {
        EXPECT_EQ(f.g.m.get(42, 65 + a), 0);
        EXPECT_EQ(f.g.m.get(60, 65 + a), 0);
    }

    f.RunTo(2323);
    f.Shot(40, 65);
    EXPECT_FALSE(f.Stopped()) << "frame 2324";
    EXPECT_EQ(f.s.shots.shotx[0], 40);
    EXPECT_EQ(f.s.shots.shoty[0], 65);
    EXPECT_EQ(f.s.shots.ant_shots, 1);
    EXPECT_EQ(f.g.m.get(42, 66), 230);
}

// A pillar reaches five columns further to either side than the range in which its cannon takes
// shots: 59 to 100 against 64 to 95 for cannon 1. It stops shots at row 65 once its own cannon is
// down, and the last two cases show that it leaves the other columns open.
TEST(FortressBarrier, StopsShotsAtThePillarsOfDestroyedCannons)
{
    struct Case { int destroyed; kv::i16 shotx; bool stopped; };
    // destroyed: the cannon (1 to 3) brought down, 0 for none.
    for (Case c : {Case{1, 58, false}, Case{1, 59, true}, Case{1, 60, true}, Case{1, 100, true},
                   Case{1, 101, false}, Case{0, 60, false}, Case{0, 100, false},
                   Case{2, 127, false}, Case{2, 128, true}, Case{2, 170, true}, Case{2, 171, false},
                   Case{3, 197, false}, Case{3, 198, true}, Case{3, 239, true}, Case{3, 240, false},
                   Case{1, 150, false}, Case{3, 100, false}}) {
        Fortress f;
        f.s.fortress.stage2cnt = 0; // the doors are open
        if (c.destroyed)
            f.s.fortress.lazer[static_cast<std::size_t>(c.destroyed - 1)] = 0;
        f.Shot(c.shotx, 65);
        EXPECT_EQ(f.Stopped(), c.stopped) << "cannon " << c.destroyed << " down, shotx " << c.shotx;
    }
}

// Column 60 is inside cannon 1's pillar (59 to 100) but outside its hit range (64 to 95), so while
// the cannon stands the shot passes both rows. At 80 it hits.
TEST(FortressBarrier, AShotBesideAStandingCannonPassesItsRow81)
{
    Fortress f;
    f.s.fortress.stage2cnt = 0;
    f.Shot(60, 81);
    EXPECT_FALSE(f.Stopped());
    EXPECT_EQ(f.s.fortress.lazer[0], 14);
    f.Shot(60, 65);
    EXPECT_FALSE(f.Stopped());
    f.Shot(80, 81);
    EXPECT_TRUE(f.Stopped());
    EXPECT_EQ(f.s.fortress.lazer[0], 13);
}

// A non-transparent, non-black cell of the skull: where its flashes show.
std::pair<int, int> InkCell(const kv::Game& g)
{
    // Gives the first such cell as column, then row. Black is left out because an erased pixel
    // looks the same.
    for (int r = 0; r < 26; ++r)
        for (int c = 0; c < 25; ++c) {
            kv::i16 v = g.skull[static_cast<std::size_t>(r * 25 + c)];
            if (v != -1 && v != 0)
                return {c, r};
        }
    ADD_FAILURE() << "the skull has no ink";
    return {0, 0};
}

// Each hit takes 2 from a life of 40. The flash is 74 while 10 or more is left, up to hit 15, and
// 4 for hits 16 to 19. No step runs in between, so the skull stays at row 18.
TEST(FortressSkulls, ASkullTakesTwentyHitsFlashingIn74ThenIn4)
{
    Fortress f;
    f.s.fortress.stage2cnt = 0;
    auto [c, r] = InkCell(f.g);
    for (int hit = 1; hit <= 20; ++hit) {
        f.Shot(41, 40);
        ASSERT_TRUE(f.Stopped()) << "hit " << hit;
        EXPECT_EQ(f.s.fortress.skull_life[0], 40 - 2 * hit);
        EXPECT_EQ(f.s.shots.ant_shots, 0);
        if (hit < 20) {
            EXPECT_EQ(f.g.m.get(41 + c, 18 + r), hit <= 15 ? 74 : 4) << "hit " << hit;
            EXPECT_EQ(f.s.progress.score, 0);
            EXPECT_EQ(f.s.fortress.ant_skulls, 4);
        }
    }
    // The twentieth hit destroys it: erased, bursting, 300 points.
    EXPECT_EQ(f.s.fortress.ant_skulls, 3);
    EXPECT_EQ(f.s.progress.score, 300);
    EXPECT_TRUE(kvtest::ShowsScore(f.g));
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 25; ++x)
            if (f.g.skull[static_cast<std::size_t>(y * 25 + x)] != -1) {
                ASSERT_EQ(f.g.m.get(41 + x, 18 + y), 0) << x << ", " << y;
            }
    EXPECT_EQ(f.s.expl.ant_expl, 1);
    // The burst starts three pixels right of and below the skull's corner at (41, 18).
    EXPECT_EQ(f.s.expl.explx[0], 44);
    EXPECT_EQ(f.s.expl.exply[0], 21);

    // A destroyed skull takes no more shots and is not drawn again.
    f.Shot(41, 40);
    EXPECT_FALSE(f.Stopped());
    EXPECT_EQ(f.s.fortress.skull_life[0], 0);
}

// The range runs from 19 left of the skull's x to 20 right of it, 94 to 133 here, and down to its
// last row, 18 + 25 = 43. A hit lowers the life from 40 to 38.
TEST(FortressSkulls, HitRangeOfASkull)
{
    struct Case { kv::i16 shotx, shoty; bool hit; };
    // Skull 1 stands at x 113, rows 18..43.
    for (Case c : {Case{94, 40, true}, Case{93, 40, false}, Case{133, 40, true},
                   Case{134, 40, false}, Case{113, 43, true}, Case{113, 44, false}}) {
        Fortress f;
        f.s.fortress.stage2cnt = 0;
        f.Shot(c.shotx, c.shoty);
        EXPECT_EQ(f.Stopped(), c.hit) << c.shotx << ", " << c.shoty;
        EXPECT_EQ(f.s.fortress.skull_life[1], c.hit ? 38 : 40);
    }
}

// The flash is painted over the skull and nothing redraws it until the next step, five frames
// after the last. In frame 2333 the skull moves to row 20 and the same cell has its own colour
// again.
TEST(FortressSkulls, AFlashStaysUntilTheNextSkullStep)
{
    Fortress f;
    f.RunTo(2328); // the skulls' first step, to row 19
    auto [c, r] = InkCell(f.g);
    kv::i16 v = f.g.skull[static_cast<std::size_t>(r * 25 + c)];
    f.Shot(113, 40);
    ASSERT_TRUE(f.Stopped());
    for (int n = 2329; n <= 2332; ++n) {
        f.RunTo(n);
        EXPECT_EQ(f.g.m.get(113 + c, 19 + r), 74) << "frame " << n;
    }
    f.RunTo(2333);
    EXPECT_EQ(f.g.m.get(113 + c, 20 + r), static_cast<std::uint8_t>(v & 0xFF));
}

} // namespace
