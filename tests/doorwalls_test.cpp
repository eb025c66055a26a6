// The door walls of the last level: their drawing, their descent with the
// gaps of the table, the shots and the ship against them, the restart after
// a lost ship and the won game.

#include "driver/frameloop.h"
#include "fortress/doorwalls.h"
#include "fortress_fixture.h"

namespace {

using kvtest::Rig;

struct DoorWalls {
    DoorWalls() { kvtest::EnterDoorWalls(g); }
    // One frame of the level: the walls' step, then the hit test on the ship.
    void Frame()
    {
        ++frame;
        kv::DoorWallStep(g);
        if (!s.ship.SHIP_HIT)
            kv::WallHitTest(g);
    }
    void RunTo(int last)
    {
        while (frame < last)
            Frame();
    }
    void Shot(kv::i16 x, kv::i16 y)
    {
        s.shots.shotx[0] = x;
        s.shots.shoty[0] = y;
        s.shots.ant_shots = 1;
        s.shots.hits = 0;
    }
    bool Stopped()
    {
        kv::DoorWallShotTest(g, 0);
        return s.shots.hits == 1;
    }

    Rig rig;
    kv::Game& g = *rig.g;
    kv::GameState& s = g.s;
    int frame = 0;
};

TEST(DrawHinder, OnABlackScreen)
{
    Rig rig;
    kv::Game& g = *rig.g;
    g.m.clear(0, kv::VRAM_SIZE);
    kv::drawhinder(g, 100, 42, 280);
    const std::array<std::uint8_t, 5> body = {40, 41, 42, 41, 40};
    const std::array<std::uint8_t, 9> posts = {22, 23, 24, 25, 26, 25, 24, 23, 22};
    for (int y = 0; y < kv::SCREEN_H; ++y)
        for (int x = 0; x < kv::SCREEN_W; ++x) {
            std::uint8_t want = 0;
            if (y >= 101 && y <= 105 && (x <= 41 || x >= 280))
                want = body[static_cast<std::size_t>(y - 101)];
            if (y >= 99 && y <= 107 && (x == 42 || x == 43 || x == 278 || x == 279))
                want = posts[static_cast<std::size_t>(y - 99)];
            ASSERT_EQ(g.m.get(x, y), want) << x << ", " << y;
        }
}

// What drawhinder(yp, 42, 280) leaves on a screen of colour 7: the bar, the
// posts, black where the wall and its posts stood a frame before, nothing
// on rows above the screen.
std::uint8_t WallPixel(int yp, int x, int y)
{
    const std::array<std::uint8_t, 6> bar = {0, 40, 41, 42, 41, 40};
    const std::array<std::uint8_t, 9> posts = {22, 23, 24, 25, 26, 25, 24, 23, 22};
    if (y >= yp && y <= yp + 5 && (x < 42 || x >= 280))
        return bar[static_cast<std::size_t>(y - yp)];
    if (y >= yp - 1 && y <= yp + 7 && (x == 42 || x == 43 || x == 278 || x == 279))
        return posts[static_cast<std::size_t>(y - yp + 1)];
    if (y == yp - 2 && (x == 42 || x == 43 || x == 278 || x == 279))
        return 0;
    if ((y == yp - 2 || y == yp - 1 || y == yp + 6 || y == yp + 7) && (x == 39 || x == 40 || x == 281 || x == 282))
        return 0;
    return 7;
}

TEST(DrawHinder, AtTheTopDrawsNothingAboveRow0)
{
    for (kv::i16 yp : {0, 1, 2, 100}) {
        Rig rig;
        kv::Game& g = *rig.g;
        g.m.clear(0, kv::VRAM_SIZE, 7);
        kv::drawhinder(g, yp, 42, 280);
        for (int y = 0; y < kv::SCREEN_H; ++y)
            for (int x = 0; x < kv::SCREEN_W; ++x)
                ASSERT_EQ(g.m.get(x, y), WallPixel(yp, x, y)) << "yp " << yp << ": " << x << ", " << y;
    }
}

TEST(RemoveHinder, BlacksOutTheTenRowsOutsideTheGapsMiddle)
{
    Rig rig;
    kv::Game& g = *rig.g;
    g.m.clear(0, kv::VRAM_SIZE, 7);
    kv::drawhinder(g, 100, 42, 280);
    kv::removehinder(g, 100, 42, 280);
    for (int y = 0; y < kv::SCREEN_H; ++y)
        for (int x = 0; x < kv::SCREEN_W; ++x) {
            bool cleared = y >= 98 && y <= 107 && (x <= 45 || x >= 276);
            ASSERT_EQ(g.m.get(x, y), cleared ? 0 : 7) << x << ", " << y;
        }
}

TEST(DoorWalls, TheDrawnGapClosesInToTheTablesGap)
{
    // Table row 0 (40..280) on wall 1.
    DoorWalls a;
    a.s.ship.shipx = 100;
    a.RunTo(12);
    EXPECT_EQ(a.s.walls.x1start, 39);
    EXPECT_EQ(a.s.walls.x1slutt, 280);
    a.RunTo(13);
    EXPECT_EQ(a.s.walls.x1start, 42);
    a.RunTo(100);
    EXPECT_EQ(a.s.walls.x1start, 42);
    EXPECT_EQ(a.s.walls.x1slutt, 280);

    // Table row 5 (260..300) on wall 2, started at once.
    DoorWalls b;
    b.s.ship.shipx = 100;
    b.s.walls.cntx2 = 5;
    b.s.walls.del = 0;
    b.RunTo(6);
    EXPECT_EQ(b.s.walls.x2slutt, 298);
    b.RunTo(85);
    EXPECT_EQ(b.s.walls.x2start, 258);
    b.RunTo(86);
    EXPECT_EQ(b.s.walls.x2start, 261);
    b.RunTo(120);
    EXPECT_EQ(b.s.walls.x2start, 261);
    EXPECT_EQ(b.s.walls.x2slutt, 298);
    // The posts stand at the drawn edges: the wall was drawn at row hyp - 1.
    EXPECT_EQ(b.g.m.get(261, b.s.walls.hyp2 - 2), 22);
    EXPECT_EQ(b.g.m.get(297, b.s.walls.hyp2 + 6), 22);
}

TEST(DoorWalls, SafeAndHitPositionsForTableRow3)
{
    struct Case { kv::i16 shipx; bool hit; };
    for (Case c : {Case{150, false}, Case{167, false}, Case{149, true}, Case{168, true}}) {
        DoorWalls w;
        w.s.walls.cntx2 = 3;
        w.s.walls.hyp2 = 160;
        w.s.walls.hyp1 = 50;
        w.s.ship.shipx = c.shipx;
        w.s.ship.SHIPS = 2;
        kv::WallHitTest(w.g);
        EXPECT_EQ(w.s.ship.SHIP_HIT, c.hit ? 1 : 0) << "shipx " << c.shipx;
        EXPECT_EQ(w.s.ship.SHIPS, c.hit ? 1 : 2);
        EXPECT_EQ(w.g.m.dac[0], c.hit ? (std::array<std::uint8_t, 3>{60, 60, 60}) : (std::array<std::uint8_t, 3>{0, 0, 0}));
    }
    struct ShotCase { kv::i16 shotx, shoty; bool stopped; };
    for (ShotCase c : {ShotCase{150, 103, false}, ShotCase{171, 103, false}, ShotCase{149, 103, true},
                       ShotCase{172, 103, true}, ShotCase{20, 100, false}, ShotCase{20, 101, true},
                       ShotCase{20, 105, true}, ShotCase{20, 106, false}}) {
        DoorWalls w;
        w.s.walls.cntx2 = 3;
        w.s.walls.hyp2 = 100;
        w.s.walls.hyp1 = 30;
        w.g.m.put(c.shotx + 2, c.shoty + 1, 230);
        w.Shot(c.shotx, c.shoty);
        EXPECT_EQ(w.Stopped(), c.stopped) << c.shotx << ", " << c.shoty;
        EXPECT_EQ(w.s.shots.ant_shots, c.stopped ? 0 : 1);
        EXPECT_EQ(w.g.m.get(c.shotx + 2, c.shoty + 1), c.stopped ? 0 : 230);
        EXPECT_EQ(w.s.progress.score, 0);
    }
}

TEST(DoorWalls, ShotsMeetWall2AlsoBeforeItStarts)
{
    DoorWalls w; // wall 2 waits at row 2 with table row 1 (80..240)
    w.s.walls.hyp1 = 120;
    w.Shot(20, 5);
    EXPECT_TRUE(w.Stopped());
    w.Shot(100, 5);
    EXPECT_FALSE(w.Stopped());
}

TEST(DoorWalls, TheHitTestUsesTheTablesEdgesNotTheDrawnOnes)
{
    struct Case { kv::i16 drawnstart; kv::i16 shipx; bool hit; };
    for (Case c : {Case{42, 40, false}, Case{3, 39, true}, Case{3, 40, false}, Case{42, 257, false},
                   Case{42, 258, true}}) {
        DoorWalls w;
        w.s.walls.hyp1 = 149;
        w.s.walls.x1start = c.drawnstart;
        w.s.ship.shipx = c.shipx;
        kv::WallHitTest(w.g);
        EXPECT_EQ(w.s.ship.SHIP_HIT, c.hit ? 1 : 0) << c.drawnstart << " " << c.shipx;
    }
}

TEST(DoorWalls, TheHitTestTakesTheWallInTheShipsBand)
{
    struct Case { kv::i16 hyp1, hyp2; bool hit; };
    // A ship at 250 is safe under wall 1 (table row 0, safe 40..257) and hit
    // under wall 2 (table row 1, safe 80..217); wall 1 is taken first.
    for (Case c : {Case{149, 160, false}, Case{148, 160, true}, Case{148, 148, false}, Case{30, 149, true}}) {
        DoorWalls w;
        w.s.walls.hyp1 = c.hyp1;
        w.s.walls.hyp2 = c.hyp2;
        w.s.ship.shipx = 250;
        w.s.ship.SHIPS = 0;
        kv::WallHitTest(w.g);
        EXPECT_EQ(w.s.ship.SHIP_HIT, c.hit ? 1 : 0) << c.hyp1 << " " << c.hyp2;
        EXPECT_EQ(w.s.ship.SHIPS, 0);
    }
}

TEST(DoorWalls, AShipStandingStillMeetsTheFirstGapItIsOutsideOf)
{
    // Rows 0 to 3 all have the ship at 150 inside their gaps; row 4 (220..260)
    // reaches the ship's band when drawn at row 148, 147 frames after it starts.
    DoorWalls w;
    w.s.ship.shipx = 150;
    w.RunTo(482);
    EXPECT_EQ(w.s.ship.SHIP_HIT, 0);
    w.RunTo(483);
    EXPECT_EQ(w.s.ship.SHIP_HIT, 1);
    EXPECT_EQ(w.s.walls.cntx1, 4);
    EXPECT_EQ(w.s.walls.hyp1, 149);
    // The walls stand still while the ship explodes.
    auto before = w.s;
    w.RunTo(600);
    EXPECT_EQ(w.s.walls.hyp1, before.walls.hyp1);
    EXPECT_EQ(w.s.walls.hyp2, before.walls.hyp2);
    EXPECT_EQ(w.s.walls.x1start, before.walls.x1start);
    EXPECT_EQ(w.s.walls.del, before.walls.del);
}

TEST(DoorWalls, WithoutALossTheGameIsWonInFrame2269With1625Points)
{
    DoorWalls w;
    while (!w.s.run.slutt && w.frame < 3000) {
        // The ship stands in the gap of the wall that comes down next.
        kv::i16 c = w.s.walls.hyp1 >= w.s.walls.hyp2 || w.s.walls.del ? w.s.walls.cntx1 : w.s.walls.cntx2;
        if (c <= 26)
            w.s.ship.shipx = w.s.walls.hxdoor[static_cast<std::size_t>(c)][0];
        w.Frame();
        ASSERT_EQ(w.s.ship.SHIP_HIT, 0) << "frame " << w.frame;
        // Wall 1 comes down with table row 2k in frames 168k + 1 .. 168k + 168,
        // wall 2 with row 2k + 1 in frames 168k + 86 .. 168k + 253.
        if (w.frame % 168 == 0) {
            EXPECT_EQ(w.s.walls.hyp1, 2);
            EXPECT_EQ(w.s.walls.cntx1, w.frame / 168 * 2);
        }
        if (w.frame >= 85 && (w.frame - 85) % 168 == 0) {
            EXPECT_EQ(w.s.walls.hyp2, 2);
            EXPECT_EQ(w.s.walls.cntx2, (w.frame - 85) / 168 * 2 + 1);
        }
        if (w.frame == 2268) {
            EXPECT_EQ(w.s.run.CLEARED, 0);
        }
    }
    EXPECT_EQ(w.frame, 2269);
    EXPECT_EQ(w.s.run.slutt, 1);
    EXPECT_EQ(w.s.run.CLEARED, 1);
    EXPECT_EQ(w.s.progress.score, 1625);
    EXPECT_TRUE(kvtest::ShowsScore(w.g));
    EXPECT_EQ(w.s.walls.cntx2, 27);
    EXPECT_EQ(w.s.walls.cntx1, 26);
}

TEST(DoorWalls, ARestartAfterALostShipStartsTheWallsFromTheFirstGaps)
{
    DoorWalls w;
    // Play until wall 2 comes down with table row 25, keeping the ship in the gaps.
    while (w.s.walls.cntx2 < 25 || w.s.walls.hyp2 < 120) {
        kv::i16 c = w.s.walls.hyp1 >= w.s.walls.hyp2 || w.s.walls.del ? w.s.walls.cntx1 : w.s.walls.cntx2;
        w.s.ship.shipx = w.s.walls.hxdoor[static_cast<std::size_t>(c)][0];
        w.Frame();
        ASSERT_EQ(w.s.ship.SHIP_HIT, 0);
    }
    kv::i32 scored = w.s.progress.score;
    EXPECT_GT(scored, 0);
    kv::WallReset(w.g);
    EXPECT_EQ(w.s.walls.del, 85);
    EXPECT_EQ(w.s.walls.cntx1, 0);
    EXPECT_EQ(w.s.walls.cntx2, 1);
    EXPECT_EQ(w.s.walls.hyp1, 0);
    EXPECT_EQ(w.s.walls.hyp2, 0);
    EXPECT_EQ(w.s.walls.x1start, 3);
    EXPECT_EQ(w.s.walls.x2start, 3);
    EXPECT_EQ(w.s.walls.x1slutt, 316);
    EXPECT_EQ(w.s.walls.x2slutt, 316);
    // Both walls are gone from the screen (the ship's rows aside).
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < kv::SCREEN_W; ++x)
            ASSERT_EQ(w.g.m.get(x, y), 0) << x << ", " << y;

