// The player's side of a frame: keys on the event byte, steering and its
// limits, the recoil image, and the shots' flight.

#include "play_rig.h"

namespace {

using namespace playtest;

// The keyboard step and the ship step, as the first steps of a frame run them.
void KeysAndShip(Rig& rig)
{
    kv::KeyboardStep(*rig.g);
    kv::ShipStep(*rig.g);
}

TEST(Ship, OneShotPerSpacePress)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    Down(rig, scan::SPACE);
    for (int frame = 0; frame < 5; ++frame)
        kv::KeyboardStep(*rig.g);
    EXPECT_EQ(s.shots.ant_shots, 1);
    EXPECT_EQ(s.shots.shotx[0], 149);
    EXPECT_EQ(s.shots.shoty[0], 155);
    EXPECT_EQ(s.shots.shotx[1], 0);
    EXPECT_EQ(s.ship.rekyl, 1);
    EXPECT_EQ(s.shots.shot_key_enable, 0);

    Up(rig, scan::SPACE);
    kv::KeyboardStep(*rig.g);
    EXPECT_EQ(s.shots.shot_key_enable, 1);
    Down(rig, scan::SPACE);
    kv::KeyboardStep(*rig.g);
    EXPECT_EQ(s.shots.ant_shots, 2);
    EXPECT_EQ(s.shots.shotx[1], 149);

    // A ship that is exploding cannot fire.
    Up(rig, scan::SPACE);
    kv::KeyboardStep(*rig.g);
    s.ship.SHIP_HIT = 1;
    Down(rig, scan::SPACE);
    kv::KeyboardStep(*rig.g);
    EXPECT_EQ(s.shots.ant_shots, 2);
    EXPECT_EQ(s.shots.shot_key_enable, 1);
}

TEST(Ship, FiresIntoTheLowestFreeSlot)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    ASSERT_EQ(s.shots.MAX_SHOTS, 3);
    auto press = [&] {
        Down(rig, scan::SPACE);
        kv::KeyboardStep(*rig.g);
        Up(rig, scan::SPACE);
        kv::KeyboardStep(*rig.g);
    };
    for (int n = 0; n < 4; ++n) {
        s.ship.shipx = static_cast<kv::i16>(100 + n);
        press();
    }
    // Three in flight: the fourth press did nothing.
    EXPECT_EQ(s.shots.ant_shots, 3);
    EXPECT_EQ(s.shots.shotx, (std::array<kv::i16, 7>{100, 101, 102, 0, 0, 0, 0}));

    // Slot 1 leaves the top; the next press takes it, not slot 3.
    s.shots.shoty[1] = 5;
    kv::ShotStep(*rig.g, 1);
    EXPECT_EQ(s.shots.shotx[1], 0);
    EXPECT_EQ(s.shots.ant_shots, 2);
    s.ship.shipx = 150;
    press();
    EXPECT_EQ(s.shots.shotx, (std::array<kv::i16, 7>{100, 150, 102, 0, 0, 0, 0}));
    EXPECT_EQ(s.shots.ant_shots, 3);
}

TEST(Ship, CommaWhileFullStopIsHeldThenCommaReleasedStopsTheShip)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    Down(rig, scan::PERIOD);
    KeysAndShip(rig);
    KeysAndShip(rig);
    EXPECT_EQ(s.ship.shipx, 151);
    Down(rig, scan::COMMA);
    KeysAndShip(rig);
    EXPECT_EQ(s.ship.shipx, 150);
    EXPECT_EQ(s.ship.LEFT, 1);
    EXPECT_EQ(s.ship.RIGHT, 0);
    // Full stop is still held, but its down byte is gone: the ship stands.
    Up(rig, scan::COMMA);
    for (int frame = 0; frame < 10; ++frame)
        KeysAndShip(rig);
    EXPECT_EQ(s.ship.shipx, 150);
    EXPECT_EQ(s.ship.LEFT, 0);
    EXPECT_EQ(s.ship.RIGHT, 0);
}

TEST(Ship, AtItsLimitTheShipStandsAndIsNotRedrawn)
{
    struct Case { kv::i16 minx, maxx, shipx; std::uint8_t key; };
    for (const Case& c : {Case{20, 279, 279, scan::PERIOD}, Case{20, 279, 20, scan::COMMA},
                          Case{34, 264, 264, scan::PERIOD}, Case{34, 264, 34, scan::COMMA}}) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        s.ship.MINX = c.minx;
        s.ship.MAXX = c.maxx;
        s.ship.shipx = c.shipx;
        rig.m.clear(150 * 320, 22 * 320, 99);
        rig.m.put(c.shipx + 1, 199, 7);
        Down(rig, c.key);
        KeysAndShip(rig);
        EXPECT_EQ(s.ship.shipx, c.shipx) << c.shipx;
        EXPECT_EQ(s.ship.ship_pos_endret, 0);
        // The dummy writes land on one pixel of the status line; the ship's
        // rows are not touched.
        EXPECT_EQ(rig.m.get(c.shipx + 1, 199), 0);
        EXPECT_EQ(Box(rig.m, 0, 150, 320, 22), std::vector<std::uint8_t>(320 * 22, 99)) << c.shipx;
    }

    // One pixel inside the limit the ship moves and is drawn.
    Rig rig;
    kv::GameState& s = rig.g->s;
    s.ship.shipx = 278;
    Down(rig, scan::PERIOD);
    KeysAndShip(rig);
    EXPECT_EQ(s.ship.shipx, 279);
    EXPECT_EQ(Box(rig.m, 279, 150, 23, 22), ShipImage(s, 0));
}

