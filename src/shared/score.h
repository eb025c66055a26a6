#pragma once
// The status line of the play screen, row 25: the SCORE and LEVEL labels and
// the score beside them, which every stage raises.

#include "game/game.h"

namespace kv {

// The SCORE and LEVEL labels of the status line.
void Score(Game& g);
// Adds points to the score and prints it at once in the status line.
void AddScore(Machine& m, ProgressState& progress, i32 points);

} // namespace kv
