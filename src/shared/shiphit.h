#pragma once
// A ship hit: what every hazard does at the moment it hits the ship. The
// rest (the explosion, the respawn under READY, the game over) is the
// ship-loss sequence of player/.

#include "game/game.h"

namespace kv {

enum class ShipHit {
    Bomb,  // the background flashes grey and the ship is shoved 5 pixels left
    Laser, // the picture holds 25 ms before the ship is counted off
    Wall,  // the background flashes grey
};

// Sets SHIP_HIT and takes the ship off SHIPS (never below 0; a second hit in
// the same frame costs nothing more), with the hazard's own effects.
void HitShip(Machine& m, ShipState& ship, ShipHit how);

} // namespace kv
