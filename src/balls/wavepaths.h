#pragma once
// The eight paths the formation waves fly, built point for point at every new game.

#include "game/game.h"

namespace kv {

// Fills wav with the eight paths.
void BuildWavePaths(GameState& s);

} // namespace kv
