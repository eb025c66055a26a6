#include "shared/shiphit.h"

#include "display/video.h"

namespace kv {

void HitShip(Game& g, ShipHit how)
{
    GameState& s = g.s;
    const bool costsAShip = s.ship.SHIP_HIT == 0 && s.ship.SHIPS > 0;
    s.ship.SHIP_HIT = 1;
    if (costsAShip) {
        if (how == ShipHit::Laser)
            g.m.delay(25);
        --s.ship.SHIPS;
    }
    // Grey until the ship-loss sequence ends; a beam leaves it black.
    if (how != ShipHit::Laser)
        setpalcol(g.m, 0, 60, 60, 60);
    if (how == ShipHit::Bomb)
        s.ship.shipx -= 5;
}

} // namespace kv
