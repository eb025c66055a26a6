#pragma once
// shared/: what several stages use (explosions, stars, bombs, the score and
// status line) and the rules that span the stages: a ship hit (shiphit.h),
// retiring a shot (shots.h), a level's end (levelend.h); stands on assets/
// and below.
//
// The seven explosion slots.

#include "game/game.h"

namespace kv {

// Starts a 16 x 16 explosion at (x, y) in the first free slot.
void StartExplosion(ExplosionState& expl, i16 x, i16 y);
// Draws the explosions' pictures and ends the level after the last one.
void ExplosionStep(Game& g);

} // namespace kv
