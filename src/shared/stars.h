#pragma once
// The starfield: twenty stars drifting down behind the play field.

#include "game/game.h"

namespace kv {

// Scatters the twenty stars for a new game and clears their counters.
void PlaceStars(Game& g);
// The frame loop's star step.
void StarStep(Game& g);
// Moves and redraws the stars once.
void UpdateStarfield(Game& g);

} // namespace kv
