// The extra-ship and extra-shot pickups: their fall, being shot, being caught.

#include "play_rig.h"

namespace {

using namespace playtest;

TEST(Pickups, FallEveryNinthAndFifthFrameAndLeaveBelowRow170)
{
    // period is the number of steps for one row of fall, size the side of the square picture.
    struct Case { bool ship; int period, size; };
    for (const Case& c : {Case{true, 9, 8}, Case{false, 5, 10}}) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        // References to the fields of the kind under test let one loop serve both. px also ends
        // the loop, since it turns 0 when the pickup leaves.
        kv::i16& px = c.ship ? s.pickups.extr_shipx : s.pickups.extr_shotx;
        kv::i16& py = c.ship ? s.pickups.extr_shipy : s.pickups.extr_shoty;
        const std::uint8_t* picture = c.ship ? s.sprites.extr_ship.data() : s.sprites.extr_shot.data();
        px = 120;
        py = 10;
        rig.m.clear(0, kv::VRAM_SIZE, 44);
        std::vector<int> moves;
        int frames = 0;
        while (px != 0 && frames < 5000) {
            kv::i16 y = py;
            kv::PickupStep(*rig.g);
            ++frames;
            if (py != y)
                moves.push_back(frames);
            // True only in the step of the first move, because the steps up to the second leave py
            // alone. Unlike a falling bomb, a pickup is drawn at the row it has just moved to.
            if (moves.size() == 1 && py != y) {
                // First drawn at row 11, opaque; the row it left is cleared.
                for (int r = 0; r < c.size; ++r)
                    for (int col = 0; col < c.size; ++col)
                        EXPECT_EQ(rig.m.get(120 + col, 11 + r), picture[r * c.size + col]);
                EXPECT_EQ(Box(rig.m, 120, 10, c.size, 1), std::vector<std::uint8_t>(static_cast<std::size_t>(c.size), 0));
            }
        }
        // From row 10 to 171 there are 161 moves, which take 161 * 9 = 1449 steps for the ship and
        // 161 * 5 = 805 for the shot.
        EXPECT_EQ(moves.size(), 161u);
        EXPECT_EQ(frames, 161 * c.period);
        EXPECT_EQ(moves[1] - moves[0], c.period);
        EXPECT_EQ(py, 171);
        // Its last picture, at row 170, is erased.
        EXPECT_EQ(Box(rig.m, 120, 170, c.size, c.size),
                  std::vector<std::uint8_t>(static_cast<std::size_t>(c.size * c.size), 0));
        EXPECT_EQ(rig.m.get(120, 169), 0);
        // The column just right of the picture keeps its 44, so the erasing is no wider than the
        // picture.
        EXPECT_EQ(rig.m.get(120 + c.size, 171), 44);
    }
}

TEST(Pickups, CaughtOnlyInRows141To170AndWithinTheShipsTwentyTwoColumns)
{
    // dx is the pickup's left edge measured from the ship's, and only that edge counts: at -1 most
    // of the picture still overlaps the ship, yet it is not caught.
    struct Case { kv::i16 y, dx; bool caught; };
    for (const Case& c : {Case{140, 5, false}, Case{141, 5, true}, Case{170, 5, true}, Case{150, -1, false},
                          Case{150, 0, true}, Case{150, 21, true}, Case{150, 22, false}}) {
        for (bool ship : {true, false}) {
            Rig rig;
            kv::GameState& s = rig.g->s;
            s.ship.shipx = 100;
            (ship ? s.pickups.extr_shipx : s.pickups.extr_shotx) = static_cast<kv::i16>(100 + c.dx);
            (ship ? s.pickups.extr_shipy : s.pickups.extr_shoty) = c.y;
            kv::PickupCatchTest(*rig.g);
            const bool gone = (ship ? s.pickups.extr_shipx : s.pickups.extr_shotx) == 0;
            EXPECT_EQ(gone, c.caught) << c.y << "," << c.dx << (ship ? " ship" : " shot");
            // Ships and shots both start at 3, and a catch raises only the number of its own kind.
            EXPECT_EQ(s.ship.SHIPS, ship && c.caught ? 4 : 3);
            EXPECT_EQ(s.shots.MAX_SHOTS, !ship && c.caught ? 4 : 3);
        }
    }
}

