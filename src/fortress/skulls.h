#pragma once
// fortress/: the skull fortress, its cannons and lasers, the door walls; a
// stage folder, it stands on shared/ and below.
//
// The skull fortress: doors, skulls, and the shots against them.

#include "game/game.h"

namespace kv {

// The skull at (x, y): -1 transparent, 0 black, other codes their low byte.
void drawskull(Game& g, i16 x, i16 y);
// The skull's silhouette in `col` (0 black); its 0 cells stay black.
void drawskullsilhouette(Game& g, i16 x, i16 y, i16 col);

// Shot i against the cannons, the doors and the skulls.
void FortressShotTest(Game& g, int i);
// Door timer, skull movement, door opening, cannons and lasers.
void FortressStep(Game& g);

} // namespace kv
