#pragma once
// The formation waves of the bonus levels.

#include "game/game.h"

namespace kv {

// Shot i against the balls flying the wave paths.
void FormationShotTest(Game& g, int i);
// Launches and flies the balls of the wave along their paths.
void FormationStep(Game& g);

} // namespace kv
