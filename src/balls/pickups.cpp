#include "balls/pickups.h"

#include "assets/sprites.h"
#include "display/video.h"
#include "shared/explosions.h"
#include "shared/pickupkinds.h"
#include "shared/score.h"
#include "shared/shots.h"

namespace kv {

namespace {

// The box a caught pickup is erased in, whatever its size.
constexpr int CAUGHT_ERASE = 10;
// Points an extra shot gives once seven shots may fly.
constexpr i16 SHOTS_FULL_POINTS = 200;

// One falling pickup: its kind, and its fields in the record.
struct Pickup {
    const PickupKind& kind;
    i16& x;
    i16& y;
    i16& cnt;
};

Pickup Fields(GameState& s, const PickupKind& kind)
{
    return {kind, s.pickups.*kind.x, s.pickups.*kind.y, s.pickups.*kind.cnt};
}

void Fall(Game& g, Pickup p)
{
    if (p.x == 0)
        return;
    ++p.cnt;
    if (p.cnt != p.kind.period)
        return;
    p.cnt = 0;
    ++p.y;
    const int size = p.kind.size;
    if (p.y > 170) {
        // Gone below the ship's rows: erase it where it was last drawn.
        drawbox(g, p.x, p.y - 1, size, size, 0);
        p.x = 0;
        return;
    }
    // Only the row it leaves needs clearing; the picture is opaque.
    drawbox(g, p.x, p.y - 1, size, 1, 0);
    drawbitmap(g, p.kind.picture(g.s.sprites), size, size, p.x, p.y);
}

// Shot i against one pickup; a shot already spent has x 0 and hits nothing.
void ShotAt(Game& g, int i, Pickup p)
{
    const GameState& s = g.s;
    const auto slot = static_cast<std::size_t>(i);
    if (!(p.x != 0 && SHOT_ON_TARGET_X.has(p.x - s.shots.shotx[slot]) && SHOT_ON_PICKUP_Y.has(s.shots.shoty[slot] - p.y)))
        return;
    StartExplosion(g.s.expl, p.x, p.y - 1);
    p.x = 0;
    p.y = 0;
    AddScore(g.m, g.s.progress, p.kind.shotPoints);
    RetireShot(g, i, ShotErase::Block);
}

// The pickup is low enough and under the ship.
bool Caught(const GameState& s, const Pickup& p)
{
    return p.x != 0 && p.y > 140 && PICKUP_ON_SHIP_X.has(p.x - s.ship.shipx);
}

// The pickup goes; the background flashes in its colour for one display
// refresh while the ship gets its gift.
void Catch(Game& g, Pickup p)
{
    ShipState& ship = g.s.ship;
    ShotState& shots = g.s.shots;
    const GameState& s = g.s;
    drawbox(g, p.x, p.y, CAUGHT_ERASE, CAUGHT_ERASE, 0);
    p.x = 0;
    if (p.kind.gift == PickupGift::Ship) {
        ++ship.SHIPS;
        ship.smshipx -= SMSHIP_STEP;
    }
    waitfor(g.m);
    setpalcol(g.m, 0, p.kind.flash[0], p.kind.flash[1], p.kind.flash[2]);
    switch (p.kind.gift) {
    case PickupGift::Ship:
        drawbitmap(g, s.sprites.sm_ship.data(), SMSHIP_W, SMSHIP_H, ship.smshipx, SMSHIP_Y);
        break;
    case PickupGift::Shot:
        if (shots.MAX_SHOTS < NUM_SHOTS)
            ++shots.MAX_SHOTS;
        else
            AddScore(g.m, g.s.progress, SHOTS_FULL_POINTS);
        break;
    }
    drawship(g, 0, ship.shipx, SHIP_Y);
    waitfor(g.m);
    setpalcol(g.m, 0, 0, 0, 0);
}

} // namespace

void PickupStep(Game& g)
{
    for (const PickupKind& kind : PICKUP_KINDS)
        Fall(g, Fields(g.s, kind));
}

void PickupShotTest(Game& g, int i)
{
    for (const PickupKind& kind : PICKUP_KINDS)
        ShotAt(g, i, Fields(g.s, kind));
}

void PickupCatchTest(Game& g)
{
    for (const PickupKind& kind : PICKUP_KINDS) {
        Pickup p = Fields(g.s, kind);
        if (Caught(g.s, p))
            Catch(g, p);
    }
}

} // namespace kv
