#pragma once
// The eight paths the formation waves fly, built point for point at every new game.

#include "driver/game.h"

namespace kv {

// Fills wav with the eight paths.
void BuildWavePaths(GameState& s);

} // namespace kv
