#pragma once
// Losing the ship: its double-size explosion, respawn and game over.

#include "driver/game.h"

namespace kv {

// One frame of the ship's explosion while SHIP_HIT is set.
void ShipExplosionStep(Game& g);

} // namespace kv
