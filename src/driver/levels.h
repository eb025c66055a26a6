#pragma once
// The level change between two levels, and the set-ups of the level table.

#include "game/game.h"

namespace kv {

// Advances to the next level and sets it up.
void LevelChange(Game& g);

} // namespace kv
