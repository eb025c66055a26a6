#pragma once
// The descending door walls of the last level.

#include "game/game.h"

namespace kv {

// A wall at row yp with its gap from xdstart to xdend: a shaded bar on rows
// yp + 1..yp + 5 outside the gap, shaded posts on rows yp - 1..yp + 7 at
// its edges, and black where the wall and its posts stood a frame earlier.
void drawhinder(Game& g, i16 yp, i16 xdstart, i16 xdend);
// Blacks out a wall drawn at row yp: rows yp - 2..yp + 7 outside the gap's middle.
void removehinder(Game& g, i16 yp, i16 xdstart, i16 xdend);

// Shot i against the walls.
void DoorWallShotTest(Game& g, int i);
// Lowers the walls and wins the game after the last gap.
void DoorWallStep(Game& g);
// A wall on the ship outside its gap sets SHIP_HIT.
void WallHitTest(Game& g);
// After a lost ship: the walls start again from the first gap.
void WallReset(Game& g);

} // namespace kv
