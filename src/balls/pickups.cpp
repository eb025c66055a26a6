#include "balls/pickups.h"

#include "assets/sprites.h"
#include "display/video.h"
#include "shared/explosions.h"
#include "shared/score.h"
#include "shared/shots.h"

namespace kv {

namespace {

// One pickup's fields, so the extra ship and the extra shot share their rules.
struct Pickup {
    i16& x;
    i16& y;
    i16& cnt;
    i16 period; // frames per move
    int size;   // width and height of its picture
    const u8* picture;
};

Pickup ExtraShip(GameState& s)
{
    return {s.pickups.extr_shipx, s.pickups.extr_shipy, s.pickups.extr_ship_cnt, 9, XSHIP_SIZE, s.sprites.extr_ship.data()};
}

Pickup ExtraShot(GameState& s)
{
    return {s.pickups.extr_shotx, s.pickups.extr_shoty, s.pickups.extr_shot_cnt, 5, XSHOT_SIZE, s.sprites.extr_shot.data()};
}

void Fall(Game& g, Pickup p)
{
    if (p.x == 0)
        return;
    ++p.cnt;
    if (p.cnt != p.period)
        return;
    p.cnt = 0;
    ++p.y;
    if (p.y > 170) {
        // Gone below the ship's rows: erase it where it was last drawn.
        drawbox(g, p.x, p.y - 1, p.size, p.size, 0);
        p.x = 0;
        return;
    }
    // Only the row it leaves needs clearing; the picture is opaque.
    drawbox(g, p.x, p.y - 1, p.size, 1, 0);
    drawbitmap(g, p.picture, p.size, p.size, p.x, p.y);
}

// Shot i against one pickup; a shot already spent has x 0 and hits nothing.
void ShotAt(Game& g, int i, Pickup p, i16 points)
{
    GameState& s = g.s;
    const auto slot = static_cast<std::size_t>(i);
    if (!(p.x != 0 && SHOT_ON_TARGET_X.has(p.x - s.shots.shotx[slot]) && SHOT_ON_PICKUP_Y.has(s.shots.shoty[slot] - p.y)))
        return;
    StartExplosion(g, p.x, p.y - 1);
    p.x = 0;
    p.y = 0;
    AddScore(g, points);
    RetireShot(g, i, ShotErase::Block);
}

// The pickup is low enough and under the ship.
bool Caught(const GameState& s, const Pickup& p)
{
    return p.x != 0 && p.y > 140 && PICKUP_ON_SHIP_X.has(p.x - s.ship.shipx);
}

} // namespace

void PickupStep(Game& g)
{
    Fall(g, ExtraShip(g.s));
    Fall(g, ExtraShot(g.s));
}

void PickupShotTest(Game& g, int i)
{
    ShotAt(g, i, ExtraShip(g.s), 250);
    ShotAt(g, i, ExtraShot(g.s), 175);
}

void PickupCatchTest(Game& g)
{
    GameState& s = g.s;
    Pickup ship = ExtraShip(s);
    if (Caught(s, ship)) {
        drawbox(g, ship.x, ship.y, 10, 10, 0);
        ship.x = 0;
        ++s.ship.SHIPS;
        s.ship.smshipx -= SMSHIP_STEP;
        // A red flash for one display refresh while the new icon appears.
        waitfor(g.m);
        setpalcol(g.m, 0, 63, 0, 0);
        drawbitmap(g, s.sprites.sm_ship.data(), SMSHIP_W, SMSHIP_H, s.ship.smshipx, SMSHIP_Y);
        drawship(g, 0, s.ship.shipx, SHIP_Y);
        waitfor(g.m);
        setpalcol(g.m, 0, 0, 0, 0);
    }
    Pickup shot = ExtraShot(s);
    if (Caught(s, shot)) {
        drawbox(g, shot.x, shot.y, 10, 10, 0);
        shot.x = 0;
        // A blue flash; at seven shots the pickup pays points instead.
        waitfor(g.m);
        setpalcol(g.m, 0, 0, 0, 63);
        if (s.shots.MAX_SHOTS < 7) {
            ++s.shots.MAX_SHOTS;
        } else {
            AddScore(g, 200);
        }
        drawship(g, 0, s.ship.shipx, SHIP_Y);
        waitfor(g.m);
        setpalcol(g.m, 0, 0, 0, 0);
    }
}

} // namespace kv