TEST(Pickups, AnExtraShotAtSevenShotsPays200)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    // Seven is the most shots there can be. A catch at that limit leaves the number alone and pays
    // 200 points instead.
    s.shots.MAX_SHOTS = 7;
    s.progress.score = 1000;
    s.ship.shipx = 100;
    s.pickups.extr_shotx = 110;
    s.pickups.extr_shoty = 160;
    kv::PickupCatchTest(*rig.g);
    EXPECT_EQ(s.shots.MAX_SHOTS, 7);
    EXPECT_EQ(s.progress.score, 1200);
    EXPECT_TRUE(ShowsText(rig.m, 12, 25, "1200"));
    EXPECT_EQ(rig.m.dac[0], (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(Pickups, BothCaughtInOneFrameTheShipFirst)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    s.ship.shipx = 100;
    s.ship.smshipx = 298;
    s.pickups.extr_shipx = 105;
    s.pickups.extr_shipy = 150;
    // The shot's 10 by 10 square covers columns 115 to 124 and rows 145 to 154. It sticks out
    // above the ship and two columns to its right, so the strip checked at column 123 must be
    // erased and not just drawn over.
    s.pickups.extr_shotx = 115;
    s.pickups.extr_shoty = 145;
    rig.m.clear(0, kv::VRAM_SIZE, 66);
    const std::int64_t start = rig.m.nowUs();
    kv::PickupCatchTest(*rig.g);
    EXPECT_EQ(s.pickups.extr_shipx, 0);
    EXPECT_EQ(s.pickups.extr_shotx, 0);
    // The rows stay as they were; only x marks a pickup.
    EXPECT_EQ(s.pickups.extr_shipy, 150);
    EXPECT_EQ(s.ship.SHIPS, 4);
    // The reserve icons stand 12 apart and grow to the left: 298 - 12 = 286.
    EXPECT_EQ(s.ship.smshipx, 286);
    EXPECT_EQ(s.shots.MAX_SHOTS, 4);
    // One more reserve icon, and the ship drawn over the pickups' squares.
    EXPECT_EQ(Box(rig.m, 286, 192, 9, 8), std::vector<std::uint8_t>(s.sprites.sm_ship.begin(), s.sprites.sm_ship.end()));
    EXPECT_EQ(Box(rig.m, 100, 150, 23, 22), ShipImage(s, 0));
    EXPECT_EQ(Box(rig.m, 123, 145, 2, 5), std::vector<std::uint8_t>(10, 0));
    EXPECT_EQ(rig.m.dac[0], (std::array<std::uint8_t, 3>{0, 0, 0}));
    // Four retrace waits: each flash lasts one display refresh.
    const std::int64_t took = rig.m.nowUs() - start;
    // The first wait begins somewhere inside a refresh, so four waits take more than three periods
    // and at most four: above 42857 and up to 57143 microseconds at 70 a second. The added 1
    // covers the rounding of the division.
    EXPECT_GT(took, 3 * 1'000'000 / 70);
    EXPECT_LE(took, 4 * 1'000'000 / 70 + 1);
}

TEST(Pickups, ShootingAPickupPaysAndExplodesAtItsCorner)
{
    struct Case { bool ship; kv::i32 points; };
    for (const Case& c : {Case{true, 250}, Case{false, 175}}) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        (c.ship ? s.pickups.extr_shipx : s.pickups.extr_shotx) = 80;
        (c.ship ? s.pickups.extr_shipy : s.pickups.extr_shoty) = 40;
        Shoot(s, 2, 75, 45);
        kv::PickupShotTest(*rig.g, 2);
        EXPECT_EQ(s.progress.score, c.points);
        EXPECT_EQ(s.shots.hits, 1);
        EXPECT_EQ(s.shots.ant_shots, 0);
        EXPECT_EQ(s.shots.shotx[2], 0);
        EXPECT_EQ(s.expl.explx[0], 80);
        // The explosion starts one row above the pickup: 40 - 1 = 39.
        EXPECT_EQ(s.expl.exply[0], 39);
        EXPECT_EQ(c.ship ? s.pickups.extr_shipx : s.pickups.extr_shotx, 0);
        // Being shot clears the row as well as x, whereas a caught pickup keeps its row.
        EXPECT_EQ(c.ship ? s.pickups.extr_shipy : s.pickups.extr_shoty, 0);
    }

    // A shot a ball has spent in this frame hits no pickup.
    Rig rig;
    kv::GameState& s = rig.g->s;
    s.balls.x.fill(-100);
    s.balls.x[0] = 80;
    s.balls.y[0] = 45;
    s.balls.ball_hit[0] = 16;
    s.pickups.extr_shotx = 80;
    s.pickups.extr_shoty = 40;
    Shoot(s, 0, 75, 45);
    // The ball takes the hit for 5 points and frees the slot. The order matters: with the pickup
    // tested first, the same shot would hit it and pay 175.
    kv::BallShotTest(*rig.g, 0);
    kv::PickupShotTest(*rig.g, 0);
    EXPECT_EQ(s.pickups.extr_shotx, 80);
    EXPECT_EQ(s.progress.score, 5);
    EXPECT_EQ(s.shots.ant_shots, 0);
}

TEST(Pickups, CaughtInTheFrameABombHitsTheShip)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    QuietField(s);
    s.ship.shipx = 100;
    // The bomb shoves the ship from 100 to 95. The pickup at 100 lies 0 or 5 columns from the
    // ship's left edge, before or after the shove, so it is caught either way.
    Bomb(s, 0, 110, 160);
    s.pickups.extr_shipx = 100;
    s.pickups.extr_shipy = 150;
    kv::RunFrame(*rig.g);
    EXPECT_EQ(s.ship.SHIP_HIT, 1);
    // One ship lost, one caught.
    EXPECT_EQ(s.ship.SHIPS, 3);
    EXPECT_EQ(s.pickups.extr_shipx, 0);
}

TEST(Pickups, OnOtherStagesPickupsFallButAreNeitherCaughtNorShot)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    QuietField(s);
    s.progress.stage = kv::Stage::Fortress;
    s.pickups.extr_shotx = 110;
    s.pickups.extr_shoty = 160;
    // The shot stands 5 left of and 5 below the pickup's corner, the offset that scores a hit in
    // the shooting test above. Five frames are one fall period of the extra shot, so its row goes
    // from 160 to 161.
    Shoot(s, 0, 105, 165);
    for (int f = 0; f < 5; ++f)
        kv::RunFrame(*rig.g);
    EXPECT_EQ(s.pickups.extr_shotx, 110);
    EXPECT_EQ(s.pickups.extr_shoty, 161);
    EXPECT_EQ(s.shots.MAX_SHOTS, 3);
}

} // namespace
