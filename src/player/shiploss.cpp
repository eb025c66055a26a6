#include "player/shiploss.h"

#include "assets/sprites.h"
#include "display/video.h"
#include "shared/bombs.h"

namespace kv {

namespace {

// Explosion picture f at twice its size over the ship, every pixel written.
void DrawShipExplosion(Game& g, std::size_t f)
{
    const i16 sx = g.s.shipx;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const u8 colour = g.s.explmaps[static_cast<std::size_t>(r * 16 + c)][f];
            drawbox(g, sx + 2 * c, 146 + 2 * r, 2, 2, colour);
        }
}

void Respawn(Game& g)
{
    GameState& s = g.s;
    // Extra shots caught so far are lost with the ship.
    s.MAX_SHOTS = g.STARTSHOTS;
    s.shotx.fill(0);
    // The leftmost reserve icon becomes the ship in play.
    drawbox(g, s.smshipx, 192, 9, 8, 0);
    s.smshipx += 12;
    s.ship_expl_cnt = 0;
    s.SHIP_HIT = 0;
    s.shipx = 149;
    setpalcol(g.m, 0, 0, 0, 0);
    s.ant_bombs = 0;
    ClearBombs(g);
}

} // namespace

ShipLoss ShipExplosionStep(Game& g)
{
    GameState& s = g.s;
    ++s.ship_expl_delay;
    if (s.ship_expl_delay <= 14)
        return ShipLoss::Exploding;
    s.ship_expl_delay = 0;
    DrawShipExplosion(g, static_cast<std::size_t>(s.ship_expl_cnt));
    ++s.ship_expl_cnt;
    if (s.ship_expl_cnt <= 11)
        return ShipLoss::Exploding;

    // The blank twelfth picture has cleared the square.
    if (s.SHIPS == 0) {
        setpalcol(g.m, 0, 0, 0, 0);
        return ShipLoss::Lost;
    }
    Respawn(g);
    return ShipLoss::Respawned;
}

} // namespace kv