TEST(Ship, RecoilShowsInTheFrameOfTheShotAndTheTenAfterIt)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    Down(rig, scan::SPACE);
    std::vector<int> recoilFrames;
    for (int frame = 0; frame < 14; ++frame) {
        KeysAndShip(rig);
        if (Box(rig.m, 149, 150, 23, 22) == ShipImage(s, 1))
            recoilFrames.push_back(frame);
        else
            EXPECT_EQ(Box(rig.m, 149, 150, 23, 22), ShipImage(s, 0)) << frame;
    }
    EXPECT_EQ(recoilFrames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(Ship, ShotsFlyOneRowAFrameUpToTheTopOfTheirStage)
{
    struct Case { kv::Stage stage; kv::i16 shipx; int flight, lastRow; };
    for (const Case& c : {Case{kv::Stage::Balls, 20, 150, 5}, Case{kv::Stage::Fortress, 149, 140, 15}, Case{kv::Stage::Waves, 279, 150, 5}}) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        s.progress.stage = c.stage;
        s.ship.shipx = c.shipx;
        Down(rig, scan::SPACE);
        kv::KeyboardStep(*rig.g);
        kv::ShotStep(*rig.g, 0);
        // First drawn inside the ship's rows, streaks 18 pixels apart.
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(rig.m.get(c.shipx + 2, 155 + a), s.sprites.shot[static_cast<std::size_t>(a * 21 + 2)]);
            EXPECT_EQ(rig.m.get(c.shipx + 20, 155 + a), s.sprites.shot[static_cast<std::size_t>(a * 21 + 19)]);
            EXPECT_EQ(rig.m.get(c.shipx + 3, 155 + a), 0);
        }
        int frames = 1;
        int lastDrawn = 155;
        while (s.shots.shotx[0] != 0 && frames < 1000) {
            lastDrawn = s.shots.shoty[0];
            kv::ShotStep(*rig.g, 0);
            ++frames;
        }
        // Cleared in the step that draws it at its last row, `flight` frames
        // after the frame of firing.
        EXPECT_EQ(frames - 1, c.flight) << c.stage;
        EXPECT_EQ(lastDrawn, c.lastRow) << c.stage;
        EXPECT_EQ(s.shots.ant_shots, 0);
        EXPECT_EQ(s.shots.shoty[0], 0);
        // Its last image is gone.
        EXPECT_EQ(Box(rig.m, c.shipx, c.lastRow, 21, 4), std::vector<std::uint8_t>(21 * 4, 0));
    }
}

TEST(Ship, AShotRemovedByItsCollisionIsNotAlsoMoved)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    QuietField(s);
    // The shot meets the extra-shot pickup in this frame's collision test.
    s.pickups.extr_shotx = 100;
    s.pickups.extr_shoty = 60;
    s.pickups.extr_shot_cnt = 0;
    Shoot(s, 0, 95, 62);
    // A second shot in flight shows the loop goes on with the next slot.
    Shoot(s, 1, 200, 120);
    kv::RunFrame(*rig.g);
    EXPECT_EQ(s.shots.ant_shots, 1);
    EXPECT_EQ(s.shots.shotx[0], 0);
    EXPECT_EQ(s.shots.shoty[0], 0);
    EXPECT_EQ(s.expl.ant_expl, 1);
    EXPECT_EQ(s.progress.score, 175);
    // A move of the freed slot would have drawn streaks at the top left.
    EXPECT_EQ(Box(rig.m, 0, 0, 23, 4), std::vector<std::uint8_t>(23 * 4, 0));
    EXPECT_EQ(s.shots.shoty[1], 119);
    EXPECT_EQ(s.shots.hits, 0);
}

TEST(Ship, WithNoShotCountedNoSlotIsLookedAt)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    QuietField(s);
    s.shots.shotx[2] = 100;
    s.shots.shoty[2] = 100;
    kv::RunFrame(*rig.g);
    EXPECT_EQ(s.shots.shoty[2], 100);
    EXPECT_EQ(rig.m.get(102, 100), 0);
}

TEST(Ship, APauseKeyHeldDownPausesAgainInTheNextFrame)
{
    Rig rig;
    Down(rig, scan::P);
    // Still down when the pause looks: each frame's pause ends at once after its waits.
    for (int frame = 0; frame < 2; ++frame) {
        const std::int64_t start = rig.m.nowUs();
        kv::ReadKeyboard(*rig.g);
        EXPECT_GE(rig.m.nowUs() - start, 350'000) << frame;
    }
    Up(rig, scan::P);
    const std::int64_t start = rig.m.nowUs();
    kv::ReadKeyboard(*rig.g);
    EXPECT_LT(rig.m.nowUs() - start, 10'000);
}

TEST(Ship, EscShowsGameOverAndEndsTheFrameAtOnce)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    QuietField(s);
    Down(rig, scan::PERIOD);
    kv::RunFrame(*rig.g);
    ASSERT_EQ(s.ship.shipx, 150);
    Down(rig, scan::ESC);
    kv::RunFrame(*rig.g);
    EXPECT_EQ(s.run.slutt, 1);
    // The ship step did not run in that frame.
    EXPECT_EQ(s.ship.shipx, 150);
}

} // namespace
