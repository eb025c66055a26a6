#pragma once
// The new-game reset: every field of the game state record to its start value.

#include "game/game.h"

namespace kv {

// Run before every title sequence. The order of the steps fixes the order
// of the random draws: stars first, then the balls.
void NewGameReset(Game& g);

} // namespace kv
