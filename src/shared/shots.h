#pragma once
// Spending a shot: the ship's shots leave the screen at the top or when a
// stage's collision test takes them.

#include "game/game.h"

namespace kv {

// Takes shot i off the screen (the 21 x 3 block of its last image) and frees
// its slot: at the top, or when a collision test has spent it.
void SpendShot(Game& g, int i);

} // namespace kv
