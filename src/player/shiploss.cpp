#include "player/shiploss.h"

#include "assets/sprites.h"
#include "display/video.h"
#include "shared/bombs.h"

namespace kv {

namespace {

// Explosion picture f at twice its size over the ship, every pixel written.
void DrawShipExplosion(Game& g, std::size_t f)
{
    const i16 sx = g.s.ship.shipx;
    for (int r = 0; r < EXPL_H; ++r)
        for (int c = 0; c < EXPL_W; ++c) {
            const u8 colour = g.s.sprites.explmaps[static_cast<std::size_t>(r * EXPL_W + c)][f];
            drawbox(g, sx + 2 * c, SHIP_Y - 4 + 2 * r, 2, 2, colour);
        }
}

void Respawn(Game& g)
{
    ShipState& ship = g.s.ship;
    ShotState& shots = g.s.shots;
    BombState& bombs = g.s.bombs;
    // Extra shots caught so far are lost with the ship.
    shots.MAX_SHOTS = g.STARTSHOTS;
    shots.shotx.fill(0);
    // The leftmost reserve icon becomes the ship in play.
    drawbox(g, ship.smshipx, SMSHIP_Y, SMSHIP_W, SMSHIP_H, 0);
    ship.smshipx += SMSHIP_STEP;
    ship.ship_expl_cnt = 0;
    ship.SHIP_HIT = false;
    ship.shipx = SHIP_START_X;
    setpalcol(g.m, 0, 0, 0, 0);
    bombs.ant_bombs = 0;
    ClearBombs(g);
}

} // namespace

ShipLoss ShipExplosionStep(Game& g)
{
    ShipState& ship = g.s.ship;
    ++ship.ship_expl_delay;
    if (ship.ship_expl_delay <= 14)
        return ShipLoss::Exploding;
    ship.ship_expl_delay = 0;
    DrawShipExplosion(g, static_cast<std::size_t>(ship.ship_expl_cnt));
    ++ship.ship_expl_cnt;
    if (ship.ship_expl_cnt <= 11)
        return ShipLoss::Exploding;

    // The blank twelfth picture has cleared the square.
    if (ship.SHIPS == 0) {
        setpalcol(g.m, 0, 0, 0, 0);
        return ShipLoss::Lost;
    }
    Respawn(g);
    return ShipLoss::Respawned;
}

} // namespace kv
