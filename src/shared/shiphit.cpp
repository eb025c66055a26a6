#include "shared/shiphit.h"

#include "display/video.h"

namespace kv {

void HitShip(Machine& m, ShipState& ship, ShipHit how)
{
    const bool costsAShip = !ship.SHIP_HIT && ship.SHIPS > 0;
    ship.SHIP_HIT = true;
    if (costsAShip) {
        if (how == ShipHit::Laser)
            m.delay(25);
        --ship.SHIPS;
    }
    // Grey until the ship-loss sequence ends; a beam leaves it black.
    if (how != ShipHit::Laser)
        setpalcol(m, 0, 60, 60, 60);
    if (how == ShipHit::Bomb)
        ship.shipx -= 5;
}

} // namespace kv