    // The level runs its full length again, the points scored before kept.
    int restart = w.frame;
    w.RunTo(restart + 85);
    EXPECT_EQ(w.s.walls.hyp2, 0);
    w.RunTo(restart + 86);
    EXPECT_EQ(w.s.walls.hyp2, 1);
    while (!w.s.run.slutt) {
        kv::i16 c = w.s.walls.hyp1 >= w.s.walls.hyp2 || w.s.walls.del ? w.s.walls.cntx1 : w.s.walls.cntx2;
        w.s.ship.shipx = w.s.walls.hxdoor[static_cast<std::size_t>(c)][0];
        w.Frame();
        ASSERT_EQ(w.s.ship.SHIP_HIT, 0);
    }
    // From rows 0 and not 2 the walls take two frames more than a first run.
    EXPECT_EQ(w.frame - restart, 2269 + 2);
    EXPECT_EQ(w.s.progress.score, scored + 1625);
}

TEST(DoorWalls, TheRespawnAfterAWallHitRestartsTheWalls)
{
    // The whole frame loop: the ship standing at 150 is hit by table row 4
    // in frame 483 and comes back 180 frames later, the walls with it.
    DoorWalls w;
    w.s.ship.shipx = 150;
    auto frame = [&w] {
        ++w.frame;
        kv::RunFrame(w.g);
    };
    while (w.frame < 483)
        frame();
    ASSERT_EQ(w.s.ship.SHIP_HIT, 1);
    EXPECT_EQ(w.s.ship.SHIPS, 2);
    EXPECT_EQ(w.g.m.dac[0], (std::array<std::uint8_t, 3>{60, 60, 60}));
    kv::i32 scored = w.s.progress.score;
    while (w.frame < 662)
        frame();
    EXPECT_EQ(w.s.ship.SHIP_HIT, 1);
    EXPECT_EQ(w.s.walls.hyp1, 149) << "the walls stand still meanwhile";
    frame();
    EXPECT_EQ(w.s.ship.SHIP_HIT, 0);
    EXPECT_EQ(w.g.m.dac[0], (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(w.s.walls.cntx1, 0);
    EXPECT_EQ(w.s.walls.cntx2, 1);
    EXPECT_EQ(w.s.walls.hyp1, 0);
    EXPECT_EQ(w.s.walls.hyp2, 0);
    EXPECT_EQ(w.s.walls.del, 85);
    EXPECT_EQ(w.s.progress.score, scored);
    frame();
    EXPECT_EQ(w.s.walls.hyp1, 1);
    EXPECT_EQ(w.s.walls.del, 84);
}

} // namespace
