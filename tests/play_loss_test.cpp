// Losing the ship: the double-size explosion over the grey background, the
// respawn and its resets, the reserve icons, and the end of the game.

#include "play_rig.h"
#include "shared/shiphit.h"

namespace {

using namespace playtest;

// Every hazard's hit in one table: one ship at most a frame and never
// below 0, the grey background of a bomb or a wall, the bomb's shove, the
// beam's 25 ms hold while a ship is counted off.
TEST(ShipHit, EachHazardCostsOneShipAtMostAndLeavesItsOwnMark)
{
    using kv::ShipHit;
    const struct {
        ShipHit how;
        kv::i16 ships;
        bool hitThisFrame;
        kv::i16 shipsAfter;
        bool grey;
        int shove;
        std::int64_t heldUs;
    } cases[] = {
        {ShipHit::Bomb, 2, false, 1, true, 5, 0},
        {ShipHit::Bomb, 2, true, 2, true, 5, 0},
        {ShipHit::Bomb, 0, false, 0, true, 5, 0},
        {ShipHit::Laser, 2, false, 1, false, 0, 25'000},
        {ShipHit::Laser, 0, false, 0, false, 0, 0},
        {ShipHit::Wall, 2, false, 1, true, 0, 0},
        {ShipHit::Wall, 0, false, 0, true, 0, 0},
    };
    for (const auto& c : cases) {
        Rig rig;
        kv::GameState& s = rig.g->s;
        s.ship.SHIPS = c.ships;
        s.ship.SHIP_HIT = c.hitThisFrame ? 1 : 0;
        const std::int64_t before = rig.m.nowUs();
        kv::HitShip(rig.m, rig.g->s.ship, c.how);
        const std::string at = "case " + std::to_string(&c - cases);
        EXPECT_EQ(s.ship.SHIP_HIT, 1) << at;
        EXPECT_EQ(s.ship.SHIPS, c.shipsAfter) << at;
        EXPECT_EQ(s.ship.shipx, 149 - c.shove) << at;
        EXPECT_EQ(rig.m.dac[0], c.grey ? (std::array<std::uint8_t, 3>{60, 60, 60}) : (std::array<std::uint8_t, 3>{0, 0, 0}))
            << at;
        EXPECT_EQ(rig.m.nowUs() - before, c.heldUs) << at;
    }
}

// The play screen as a game starts it: ship, two reserve icons at 298 and 310.
void StartOfPlay(Rig& rig)
{
    kv::GameState& s = rig.g->s;
    kv::drawship(*rig.g, 0, 149, 150);
    kv::drawbitmap(*rig.g, s.sprites.sm_ship.data(), 9, 8, 310, 192);
    kv::drawbitmap(*rig.g, s.sprites.sm_ship.data(), 9, 8, 298, 192);
    s.ship.smshipx = 298;
}

// The balls fly on (a dead ball would erase its mask over the reserve
// icons every frame) but drop no bombs.
void NoBombs(kv::GameState& s)
{
    s.bombs.MAX_BOMBS = 0;
}

// A bomb that will hit the ship in the next frame.
void BombOnShip(kv::GameState& s)
{
    Bomb(s, 0, static_cast<kv::i16>(s.ship.shipx + 5), 160);
}

// Explosion picture f at twice its size.
std::vector<std::uint8_t> DoubleExplosion(const kv::GameState& s, int f)
{
    std::vector<std::uint8_t> out;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
            out.push_back(s.sprites.explmaps[static_cast<std::size_t>((r / 2) * 16 + c / 2)][static_cast<std::size_t>(f)]);
    return out;
}

std::vector<std::uint8_t> IconImage(const kv::GameState& s)
{
    return {s.sprites.sm_ship.begin(), s.sprites.sm_ship.end()};
}

TEST(ShipLoss, ExplosionPicturesFromHPlus15ToHPlus180ThenTheRespawn)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    NoBombs(s);
    StartOfPlay(rig);
    s.shots.MAX_SHOTS = 6;
    s.ship.shipx = 120;
    BombOnShip(s);
    // A second bomb still falling elsewhere is cleared at the respawn.
    Bomb(s, 5, 30, 60);

    kv::RunFrame(*rig.g); // frame H
    ASSERT_EQ(s.ship.SHIP_HIT, 1);
    ASSERT_EQ(s.ship.SHIPS, 2);
    ASSERT_EQ(s.ship.shipx, 115);
    EXPECT_EQ(rig.m.dac[0], (std::array<std::uint8_t, 3>{60, 60, 60}));

    std::vector<int> drawnAt;
    for (int f = 1; f <= 180; ++f) {
        // Mark the square so every drawing of it shows.
        rig.m.clear(146 * 320, 32 * 320, 250);
        kv::RunFrame(*rig.g);
        std::vector<std::uint8_t> square = Box(rig.m, 115, 146, 32, 32);
        if (f < 180 && square != std::vector<std::uint8_t>(32 * 32, 250)) {
            EXPECT_EQ(square, DoubleExplosion(s, static_cast<int>(drawnAt.size()))) << f;
            drawnAt.push_back(f);
        }
        // The icons stay as they were until the respawn.
        if (f < 180) {
            EXPECT_EQ(s.ship.SHIP_HIT, 1);
            EXPECT_EQ(Box(rig.m, 310, 192, 9, 8), IconImage(s));
            EXPECT_EQ(Box(rig.m, 298, 192, 9, 8), IconImage(s));
            EXPECT_EQ(rig.m.dac[0], (std::array<std::uint8_t, 3>{60, 60, 60}));
        }
    }
    std::vector<int> expected;
    for (int k = 0; k < 11; ++k)
        expected.push_back(15 + 15 * k);
    EXPECT_EQ(drawnAt, expected);

    // Frame H + 180: the blank picture 11 and the respawn.
    EXPECT_EQ(Box(rig.m, 115, 146, 32, 32), std::vector<std::uint8_t>(32 * 32, 0));
    EXPECT_EQ(s.ship.SHIP_HIT, 0);
    EXPECT_EQ(s.ship.ship_expl_cnt, 0);
    EXPECT_EQ(s.ship.shipx, 149);
    EXPECT_EQ(s.shots.MAX_SHOTS, 3);
    EXPECT_EQ(s.bombs.ant_bombs, 0);
    EXPECT_EQ(s.bombs.bombs, (std::array<kv::Flag, 10>{}));
    EXPECT_EQ(Box(rig.m, 30, 61, 3, 6), std::vector<std::uint8_t>(18, 0));
    EXPECT_EQ(rig.m.dac[0], (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(s.ship.smshipx, 310);
    EXPECT_EQ(Box(rig.m, 298, 192, 9, 8), std::vector<std::uint8_t>(72, 0));
    EXPECT_EQ(Box(rig.m, 310, 192, 9, 8), IconImage(s));
    EXPECT_EQ(Box(rig.m, 149, 150, 23, 22), ShipImage(s, 0));
    EXPECT_EQ(s.run.slutt, 0);
}

// Plays frames until the ship in play is lost and its explosion is over.
void LoseShip(Rig& rig)
{
    kv::GameState& s = rig.g->s;
    BombOnShip(s);
    kv::RunFrame(*rig.g);
    ASSERT_EQ(s.ship.SHIP_HIT, 1);
    for (int f = 0; f < 180 && s.ship.SHIP_HIT != 0 && s.run.slutt == 0; ++f)
        kv::RunFrame(*rig.g);
}

TEST(ShipLoss, ThreeShipsTwoRespawnsAndTheThirdLossEndsTheGame)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    NoBombs(s);
    StartOfPlay(rig);
    LoseShip(rig);
    EXPECT_EQ(s.ship.SHIPS, 2);
    EXPECT_EQ(s.ship.smshipx, 310);
    EXPECT_EQ(Box(rig.m, 310, 192, 9, 8), IconImage(s));
    LoseShip(rig);
    EXPECT_EQ(s.ship.SHIPS, 1);
    EXPECT_EQ(s.ship.smshipx, 322);
    EXPECT_EQ(Box(rig.m, 298, 192, 22, 8), std::vector<std::uint8_t>(22 * 8, 0));
    EXPECT_EQ(s.run.slutt, 0);

    const std::uint32_t hit = rig.m.frame() + 1;
    LoseShip(rig);
    EXPECT_EQ(s.ship.SHIPS, 0);
    EXPECT_EQ(s.run.slutt, 1);
    EXPECT_EQ(rig.m.frame(), hit + 180);
    // No respawn: the ship was not put back.
    EXPECT_EQ(s.ship.SHIP_HIT, 1);
    EXPECT_EQ(s.ship.smshipx, 322);
    EXPECT_EQ(rig.m.dac[0], (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(ShipLoss, ACaughtExtraShipWithTheLastShipFlyingDrawsAnIconAt310)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    s.ship.SHIPS = 1;
    s.ship.smshipx = 322;
    s.ship.shipx = 100;
    s.pickups.extr_shipx = 104;
    s.pickups.extr_shipy = 155;
    kv::PickupCatchTest(*rig.g);
    EXPECT_EQ(s.ship.SHIPS, 2);
    EXPECT_EQ(s.ship.smshipx, 310);
    EXPECT_EQ(Box(rig.m, 310, 192, 9, 8), IconImage(s));
}

TEST(ShipLoss, EscDuringTheExplosionEndsTheGameAtOnce)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    NoBombs(s);
    StartOfPlay(rig);
    s.progress.score = 99999; // would enter the table
    BombOnShip(s);
    kv::RunFrame(*rig.g);
    // Up to the frame before picture 2 is due (H + 45).
    for (int f = 0; f < 44; ++f)
        kv::RunFrame(*rig.g);
    ASSERT_EQ(s.ship.ship_expl_cnt, 2);
    ASSERT_EQ(s.ship.ship_expl_delay, 14);
    Down(rig, scan::ESC);
    kv::RunFrame(*rig.g);
    EXPECT_EQ(s.run.slutt, 1);
    // The rest of the frame did not run: picture 2 was not drawn.
    EXPECT_EQ(s.ship.ship_expl_cnt, 2);
    EXPECT_EQ(s.ship.ship_expl_delay, 14);
    // No initials were asked for: the table is as it was, and the caption
    // is still on the screen the entry would have cleared.
    for (const kv::HSEntry* e : rig.hs.Entries())
        EXPECT_NE(e->sc, 99999);
    EXPECT_GT(CountColour(rig.m, 120, 80, 76, 8, 82), 0);
}

TEST(ShipLoss, TheLastLossShowsGameOverThenAsksForInitials)
{
    struct Case { kv::i32 score; bool entered; };
    for (const Case& c : {Case{30000, true}, Case{1500, false}}) {
        // The initials are typed long after the caption, while the entry waits.
        kv::ScriptEvent typed;
        typed.when = kv::ScriptEvent::When::Time;
        typed.at = 60000;
        typed.action = kv::ScriptEvent::Action::Type;
        typed.text = "ABC";
        Rig rig({typed});
        kv::GameState& s = rig.g->s;
        NoBombs(s);
        StartOfPlay(rig);
        s.ship.SHIPS = 1;
        s.progress.score = c.score;
        BombOnShip(s);
        kv::RunFrame(*rig.g);
        for (int f = 0; f < 179; ++f)
            kv::RunFrame(*rig.g);
        EXPECT_EQ(s.run.slutt, 0);
        const std::int64_t before = rig.m.nowUs();
        kv::RunFrame(*rig.g);
        EXPECT_EQ(s.run.slutt, 1);
        EXPECT_EQ(rig.m.dac[0], (std::array<std::uint8_t, 3>{0, 0, 0}));
        const std::int64_t took = rig.m.nowUs() - before;
        // The caption's 4.4 s come first; the entry then waits for the keys.
        EXPECT_GE(took, 4'400'000) << c.score;
        if (c.entered) {
            EXPECT_GE(rig.m.nowUs(), 60'000'000);
            EXPECT_EQ(rig.hs.Lizt->sc, 30000);
            EXPECT_STREQ(rig.hs.Lizt->init.data(), "ABC");
        } else {
            EXPECT_LT(rig.m.nowUs(), 60'000'000);
            for (const kv::HSEntry* e : rig.hs.Entries())
                EXPECT_NE(e->sc, c.score);
        }
    }
}

TEST(ShipLoss, WhileTheShipExplodesTheShotsFlyAndNothingSteersOrFires)
{
    Rig rig;
    kv::GameState& s = rig.g->s;
    QuietField(s);
    Shoot(s, 0, 60, 100);
    s.ship.SHIP_HIT = 1;
    Down(rig, scan::PERIOD);
    for (int f = 0; f < 10; ++f)
        kv::RunFrame(*rig.g);
    EXPECT_EQ(s.shots.shoty[0], 90);
    EXPECT_EQ(s.ship.shipx, 149);
    Down(rig, scan::SPACE);
    kv::RunFrame(*rig.g);
    EXPECT_EQ(s.shots.ant_shots, 1);
}

} // namespace
