#pragma once
// The descending door walls of the last level.

#include "driver/game.h"

namespace kv {

// Shot i against the walls.
void DoorWallShotTest(Game& g, int i);
// Lowers the walls and wins the game after the last gap.
void DoorWallStep(Game& g);
// A wall on the ship outside its gap sets SHIP_HIT.
void WallHitTest(Game& g);
// After a lost ship: the walls start again from the first gap.
void WallReset(Game& g);

} // namespace kv
