#pragma once
// The skull fortress: doors, skulls, and the shots against them.

#include "driver/game.h"

namespace kv {

// Shot i against the cannons, the doors and the skulls.
void FortressShotTest(Game& g, int i);
// Door timer, skull movement, door opening, cannons and lasers.
void FortressStep(Game& g);

} // namespace kv
